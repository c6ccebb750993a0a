#include "settings_utility/shell/main_frame.h"

#include <QApplication>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QShowEvent>

#include <ctime>

#include "common/address_text.h"
#include "common/ui/frame_hints.h"
#include "common/ui/translations.h"
#include "common/ui/window_placement.h"
#include "settings_utility/detailed_settings/local_addresses.h"
#include "settings_utility/shell/about_dialog.h"
#include "settings_utility/shell/data_folder.h"
#include "settings_utility/shell/placement.h"
#include "settings_utility/shell/program_icon.h"

namespace rx5::shell {

CMainFrame::CMainFrame(Context context)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      m_prompter(context.prompter),
      m_preferences(context.store),
      m_dataFolder(std::move(context.dataFolder)),
      m_helpFolder(std::move(context.helpFolder)),
      m_view(nullptr) {
    m_session.loginHistory = m_preferences.loadLoginHistory();
    m_session.communicationTime = m_preferences.loadCommunicationTime();

    setWindowIcon(programIcon());
    auto* sheet = new CPPGSheet(m_prompter, std::move(context.networkOptions),
                                std::move(context.adapters), detailedContext(context.http));
    m_view = new CRX5UtyView(sheet, this);
    setCentralWidget(m_view);
    searchPage()->network().setSearchNetwork(m_preferences.storedSearchNetwork().toStdString());
    searchPage()->setShowHelp([this](const QString& topic) { showHelpTopic(topic); });
    buildMenus();
    connect(this, &CMainFrame::loginHistoryChanged, detailedPage(),
            &detailed::CRX5Dset::loginHistorySettingChanged);
}

void CMainFrame::buildMenus() {
    QMenu* menu = menuBar()->addMenu(QCoreApplication::translate("rx5", "&Menu"));
    QMenu* history = menu->addMenu(QCoreApplication::translate("rx5", "Login History"));
    m_historyOn = history->addAction(QCoreApplication::translate("rx5", "ON"), this,
                                     [this] { setLoginHistory(true); });
    m_historyOff = history->addAction(QCoreApplication::translate("rx5", "OFF"), this,
                                      [this] { setLoginHistory(false); });
    m_clearHistory =
        menu->addAction(QCoreApplication::translate("rx5", "Clear Login History"), this, [this] {
            const ClearedHistories cleared = clearLoginHistory(m_dataFolder, m_prompter);
            detailedPage()->controller().historiesCleared(cleared.loginHistory,
                                                          cleared.settingsHistory);
        });
    QMenu* times = menu->addMenu(QCoreApplication::translate("rx5", "Communication Time Setting"));
    const char* const labels[] = {QT_TRANSLATE_NOOP("rx5", "1 (Fastest)"), "2", "3", "4",
                                  QT_TRANSLATE_NOOP("rx5", "5 (Slowest)")};
    for (std::size_t level = 0; level < m_timeActions.size(); ++level) {
        const int seconds = kCommunicationTimes[level];
        m_timeActions[level] = times->addAction(shownText(labels[level]), this,
                                                [this, seconds] { setCommunicationTime(seconds); });
    }
    m_searchNetworkMenu = menu->addMenu(QCoreApplication::translate("rx5", "Search Network"));
    menu->addSeparator();
    menu->addAction(QCoreApplication::translate("rx5", "E&xit"), this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QCoreApplication::translate("rx5", "&Help"));
    m_help = help->addAction(QCoreApplication::translate("rx5", "How to Use RX-5 Settings Utility"),
                             this, &CMainFrame::showHelp);
    m_help->setShortcut(QKeySequence::HelpContents);
    m_about = help->addAction(
        QCoreApplication::translate("rx5", "&About RX-5 Settings Utility ...."), this, [this] {
            AboutDialog about(this);
            placeOverParent(about);
            about.exec();
        });

    for (QAction* action : {m_historyOn, m_historyOff}) {
        action->setCheckable(true);
    }
    for (QAction* action : m_timeActions) {
        action->setCheckable(true);
    }
    connect(history, &QMenu::aboutToShow, this, &CMainFrame::updateMenuMarks);
    connect(times, &QMenu::aboutToShow, this, &CMainFrame::updateMenuMarks);
    // Cards come and go (a VPN, a cable): the list is made anew each time it opens.
    connect(m_searchNetworkMenu, &QMenu::aboutToShow, this, &CMainFrame::updateSearchNetworkMenu);
    updateSearchNetworkMenu();
}

void CMainFrame::updateSearchNetworkMenu() {
    m_searchNetworkMenu->clear();
    const discovery::NetworkInitialization& network = searchPage()->network();
    const std::string chosen = network.searchNetwork();
    const auto addChoice = [this, &chosen](const QString& label, const std::string& cardName) {
        QAction* action = m_searchNetworkMenu->addAction(
            label, this, [this, cardName] { setSearchNetwork(cardName); });
        action->setCheckable(true);
        action->setChecked(cardName == chosen);
    };
    addChoice(QCoreApplication::translate("rx5", "All networks"), {});
    bool chosenListed = chosen.empty();
    for (const discovery::NetworkCard& card : network.networkCards()) {
        if (card.addresses.empty()) {
            continue;
        }
        QStringList addresses;
        for (const discovery::CardAddress& address : card.addresses) {
            addresses.append(QString::fromStdString(formatIpv4(address.ip)));
        }
        addChoice(QString::fromStdString(card.name) + QStringLiteral(" (") +
                      addresses.join(QStringLiteral(", ")) + QLatin1Char(')'),
                  card.name);
        chosenListed = chosenListed || card.name == chosen;
    }
    // A card chosen earlier and not up now stays the choice, shown by its name: the search
    // says that it is missing, and the user picks another.
    if (!chosenListed) {
        addChoice(QString::fromStdString(chosen), chosen);
    }
}

void CMainFrame::setSearchNetwork(const std::string& cardName) {
    searchPage()->network().setSearchNetwork(cardName);
    m_preferences.storeSearchNetwork(QString::fromStdString(cardName));
}

void CMainFrame::updateMenuMarks() {
    const LoginHistoryMarks marks = loginHistoryMarks(m_preferences.storedHist());
    m_historyOn->setChecked(marks.onChecked);
    m_historyOff->setChecked(marks.offChecked);
    // Only the flag follows the stored value here; the page's History list is enabled or
    // disabled by the ON and OFF commands alone.
    m_session.loginHistory = marks.loginHistory;
    for (std::size_t level = 0; level < m_timeActions.size(); ++level) {
        m_timeActions[level]->setChecked(m_session.communicationTime == kCommunicationTimes[level]);
    }
}

void CMainFrame::setLoginHistory(bool on) {
    m_session.loginHistory = on;
    m_preferences.storeHist(on ? 1 : 0);
    emit loginHistoryChanged(on);
}

void CMainFrame::setCommunicationTime(int seconds) {
    m_session.communicationTime = seconds;
    m_preferences.storeCommunicationTime(seconds);
}

void CMainFrame::showHelp() {
    if (m_helpFolder.isEmpty()) {
        return;  // no help installed: nothing happens
    }
    if (!m_helpWindow) {
        m_helpWindow = new HelpWindow(m_helpFolder, this);
        m_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
        placeOverParent(*m_helpWindow);
    }
    m_helpWindow->show();
    m_helpWindow->raise();
}

void CMainFrame::setVisible(bool visible) {
    // Placed before the native window exists, the position is the frame's upper left corner:
    // the desktop puts the frame there, the same corner the move handler stores.
    const bool firstShowing = visible && !m_placementReady;
    if (firstShowing) {
        placeAtFirstShowing();
    }
    QMainWindow::setVisible(visible);
    // The moves that showing delivers are the placement itself, not moves of the window.
    m_placementReady = m_placementReady || firstShowing;
}

void CMainFrame::showHelpTopic(const QString& topic) {
    if (m_helpFolder.isEmpty()) {
        return;  // no help installed: nothing happens
    }
    if (!m_topicHelp) {
        m_topicHelp = std::make_unique<HelpWindow>(m_helpFolder);
    }
    if (!m_topicHelp->isVisible()) {
        placeOver(*m_topicHelp, QApplication::activeWindow());
    }
    m_topicHelp->showTopic(topic);
    m_topicHelp->show();
    m_topicHelp->raise();
}

detailed::PageContext CMainFrame::detailedContext(detailed::HttpCall http) {
    detailed::PageContext context;
    context.services.dataFolder = m_dataFolder.toStdString();
    context.services.http = std::move(http);
    // The prompter lives as long as the program; workers only borrow it.
    context.services.prompter = std::shared_ptr<Prompter>(&m_prompter, [](Prompter*) {});
    context.services.clock = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    context.services.settings = [this] {
        return detailed::ExchangeSettings{m_session.communicationTime, m_session.loginHistory};
    };
    context.adapterAddresses = detailed::localIpv4Addresses;
    context.showHelp = [this](const QString& topic) { showHelpTopic(topic); };
    return context;
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) {
        // A caption, a system menu and a minimise box; no maximise box, no sizing border.
        applyFrameHints(*this, {.close = true, .minimize = true});
    }
}

