#include "common/ui/ipv4_field.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <memory>

#include "common/address_text.h"
#include "common/ui/dialog_scale.h"

namespace rx5 {
namespace {

constexpr int kLargestPart = 255;
constexpr int kDigitsPerPart = 3;

// One part of a dotted text, digits only; empty for anything else.
QString partDigits(const QString& piece) {
    const QString trimmed = piece.trimmed();
    const bool digits = !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(),
                                                          [](QChar c) { return c.isDigit(); });
    return digits ? trimmed : QString();
}

bool isOutOfRange(const QString& digits) {
    return digits.size() > kDigitsPerPart || digits.toInt() > kLargestPart;
}

// One part of a dotted text as a box shows it: digits only, at most 255.
QString partText(const QString& piece) {
    const QString digits = partDigits(piece);
    return isOutOfRange(digits) ? QString::number(kLargestPart) : digits;
}

// The dot between two boxes. A disabled field keeps its dots: the style's disabled text colour
// is too light for a glyph of a pixel or two, so they take a darker shade of it.
QLabel* makeDot(QWidget* parent) {
    auto* dot = new QLabel(QStringLiteral("."), parent);
    QPalette palette = dot->palette();
    constexpr int kDotDarkness = 140;
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     palette.color(QPalette::Disabled, QPalette::Text).darker(kDotDarkness));
    dot->setPalette(palette);
    return dot;
}

// A pasted text that reads as a dotted address: up to four pieces of at most three digits.
bool looksLikeDottedAddress(const QString& text) {
    static const QRegularExpression dotted(QStringLiteral("^[0-9]{0,3}(\\.[0-9]{0,3}){1,3}$"));
    return dotted.match(text.trimmed()).hasMatch();
}

}  // namespace

std::string partOutOfRangeText(int typed) {
    return QCoreApplication::translate(
               "rx5", "%1 is not a valid entry. Please specify a value between 0 and %2.")
        .arg(typed)
        .arg(kLargestPart)
        .toStdString();
}

Ipv4Field::Ipv4Field(Prompter& prompter, QWidget* parent) : QWidget(parent), m_prompter(prompter) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        if (i > 0) {
            layout->addWidget(makeDot(this));
        }
        auto* part = new QLineEdit(this);
        part->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,3}")), part));
        part->setMaxLength(kDigitsPerPart);
        part->setAlignment(Qt::AlignCenter);
        part->setAccessibleName(QStringLiteral("Address part %1").arg(i + 1));
        part->setFixedWidth(lineEditWidthFor(*part, QStringLiteral("000")));
        part->installEventFilter(this);
        // The field is one Tab stop: the dot and the arrow keys move between its boxes.
        if (i > 0) {
            part->setFocusPolicy(Qt::ClickFocus);
        }
        connect(part, &QLineEdit::textEdited, this, [this, i] { onPartEdited(i); });
        layout->addWidget(part);
        m_parts[i] = part;
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The field takes the focus through its first box; with a policy of its own it can be
    // placed in a window's tab order like any other field.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_parts[0]);
}

void Ipv4Field::onPartEdited(std::size_t index) {
    QLineEdit* part = m_parts[index];
    if (isOutOfRange(part->text())) {
        refuseOutOfRange(index, part->text().toInt());
        emit edited();
        return;
    }
    if (part->text().size() == kDigitsPerPart && part->cursorPosition() == kDigitsPerPart &&
        index + 1 < m_parts.size()) {
        moveTo(index + 1, -1);
        m_advancedTo = static_cast<int>(index + 1);
    }
    emit edited();
}

