#pragma once

#include <QWidget>

#include "settings_utility/shell/property_sheet.h"

namespace rx5::shell {

// The main window's view: an empty form that holds the property sheet at its upper left. The
// sheet takes the whole view, so the window's frame allowance never shows as a bare margin.
class CRX5UtyView final : public QWidget {
    Q_OBJECT

public:
    CRX5UtyView(CPPGSheet* sheet, QWidget* parent = nullptr);
    CPPGSheet* sheet() const { return m_sheet; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CPPGSheet* m_sheet;
};

}  // namespace rx5::shell