void CMainFrame::placeAtFirstShowing() {
    const QSize page = searchPage()->measuredClientSize();
    const WindowSize size =
        mainWindowSize(page.width(), page.height(), logicalDpiX(), logicalDpiY());
    int left = m_preferences.storedLeft();
    int top = m_preferences.storedTop();
    const QSize screen = this->screen()->geometry().size();
    if (!passesScreenTest({left, top, left + size.width, top + size.height}, screen.width(),
                          screen.height())) {
        left = 0;
        top = 0;
    }
    // No sizing border: the window keeps the size its first page gives it.
    setFixedSize(size.width, size.height);
    // A corner stored on a monitor that went, or one that leaves part of the frame off the
    // screen, is moved as little as needed to show the whole frame.
    placeOnScreen(*this, QPoint(left, top));
    m_corner = pos();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    const QRect frame = frameGeometry();
    // The desktop reporting the frame where it was placed is no move of the window.
    if (!m_placementReady || isMinimized() || frame.topLeft() == m_corner) {
        return;
    }
    const ScreenRect rect{frame.x(), frame.y(), frame.x() + frame.width(),
                          frame.y() + frame.height()};
    const QSize screen = this->screen()->geometry().size();
    if (passesScreenTest(rect, screen.width(), screen.height())) {
        m_preferences.storeWindowRect(rect.left, rect.top, rect.right, rect.bottom);
        m_corner = frame.topLeft();
    }
}

}  // namespace rx5::shell
