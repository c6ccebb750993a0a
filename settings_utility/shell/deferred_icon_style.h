#pragma once

#include <QProxyStyle>

namespace rx5::shell {

// The application's style with one difference in when, not what: the menu bar's overflow
// button icon is read from its image file only when the button is first drawn. Reading it when
// the menu bar is made loads every image format plugin on the way to the first paint, and the
// menu bar of this fixed-size window never overflows.
class DeferredIconStyle final : public QProxyStyle {
    Q_OBJECT

public:
    // Wraps a new instance of the style of the given name (the application's own).
    explicit DeferredIconStyle(const QString& styleName);

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override;
};

}  // namespace rx5::shell
