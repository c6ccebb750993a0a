#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

#include "common/ui/ipv4_field.h"
#include "settings_utility/detailed_settings/detailed_widgets.h"
#include "settings_utility/detailed_settings/retrieval_controller.h"

namespace rx5::detailed {

class CNetDSetDlg;

// CRX5Dset: the second page of RX5Uty's main window, "Detailed Network Settings".
// It names a device, reads its settings over HTTP on a worker and lists them, keeps the login and
// settings histories, and opens the editor. The logic is the RetrievalController's; this page
// shows what it is told.
class CRX5Dset final : public QWidget, private RetrievalView {
    Q_OBJECT

public:
    explicit CRX5Dset(PageContext context, QWidget* parent = nullptr);
    ~CRX5Dset() override;

    // The menu's Login History ON/OFF.
    void loginHistorySettingChanged(bool on) { m_controller->setLoginHistoryEnabled(on); }

    DetailedSession& session() { return m_session; }
    RetrievalController& controller() { return *m_controller; }
    // The editor while "Change Settings" runs it.
    CNetDSetDlg* editor() const;

    QTreeWidget* settingsList() const { return m_list; }
    // The list's context menu, for the moment it is shown.
    QMenu* settingsListMenu() const { return m_listMenu; }
    QComboBox* settingsHistoryList() const { return m_settingsHistory; }
    QComboBox* loginHistoryList() const { return m_loginHistory; }
    QRadioButton* domainRadio() const { return m_domainRadio; }
    QRadioButton* addressRadio() const { return m_addressRadio; }
    QLineEdit* domainField() const { return m_domain; }
    Ipv4Field* addressField() const { return m_address; }
    QLineEdit* loginIdField() const { return m_loginId; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* portField() const { return m_port; }
    QPushButton* getSettingsButton() const { return m_getSettings; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* changeSettingsButton() const { return m_changeSettings; }
    QLabel* statusLabel() const { return m_status; }
    QTimer* resultPollTimer() { return &m_resultPollTimer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ConnectionFields connectionFields() const override;
    void showConnectionFields(const ConnectionFields& fields) override;
    void showSettingsRows(const std::vector<SettingsRow>& rows) override;
    void showLoginHistory(const std::vector<std::string>& hosts,
                          std::optional<std::size_t> selected) override;
    void setLoginHistoryEnabled(bool enabled) override;
    void showSettingsHistory(const std::vector<std::string>& entries) override;
    void setStatusText(std::string_view text) override;
    void showGetSettings(bool visible, bool enabled) override;
    void showCancel(bool visible) override;
    void startResultPoll() override;
    void stopResultPoll() override;
    void runEditor(const ParamValues& values) override;

    void chooseDomain(bool domain);
    void showListMenu(const QPoint& position);

    PageContext m_context;
    DetailedSession m_session;
    QTimer m_resultPollTimer;  // looks for the worker's result once a second (id 2000)

    QTreeWidget* m_list;
    PopupComboBox* m_settingsHistory;
    PopupComboBox* m_loginHistory;
    QRadioButton* m_domainRadio;
    QRadioButton* m_addressRadio;
    QLineEdit* m_domain;
    Ipv4Field* m_address;
    QLineEdit* m_loginId;
    QLineEdit* m_password;
    QLineEdit* m_port;
    QPushButton* m_getSettings;
    QLabel* m_status;
    QPushButton* m_cancel;
    QPushButton* m_changeSettings;
    QPointer<CNetDSetDlg> m_editor;
    bool m_showPasswords = false;   // the list's "Show Passwords", for this run only
    bool m_readerHadFocus = false;  // "Get Settings" or its "Cancel" had the focus
    QPointer<QMenu> m_listMenu;
    std::unique_ptr<RetrievalController> m_controller;
};

}  // namespace rx5::detailed
