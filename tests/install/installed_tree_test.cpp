// The programs' own lookups of their help, settings and artwork, run against the build tree
// installed under a prefix of its own: each finds its files in the toolkit's data folder, and
// they load.
#include <QIcon>

#include <gtest/gtest.h>

#include "settings_utility/shell/help_window.h"
#include "start_menu/artwork.h"
#include "start_menu/launcher_files.h"
#include "start_menu/launcher_settings.h"
#include "tests/support/scripted_prompter.h"
#include "xml_updater/update_dialog.h"

namespace {

const QString kProgramFolder = QStringLiteral(RX5_INSTALLED_BINDIR);
const QString kDataFolder = QStringLiteral(RX5_INSTALLED_DATADIR);

TEST(InstalledTree, SettingsUtilityFindsItsHelp) {
    EXPECT_EQ(rx5::shell::findHelpFolder(kProgramFolder), kDataFolder + "/help");
}

TEST(InstalledTree, StartMenuFindsItsSettingsAndArtwork) {
    const rx5::start::LauncherFiles files = rx5::start::findLauncherFiles(kProgramFolder);
    EXPECT_EQ(files.settingsFile, kDataFolder + "/RX5Start.ini");
    // The shipped settings leave the web address to the distributor.
    EXPECT_EQ(rx5::start::readWebAddress(files.settingsFile), QString());
    EXPECT_EQ(files.artworkFolder.path(), kDataFolder);
    EXPECT_FALSE(rx5::start::loadPicture(files.artworkFolder).isNull());
    EXPECT_EQ(rx5::start::loadImageList(files.artworkFolder).size(), 3u);
}

TEST(InstalledTree, XmlUpdaterFindsItsArtwork) {
    rx5::xmlupdate::CRX5XmlUpdateDlg::Options options;
    options.artworkFolder = rx5::xmlupdate::findArtworkFolder(kProgramFolder);
    EXPECT_EQ(options.artworkFolder, kDataFolder);
    rx5::test::ScriptedPrompter prompter;
    const rx5::xmlupdate::CRX5XmlUpdateDlg dialog(prompter, std::move(options));
    EXPECT_FALSE(dialog.windowIcon().availableSizes().isEmpty());
}

TEST(InstalledTree, XmlUpdaterFindsItsHelp) {
    EXPECT_EQ(rx5::xmlupdate::findHelpPage(kProgramFolder), kDataFolder + "/help/xml_update.html");
}

}  // namespace
