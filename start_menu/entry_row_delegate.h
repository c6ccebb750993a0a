#pragma once

#include <QStyledItemDelegate>

#include "start_menu/artwork.h"

namespace rx5::start {

// Draws the rows of the launcher's list: the entry's icon at the left edge, top aligned, and its
// text in the area beside it. The selected row shows the highlight colours whether or not the
// list has the focus, with its icon blended with the highlight.
class EntryRowDelegate final : public QStyledItemDelegate {
public:
    explicit EntryRowDelegate(ImageList icons, QObject* parent = nullptr);

    bool hasIcons() const { return !m_icons.empty(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ImageList m_icons;
};

}  // namespace rx5::start
