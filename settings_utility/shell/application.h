#pragma once

#include <QSettings>

#include <memory>

#include "VyxHttpClient.h"
#include "common/prompter.h"
#include "settings_utility/detailed_settings/data_folder.h"
#include "settings_utility/discovery/network_adapters.h"
#include "settings_utility/shell/main_frame.h"
#include "settings_utility/shell/single_instance.h"

namespace rx5::shell {

// RX5Uty's start-up: the one-instance rule, the preference store and data folder, then the
// main window with its view, property sheet and pages.
class CRX5UtyApp final {
public:
    struct Options {
        discovery::NetworkInitialization::Options network;
        QString lockFolder = defaultLockFolder();
        // Where the settings and history files live; made at start.
        QString dataFolder = detailed::defaultDataFolder();
        // The PC's network adapters, as the search page lists them.
        discovery::AdapterSource adapterSource = discovery::systemAdapters;
        QString programFolder;  // the executable's folder: where the help pages are found
        // The exchange library's call for the detailed settings.
        detailed::HttpCall http = VyxHttpClient_Com;
    };

    CRX5UtyApp(Prompter& prompter, QSettings& store, Options options);
    ~CRX5UtyApp();

    // False when start-up ended early (another instance runs); the caller then exits.
    bool start();
    CMainFrame* mainFrame() const { return m_mainFrame.get(); }

private:
    Prompter& m_prompter;
    QSettings& m_store;
    Options m_options;
    std::unique_ptr<SingleInstanceLock> m_instanceLock;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

}  // namespace rx5::shell
