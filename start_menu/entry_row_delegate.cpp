/*
 * Paints one list row from the geometry that rowLayout() computes: first the icon, then the text
 * area's background, its text and, on the focused row, a dotted frame. The colours come from the
 * palette's active group, whatever state the list is in. The row number is also the index into the
 * icons.
 */
#include "start_menu/entry_row_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cstddef>
#include <utility>

#include "start_menu/dialog_geometry.h"

namespace rx5::start {

namespace {

// The icon with half of the highlight colour laid over its opaque pixels; transparent pixels
// stay transparent.
QPixmap blendedWithHighlight(const QPixmap& icon, QColor highlight) {
    // The copy shares its pixels with the icon until the painter opens on it; it then detaches, so
    // the stored icon stays as it was.
    QPixmap blended = icon;
    QPainter painter(&blended);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    highlight.setAlpha(128);
    painter.fillRect(blended.rect(), highlight);
    return blended;
}

// A dotted rectangle along the inside of `area`, one pixel on and one off.
void drawFocusRectangle(QPainter& painter, const QRect& area, const QColor& colour) {
    // Width 0 makes a cosmetic pen, one pixel wide under any scaling; the dash lengths count in
    // pen widths.
    QPen pen(colour, 0);
    pen.setDashPattern({1.0, 1.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect() covers one pixel more than the rectangle's size each way,
    // so the rectangle is shrunk to stay inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
}

}  // namespace

EntryRowDelegate::EntryRowDelegate(ImageList icons, QObject* parent)
    : QStyledItemDelegate(parent), m_icons(std::move(icons)) {}

void EntryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The selection keeps its colours when the list loses the focus.
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = option.palette;
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor background =
        selected ? highlight : palette.color(QPalette::Active, QPalette::Base);
    const QColor foreground =
        palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    const RowLayout layout = rowLayout(option.rect, hasIcons());

    painter->save();
    // A row of -1, from an invalid index, turns into a huge unsigned number and fails the test
    // below, as does any row when there are no icons.
    const auto row = static_cast<std::size_t>(index.row());
    if (row < m_icons.size()) {
        painter->drawPixmap(
            layout.icon.topLeft(),
            selected ? blendedWithHighlight(m_icons[row], highlight) : m_icons[row]);
    }
    painter->fillRect(layout.textArea, background);
    painter->setClipRect(layout.textArea);
    painter->setFont(option.font);
    painter->setPen(foreground);
    // drawText() takes the baseline, not the top of the cell, so the font's ascent is added.
    const QPoint baseline = layout.textTopLeft + QPoint(0, QFontMetrics(option.font).ascent());
    painter->drawText(baseline, index.data(Qt::DisplayRole).toString());
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        drawFocusRectangle(*painter, layout.textArea, foreground);
    }
    painter->restore();
}

QSize EntryRowDelegate::sizeHint(const QStyleOptionViewItem& /*option*/,
                                 const QModelIndex& /*index*/) const {
    return {kColumnWidth, kRowHeight};
}

}  // namespace rx5::start
