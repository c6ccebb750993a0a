/*
 * Puts off loading one standard icon until something needs it. The style hands out a QIcon around
 * an engine that remembers only the style and which icon is wanted; the first call to paint,
 * measure or test it fetches the real icon, and later calls reuse that.
 */
#include "settings_utility/shell/deferred_icon_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>

namespace rx5::shell {
namespace {

// A standard icon of the style, asked for when it is first drawn or measured.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which)
        : m_style(style), m_which(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    // A copy made this way starts unloaded and fetches the icon for itself.
    QIconEngine* clone() const override { return new DeferredStandardIcon(m_style, m_which); }

private:
    // If the style is destroyed before the first load, this returns an empty icon.
    const QIcon& icon() {
        if (!m_loaded && m_style) {
            m_icon = m_style->standardIcon(m_which);
            m_loaded = true;
        }
        return m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    QIcon m_icon;
    bool m_loaded = false;
};

}  // namespace

DeferredIconStyle::DeferredIconStyle(const QString& styleName)
    : QProxyStyle(QStyleFactory::create(styleName)) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // The engine has no place for a style option, so requests that carry one are answered at once.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton && option == nullptr) {
        // The engine gets the base style, not this one, which would answer its request with
        // another deferred icon. QIcon owns the engine.
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

}  // namespace rx5::shell
