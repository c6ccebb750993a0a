#pragma once

#include <QDialog>

namespace rx5::shell {

// "RX-5 Settings Utility Version Info": the program icon, its version and "OK".
class AboutDialog final : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace rx5::shell
