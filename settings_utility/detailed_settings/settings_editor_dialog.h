#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include <memory>

#include "common/ui/ipv4_field.h"
#include "settings_utility/detailed_settings/detailed_widgets.h"
#include "settings_utility/detailed_settings/editor_controller.h"

namespace rx5::detailed {

// CNetDSetDlg: the settings editor, a modal dialog that the second page opens.
// "Detailed network Settings": the 26 values of a device in grouped fields, "Send Settings"
// with its checks, "RX-5 Restart", "Help" and "Close". The logic is the EditorController's;
// this dialog shows what it is told.
class CNetDSetDlg final : public QDialog, private EditorView {
    Q_OBJECT

public:
    // An ON/OFF radio pair.
    struct Switch {
        QRadioButton* on;
        QRadioButton* off;
    };

    // The fields, for the page and for tests.
    struct Widgets {
        Ipv4Field* ipAddress;
        Ipv4Field* subnetMask;
        Ipv4Field* gateway;
        QLineEdit* loginId;
        QLineEdit* loginPassword;
        Switch dns;
        Ipv4Field* dnsPrimary;
        Ipv4Field* dnsSecondary;
        Switch wlan;
        QLineEdit* essId;
        QComboBox* wepKeyType;
        QLineEdit* wepKey;
        QLineEdit* httpPort;
        QLineEdit* ftpPort;
        QLineEdit* dtpPort;
        QComboBox* timeDiff;
        QLineEdit* smtpServerName;
        Switch pop;
        QLineEdit* popServerName;
        QLineEdit* popUserId;
        QLineEdit* popPassword;
        QLineEdit* popPort;
        Switch ipBlock;
        Ipv4Field* permitted[3];
        QRadioButton* recipientDomain;
        QRadioButton* recipientAddress;
        QLineEdit* recipientDomainText;
        Ipv4Field* recipientAddressField;
        QLineEdit* recipientLoginId;
        QLineEdit* recipientPassword;
        QLineEdit* recipientPort;
        QPushButton* send;
        QPushButton* restart;
        QPushButton* help;
        QPushButton* close;
        QPushButton* cancel;
        QLabel* status;
    };

    CNetDSetDlg(DetailedSession& session, ParamValues values, const PageContext& context,
                QWidget* parent = nullptr);
    ~CNetDSetDlg() override;

    const Widgets& widgets() const { return m_w; }
    // The size that shows every group without scrolling.
    QSize fullSize() const { return m_fullSize; }
    EditorController& controller() { return *m_controller; }
    QTimer* resultPollTimer() { return &m_resultPollTimer; }

public slots:
    // "Close", Escape and the close box: refused while an exchange runs.
    void reject() override;

private:
    EditorFields fields() const override;
    void focusField(EditorField field) override;
    void setStatus(std::string_view text, bool inProgress) override;
    void showButtons(const EditorButtons& buttons) override;
    void startResultPoll() override;
    void stopResultPoll() override;

    void buildLayout(Prompter& prompter);
    void showFields(const EditorFields& fields);
    void updateEnabling();
    QLineEdit* textFieldOf(EditorField field) const;

    QTimer m_resultPollTimer;  // looks for the worker's result once a second (id 2000)
    std::function<void(const QString&)> m_showHelp;
    Widgets m_w{};
    QGridLayout* m_buttons = nullptr;  // the button row; "Cancel" moves within it
    // The button that started the last exchange from the keyboard or a click: it has the focus
    // again when the exchange is over.
    QPointer<QPushButton> m_focusAfterExchange;
    QScrollArea* m_scroll = nullptr;  // the groups
    QSize m_fullSize;
    std::unique_ptr<EditorController> m_controller;
};

}  // namespace rx5::detailed
