#include "common/ui/ipv4_field.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>

#include "common/address_text.h"

namespace rx5 {

Ipv4Field::Ipv4Field(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        if (i > 0) {
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        }
        auto* part = new QLineEdit(this);
        part->setValidator(new QIntValidator(0, 255, part));
        part->setMaxLength(3);
        part->setAlignment(Qt::AlignCenter);
        part->setMinimumWidth(part->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        part->installEventFilter(this);
        connect(part, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // A full part moves on, as in the system's own address fields.
            if (text.size() == 3 && i + 1 < m_parts.size()) {
                m_parts[i + 1]->setFocus();
                m_parts[i + 1]->selectAll();
            }
            emit edited();
        });
        layout->addWidget(part, 1);
        m_parts[i] = part;
    }
    setFocusProxy(m_parts[0]);
}

bool Ipv4Field::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (std::size_t i = 0; i + 1 < m_parts.size(); ++i) {
            if (watched == m_parts[i] && key->text() == QStringLiteral(".")) {
                m_parts[i + 1]->setFocus();
                m_parts[i + 1]->selectAll();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Ipv4Field::allBlank() const {
    return filledCount() == 0;
}

int Ipv4Field::filledCount() const {
    int filled = 0;
    for (const auto* part : m_parts) {
        filled += part->text().isEmpty() ? 0 : 1;
    }
    return filled;
}

std::array<std::uint8_t, 4> Ipv4Field::numbers() const {
    std::array<std::uint8_t, 4> result{};
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        result[i] = static_cast<std::uint8_t>(std::min(m_parts[i]->text().toInt(), 255));
    }
    return result;
}

std::string Ipv4Field::text() const {
    return formatIpv4(numbers());
}

void Ipv4Field::setText(const QString& dotted) {
    const QStringList pieces = dotted.split(QLatin1Char('.'));
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const auto index = static_cast<qsizetype>(i);
        m_parts[i]->setText(index < pieces.size() ? pieces[index] : QString());
    }
}

}  // namespace rx5
