/*
 * Places a sheet built elsewhere inside the view and stretches it over the whole area at each
 * resize.
 */
#include "settings_utility/shell/view.h"

namespace rx5::shell {

CRX5UtyView::CRX5UtyView(CPPGSheet* sheet, QWidget* parent) : QWidget(parent), m_sheet(sheet) {
    m_sheet->setParent(this);
    m_sheet->move(0, 0);
    m_sheet->adjustSize();
    // setParent() hides a widget, so the sheet must be shown again.
    m_sheet->show();
}

void CRX5UtyView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_sheet->setGeometry(0, 0, width(), height());
}

}  // namespace rx5::shell
