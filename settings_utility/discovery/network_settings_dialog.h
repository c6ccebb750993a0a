#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "common/ui/ipv4_field.h"
#include "settings_utility/discovery/network_initialization.h"

namespace rx5::discovery {

// CInitSet: the dialog the search page opens to give the selected device a new address.
// "Network Settings": the new IP address, subnet mask and login for the selected device. "Send"
// ends the dialog only after the checks have passed; the values are then in the device table
// and the login buffers.
class CInitSet final : public QDialog {
    Q_OBJECT

public:
    // `showHelp` opens the help at a topic (F1); empty: no help installed.
    CInitSet(NetworkInitialization& network, Prompter& prompter,
             const std::function<void(const QString&)>& showHelp, QWidget* parent = nullptr);

    Ipv4Field* ipField() const { return m_ip; }
    Ipv4Field* maskField() const { return m_mask; }
    QLineEdit* macField() const { return m_mac; }
    QLineEdit* loginIdField() const { return m_loginId; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void send();

    NetworkInitialization& m_network;
    Ipv4Field* m_ip;
    Ipv4Field* m_mask;
    QLineEdit* m_mac;
    QLineEdit* m_loginId;
    QLineEdit* m_password;
    QPushButton* m_send;
    QPushButton* m_cancel;
};

}  // namespace rx5::discovery
