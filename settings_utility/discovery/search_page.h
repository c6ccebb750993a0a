#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

#include "common/prompter.h"
#include "settings_utility/discovery/network_adapters.h"
#include "settings_utility/discovery/network_initialization.h"
#include "settings_utility/discovery/port_fields.h"
#include "settings_utility/discovery/searching_window.h"

namespace rx5::discovery {

// CRX5Init: the first page of RX5Uty's main window, "Network Initialization".
// Search for devices, see the PC's own addresses, pick a device and give it a new address in the
// "Network Settings" dialog. The port fields stay hidden until Ctrl+Y+N shows them.
class CRX5Init final : public QWidget {
    Q_OBJECT

public:
    CRX5Init(Prompter& prompter, NetworkInitialization::Options options,
             std::vector<AdapterAddresses> adapters, QWidget* parent = nullptr);
    ~CRX5Init() override;

    NetworkInitialization& network() { return m_network; }
    // Opens the help at a topic ("index.html#basic"); F1 in the page's dialog calls it.
    void setShowHelp(std::function<void(const QString&)> showHelp) {
        m_showHelp = std::move(showHelp);
    }
    // The page's client size, measured when it was set up; the main window takes its size from it.
    QSize measuredClientSize() const { return m_clientSize; }

    QTreeView* resultView() const { return m_resultView; }
    QTreeWidget* adapterList() const { return m_adapterList; }
    QPushButton* searchButton() const { return m_searchButton; }
    QPushButton* changeSettingsButton() const { return m_changeButton; }
    QLineEdit* sendPortField() const { return m_sendPortField; }
    QLineEdit* receivePortField() const { return m_receivePortField; }
    bool portFieldsShown() const { return m_sendPortField->isVisible(); }
    SearchingWindow* searchingWindow() const { return m_searchingWindow; }
    QPoint picturePosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changeSettings();
    void changeSettingsByDoubleClick();
    void openSettingDialog();
    void onSearchStarted();
    void onSearchFinished();
    void togglePortFields();
    void copyResultRows();

    Prompter& m_prompter;
    std::function<void(const QString&)> m_showHelp;
    NetworkInitialization m_network;
    PortFieldKeys m_keys;
    QPixmap m_picture;
    QSize m_clientSize;

    QTreeView* m_resultView;
    QTreeWidget* m_adapterList;
    QPushButton* m_searchButton;
    QPushButton* m_changeButton;
    QLabel* m_sendPortLabel;
    QLineEdit* m_sendPortField;
    QLabel* m_receivePortLabel;
    QLineEdit* m_receivePortField;
    QPointer<SearchingWindow> m_searchingWindow;
    bool m_searchHadFocus = false;  // "Search" had the focus when the search started
};

}  // namespace rx5::discovery
