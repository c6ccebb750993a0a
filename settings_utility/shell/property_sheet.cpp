#include "settings_utility/shell/property_sheet.h"

#include <QTabBar>

#include <utility>

#include "common/ui/translations.h"

namespace rx5::shell {

CPPGSheet::CPPGSheet(Prompter& prompter, discovery::NetworkInitialization::Options networkOptions,
                     std::vector<discovery::AdapterAddresses> adapters,
                     detailed::PageContext detailedContext, QWidget* parent)
    : QTabWidget(parent),
      m_searchPage(
          new discovery::CRX5Init(prompter, std::move(networkOptions), std::move(adapters), this)),
      m_detailedPage(new detailed::CRX5Dset(std::move(detailedContext), this)) {
    // The style draws no focus on a tab: the pages are chosen with Alt and their underlined
    // letter, or Ctrl+Tab, and Tab goes through the page only.
    tabBar()->setFocusPolicy(Qt::NoFocus);
    // The tabs keep their English names for assistive tools and scripts.
    for (const auto& [page, title] :
         {std::pair<QWidget*, const char*>{m_searchPage,
                                           QT_TRANSLATE_NOOP("rx5", "Network &Initialization")},
          {m_detailedPage, QT_TRANSLATE_NOOP("rx5", "&Detailed Network Settings")}}) {
        tabBar()->setAccessibleTabName(addTab(page, shownText(title)), accessibleText(title));
    }
}

}  // namespace rx5::shell
