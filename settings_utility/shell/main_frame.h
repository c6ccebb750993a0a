#pragma once

#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <string>

#include "common/prompter.h"
#include "settings_utility/shell/help_window.h"
#include "settings_utility/shell/preferences.h"
#include "settings_utility/shell/view.h"

namespace rx5::shell {

// The main window: menus, the preferences in memory and the window's placement.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    struct Context {
        Prompter& prompter;
        QSettings& store;
        QString dataFolder;
        QString helpFolder;
        discovery::NetworkInitialization::Options networkOptions;
        std::vector<discovery::AdapterAddresses> adapters;
        detailed::HttpCall http;  // the device exchanges of the detailed settings
    };

    explicit CMainFrame(Context context);

    // Read by the detailed settings pages for every HTTP exchange.
    const SessionSettings& session() const { return m_session; }
    CRX5UtyView* view() const { return m_view; }
    discovery::CRX5Init* searchPage() const { return m_view->sheet()->searchPage(); }
    detailed::CRX5Dset* detailedPage() const { return m_view->sheet()->detailedPage(); }

    // Menu items, for the pages and for tests.
    QAction* loginHistoryOn() const { return m_historyOn; }
    QAction* loginHistoryOff() const { return m_historyOff; }
    QAction* clearLoginHistoryAction() const { return m_clearHistory; }
    const std::array<QAction*, 5>& communicationTimeActions() const { return m_timeActions; }
    QMenu* searchNetworkMenu() const { return m_searchNetworkMenu; }
    QAction* helpAction() const { return m_help; }
    QAction* aboutAction() const { return m_about; }
    HelpWindow* helpWindow() const { return m_helpWindow; }

    // Sets the check marks as the menus show them (and the login history flag with them).
    void updateMenuMarks();
    // Lists "All networks" and the cards up with an IPv4 address now, the choice marked.
    void updateSearchNetworkMenu();

    // Places the window before it is first shown: the stored corner, or (0, 0).
    void setVisible(bool visible) override;

signals:
    void loginHistoryChanged(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildMenus();
    void setLoginHistory(bool on);
    void setCommunicationTime(int seconds);
    void setSearchNetwork(const std::string& cardName);
    void showHelp();
    void showHelpTopic(const QString& topic);
    detailed::PageContext detailedContext(detailed::HttpCall http);
    void placeAtFirstShowing();

    Prompter& m_prompter;
    Preferences m_preferences;
    QString m_dataFolder;
    QString m_helpFolder;
    SessionSettings m_session;
    bool m_placementReady = false;
    QPoint m_corner;  // the frame's upper left corner as last placed or stored
    CRX5UtyView* m_view;

    QAction* m_historyOn = nullptr;
    QAction* m_historyOff = nullptr;
    QAction* m_clearHistory = nullptr;
    std::array<QAction*, 5> m_timeActions{};
    QMenu* m_searchNetworkMenu = nullptr;
    QAction* m_help = nullptr;
    QAction* m_about = nullptr;
    QPointer<HelpWindow> m_helpWindow;
    // The help the settings editor opens: a window of its own, so that it takes input while the
    // editor (modal to the main window) stays open.
    std::unique_ptr<HelpWindow> m_topicHelp;
};

}  // namespace rx5::shell
