/*
 * Runs start-up in a fixed order: take the instance lock, register the message patterns, prepare
 * the data folder, then build and show the main window. A second instance stops at the lock with a
 * notice, before the folder is prepared or the window made.
 */
#include "settings_utility/shell/application.h"

#include "common/ui/translations.h"
#include "settings_utility/detailed_settings/messages.h"
#include "settings_utility/discovery/network_initialization.h"

namespace rx5::shell {

CRX5UtyApp::CRX5UtyApp(Prompter& prompter, QSettings& store, Options options)
    : m_prompter(prompter), m_store(store), m_options(std::move(options)) {}

// Members go in reverse order of declaration, so the window is destroyed before the instance lock.
CRX5UtyApp::~CRX5UtyApp() = default;

bool CRX5UtyApp::start() {
    m_instanceLock = std::make_unique<SingleInstanceLock>(m_options.lockFolder);
    if (!m_instanceLock->acquired()) {
        m_prompter.show(QT_TRANSLATE_NOOP("rx5", "The RX5Uty is already open."),
                        PromptIcon::Information);
        return false;
    }
    // The pages' messages with values in them, shown translated with their values.
    addMessageTemplates(discovery::kMessagePatterns);
    addMessageTemplates(detailed::text::kMessagePatterns);
    // Context keeps references to the prompter and the store, so both must outlive the window.
    CMainFrame::Context context{m_prompter,
                                m_store,
                                detailed::prepareDataFolder(m_options.dataFolder),
                                findHelpFolder(m_options.programFolder),
                                m_options.network,
                                m_options.adapterSource(),
                                m_options.http};
    m_mainFrame = std::make_unique<CMainFrame>(std::move(context));
    m_mainFrame->show();
    m_mainFrame->setWindowTitle(QCoreApplication::translate("rx5", "RX-5 Settings Utility"));
    return true;
}

}  // namespace rx5::shell
