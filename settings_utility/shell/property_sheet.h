#pragma once

#include <QTabWidget>

#include "settings_utility/detailed_settings/retrieval_page.h"
#include "settings_utility/discovery/search_page.h"

namespace rx5::shell {

// The property sheet with the program's two pages: "Network Initialization", then
// "Detailed Network Settings". Its own caption is empty.
class CPPGSheet final : public QTabWidget {
    Q_OBJECT

public:
    CPPGSheet(Prompter& prompter, discovery::NetworkInitialization::Options networkOptions,
              std::vector<discovery::AdapterAddresses> adapters,
              detailed::PageContext detailedContext, QWidget* parent = nullptr);

    discovery::CRX5Init* searchPage() const { return m_searchPage; }
    detailed::CRX5Dset* detailedPage() const { return m_detailedPage; }

private:
    discovery::CRX5Init* m_searchPage;
    detailed::CRX5Dset* m_detailedPage;
};

}  // namespace rx5::shell
