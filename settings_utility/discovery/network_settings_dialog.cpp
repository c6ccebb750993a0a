/*
 * Lets the user type a new address, mask and login for the device selected in the table, and
 * passes them to NetworkInitialization for checking. The constructor fills the fields from the
 * selected record, lays them out and wires the buttons; send() then closes the dialog only when
 * acceptSettingEntry() reports no failure. Nothing goes to the device from here: accepted values
 * wait in NetworkInitialization until startSetting() broadcasts them.
 */
#include "settings_utility/discovery/network_settings_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "common/ui/buddy_label.h"
#include "common/ui/dialog_scale.h"
#include "common/ui/translations.h"

namespace rx5::discovery {

// The dialog keeps a reference to `network`, which must therefore outlive it.
CInitSet::CInitSet(NetworkInitialization& network, Prompter& prompter,
                   const std::function<void(const QString&)>& showHelp, QWidget* parent)
    : QDialog(parent),
      m_network(network),
      m_ip(new Ipv4Field(prompter, this)),
      m_mask(new Ipv4Field(prompter, this)),
      m_mac(new QLineEdit(this)),
      m_loginId(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_send(withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Send"))),
      m_cancel(withText(new QPushButton(this), QT_TRANSLATE_NOOP("rx5", "&Cancel"))) {
    setWindowTitle(QCoreApplication::translate("rx5", "Network Settings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Modal to the main window only, so that the help F1 opens takes input meanwhile.
    setWindowModality(Qt::WindowModal);
    // Without a help function no F1 shortcut is made. The lambda holds its own copy of `showHelp`,
    // since the caller's may be gone by the time F1 is pressed.
    if (showHelp) {
        connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
                [showHelp] { showHelp(QStringLiteral("index.html#basic")); });
    }

    // The fields are filled once, here. acceptSettingEntry() works on whatever is selected when
    // Send is pressed, so the selection must not change while the dialog is open.
    const DeviceInfo& device = network.table().selected();
    m_ip->setText(QString::fromStdString(device.ipText()));
    m_mask->setText(QString::fromStdString(device.maskText()));
    m_mac->setText(QString::fromStdString(device.macText()));
    // Shown only to identify the device; send() never reads it back.
    m_mac->setReadOnly(true);
    m_mac->setAlignment(Qt::AlignCenter);
    m_password->setEchoMode(QLineEdit::Password);

    auto* items = withText(new QGroupBox(this), QT_TRANSLATE_NOOP("rx5", "Setting Item"));
    auto* itemLayout = new QGridLayout(items);
    itemLayout->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "IP &Address"), m_ip, items), 0, 0);
    // The field was created as a child of the dialog; adding it to this layout makes the group box
    // its parent.
    itemLayout->addWidget(m_ip, 0, 1);
    m_ip->setAccessibleName(QStringLiteral("IP Address"));
    itemLayout->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "&MAC Address"), m_mac, items), 1, 0);
    itemLayout->addWidget(m_mac, 1, 1);
    itemLayout->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "Su&bnet mask"), m_mask, items), 2,
                          0);
    itemLayout->addWidget(m_mask, 2, 1);
    itemLayout->setColumnStretch(2, 1);  // the fields keep their widths; the rest stays empty
    // The MAC address as wide as the address fields above and below it, or as its text needs.
    m_mac->setFixedWidth(std::max(m_ip->sizeHint().width(),
                                  lineEditWidthFor(*m_mac, QStringLiteral("00-00-00-00-00-00"))));

    auto* login = new QGridLayout;
    login->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "&Login ID"), m_loginId, this), 0, 0);
    login->addWidget(m_loginId, 0, 1);
    login->addWidget(
        new QLabel(QCoreApplication::translate("rx5", "Factory Default Setting is vyx-user."),
                   this),
        0, 2);
    login->addWidget(buddyLabel(QT_TRANSLATE_NOOP("rx5", "&Password"), m_password, this), 1, 0);
    login->addWidget(m_password, 1, 1);
    login->addWidget(
        new QLabel(QCoreApplication::translate("rx5", "Factory Default Setting is qmr-tulvex."),
                   this),
        1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(items);
    layout->addLayout(login);
    layout->addLayout(buttons);
    // Keeps the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes as the dialog reads: the address, the MAC address, the mask, the login.
    setTabOrder(m_ip, m_mac);
    setTabOrder(m_mac, m_mask);
    setTabOrder(m_mask, m_loginId);
    setTabOrder(m_loginId, m_password);
    setTabOrder(m_password, m_send);
    setTabOrder(m_send, m_cancel);

    // Enter in a login field then acts as Send.
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, this, &CInitSet::send);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CInitSet::send() {
    const SettingEntry entry{m_ip->numbers(), m_mask->numbers()};
    // toStdString() yields UTF-8, the encoding acceptSettingEntry() expects before it converts to
    // CP932.
    const auto failure = m_network.acceptSettingEntry(entry, m_loginId->text().toStdString(),
                                                      m_password->text().toStdString());
    // On failure the message has already been shown, so the dialog just stays open with the
    // entries intact for correction.
    if (!failure) {
        accept();
    }
}

}  // namespace rx5::discovery
