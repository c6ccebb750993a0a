#pragma once

// How GoogleTest shows the Qt values that window tests compare, so that a failed check reads
// "10.0.0.2" or QPoint(120,80) rather than the object's bytes.

#include <QColor>
#include <QDebug>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <ostream>

namespace rx5::test {

template <typename T>
void printThroughQDebug(const T& value, std::ostream* out) {
    QString text;
    QDebug(&text).nospace() << value;
    *out << text.toStdString();
}

}  // namespace rx5::test

// Found by argument-dependent lookup: Qt's types live in the global namespace.
inline void PrintTo(const QString& value, std::ostream* out) {
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QPoint& value, std::ostream* out) {
    rx5::test::printThroughQDebug(value, out);
}
inline void PrintTo(const QSize& value, std::ostream* out) {
    rx5::test::printThroughQDebug(value, out);
}
inline void PrintTo(const QRect& value, std::ostream* out) {
    rx5::test::printThroughQDebug(value, out);
}
inline void PrintTo(const QColor& value, std::ostream* out) {
    rx5::test::printThroughQDebug(value, out);
}
inline void PrintTo(const QVariant& value, std::ostream* out) {
    rx5::test::printThroughQDebug(value, out);
}