bool Ipv4Field::eventFilter(QObject* watched, QEvent* event) {
    const int index = partIndexOf(watched);
    if (index < 0) {
        return QWidget::eventFilter(watched, event);
    }
    const auto at = static_cast<std::size_t>(index);
    switch (event->type()) {
        case QEvent::KeyPress:
            return keyPressed(at, *static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            showContextMenu(at, static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        case QEvent::FocusIn:
            // As in a dialog of the desktop, a box that gets the focus from the window (the
            // dialog opening, a message box closing) is selected, so typing replaces it; the
            // line edit itself does so for Tab.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) {
                m_parts[at]->selectAll();
            }
            break;
        case QEvent::MouseButtonPress:
            if (m_advancedTo == index) {
                m_advancedTo = -1;
            }
            // A click selects the box, as Tab does, whether or not it had the focus, so that a
            // dotted address typed next replaces it and lands box by box from there. The box
            // takes neither this click nor the moves until its release (no cursor placed).
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_parts[at]->setFocus(Qt::MouseFocusReason);
                m_parts[at]->selectAll();
                m_selectedByClick = index;
                return true;
            }
            break;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (m_selectedByClick == index) {
                if (event->type() == QEvent::MouseButtonRelease) {
                    m_selectedByClick = -1;
                }
                return true;
            }
            break;
        case QEvent::FocusOut:
            if (m_advancedTo == index) {
                m_advancedTo = -1;
            }
            m_selectedByClick = -1;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

bool Ipv4Field::keyPressed(std::size_t index, const QKeyEvent& key) {
    QLineEdit* part = m_parts[index];
    const bool justAdvanced = m_advancedTo == static_cast<int>(index);
    m_advancedTo = -1;
    const bool atStart = part->cursorPosition() == 0 && !part->hasSelectedText();
    const bool atEnd = part->cursorPosition() == part->text().size() && !part->hasSelectedText();
    if (key.text() == QStringLiteral(".")) {
        // Right after a move by itself the '.' ends the number just typed; in an empty box
        // there is nothing to end.
        if (!justAdvanced && !part->text().isEmpty() && index + 1 < m_parts.size()) {
            moveTo(index + 1, -1);
        }
        return true;
    }
    if (key.key() == Qt::Key_Backtab && index > 0) {
        focusBeforeField();
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        paste(index);
        return true;
    }
    if ((key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Left) && atStart && index > 0) {
        moveTo(index - 1, m_parts[index - 1]->text().size());
        return true;
    }
    if (key.key() == Qt::Key_Right && atEnd && index + 1 < m_parts.size()) {
        moveTo(index + 1, 0);
        return true;
    }
    return false;
}

void Ipv4Field::focusBeforeField() {
    for (QWidget* widget = m_parts[0]->previousInFocusChain(); widget != m_parts[0];
         widget = widget->previousInFocusChain()) {
        // The field itself takes the focus only to give it to its first box.
        const bool ownWidget = widget == this || isAncestorOf(widget);
        if ((widget->focusPolicy() & Qt::TabFocus) && !ownWidget && widget->isVisible() &&
            widget->isEnabled() && widget->window() == window()) {
            widget->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

void Ipv4Field::refuseOutOfRange(std::size_t index, int typed) {
    QLineEdit* part = m_parts[index];
    part->setText(QString::number(kLargestPart));
    part->setFocus(Qt::OtherFocusReason);
    part->selectAll();
    // Closing the message gives the focus back from the window, which selects the box again.
    m_prompter.show(partOutOfRangeText(typed), PromptIcon::Warning);
}

void Ipv4Field::showContextMenu(std::size_t index, const QPoint& globalPosition) {
    QLineEdit* part = m_parts[index];
    const std::unique_ptr<QMenu> menu(part->createStandardContextMenu());
    // "Paste" goes through the field, so that a dotted address fills all four boxes. The menu's
    // actions are known by the shortcut their texts end with.
    const QString pasteKey =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (action->text().endsWith(pasteKey)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this, index] { paste(index); });
        }
    }
    menu->exec(globalPosition);
}

void Ipv4Field::paste(std::size_t index) {
    const QString pasted = QGuiApplication::clipboard()->text();
    if (looksLikeDottedAddress(pasted)) {
        setText(pasted);
        const QStringList pieces = pasted.trimmed().split(QLatin1Char('.'));
        const auto tooLarge = std::find_if(pieces.begin(), pieces.end(), [](const QString& piece) {
            return isOutOfRange(partDigits(piece));
        });
        if (tooLarge != pieces.end()) {
            refuseOutOfRange(static_cast<std::size_t>(tooLarge - pieces.begin()),
                             tooLarge->toInt());
        } else {
            moveTo(m_parts.size() - 1, -1);
        }
        emit edited();
        return;
    }
    m_parts[index]->paste();  // the box's own rules: digits only, at most three
}

void Ipv4Field::moveTo(std::size_t index, int cursorPosition) {
    QLineEdit* part = m_parts[index];
    part->setFocus(Qt::OtherFocusReason);
    if (cursorPosition < 0) {
        part->selectAll();  // what is typed next replaces the box's number
    } else {
        part->deselect();
        part->setCursorPosition(cursorPosition);
    }
}

int Ipv4Field::partIndexOf(const QObject* object) const {
    const auto found = std::find(m_parts.begin(), m_parts.end(), object);
    return found == m_parts.end() ? -1 : static_cast<int>(found - m_parts.begin());
}

bool Ipv4Field::allBlank() const {
    return filledCount() == 0;
}

int Ipv4Field::filledCount() const {
    return static_cast<int>(
        std::count_if(m_parts.begin(), m_parts.end(),
                      [](const QLineEdit* part) { return !part->text().isEmpty(); }));
}

std::array<std::uint8_t, 4> Ipv4Field::numbers() const {
    std::array<std::uint8_t, 4> result{};
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        result[i] = static_cast<std::uint8_t>(std::min(m_parts[i]->text().toInt(), kLargestPart));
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
        m_parts[i]->setText(index < pieces.size() ? partText(pieces[index]) : QString());
    }
}

}  // namespace rx5
