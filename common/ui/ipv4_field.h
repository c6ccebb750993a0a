#pragma once

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

namespace rx5 {

// A four-part IPv4 address field: each part takes a number 0-255, '.' moves to the next part.
class Ipv4Field final : public QWidget {
    Q_OBJECT

public:
    explicit Ipv4Field(QWidget* parent = nullptr);

    bool allBlank() const;
    int filledCount() const;
    // The four numbers, blank parts read as 0.
    std::array<std::uint8_t, 4> numbers() const;
    // "%d.%d.%d.%d" of numbers().
    std::string text() const;
    // Fills the parts from a dotted text; parts it does not give are left blank.
    void setText(const QString& dotted);

    QLineEdit* part(int index) const { return m_parts.at(static_cast<std::size_t>(index)); }

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 4> m_parts{};
};

}  // namespace rx5
