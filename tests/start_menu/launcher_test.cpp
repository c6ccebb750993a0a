/*
 * Checks how a Launcher turns a list entry into an action: it works out the target, hands it to
 * the opener, and shows the entry's own message when either step fails. The fixture wires a
 * launcher to a fake opener and a scripted prompter, so the tests compare what was opened and what
 * was shown, in order. File targets are looked up below the current directory, which DiscFolder
 * sets to a temporary folder. The last test calls resolveTarget() directly to cover the web
 * addresses it accepts.
 */
#include "start_menu/launcher.h"

#include <gtest/gtest.h>

#include "tests/start_menu/launch_fixtures.h"
#include "tests/support/scripted_prompter.h"

namespace rx5::start {
namespace {

using rx5::test::DiscFolder;
using rx5::test::FakeOpener;
using rx5::test::ScriptedPrompter;

const char* const kInstallerMessage =
    "Was not able to start installer.\n\nGo to 'Install' folder and click [Setup.exe] to start "
    "installation.";
const char* const kGuideMessage =
    "Was not able to open RX-5 User's Guide.\n\nGo to 'Manual' folder and click [RX-5M "
    "Manual.pdf].\nTo view '.pdf' file, Adobe Acrobat or Acrobat Reader needs to be installed on "
    "your PC.";
const char* const kWebMessage = "Was not able to view Corvala HomePage.";

// What the prompter should have recorded for a failed entry: the message without an icon and with
// just an OK button.
ScriptedPrompter::Shown box(const char* text) {
    return {text, PromptIcon::None, PromptButtons::Ok};
}

class LauncherTest : public testing::Test {
protected:
    Launcher makeLauncher(const QString& webAddress = {}) {
        // The opener function keeps a pointer to m_opener, so the launcher must not outlive the
        // fixture; the tests hold it as a local, which is gone first.
        return Launcher(m_opener.opener(), m_prompter, webAddress);
    }

    DiscFolder m_disc;
    FakeOpener m_opener;
    ScriptedPrompter m_prompter;
};

TEST(LauncherEntriesTest, TheThreeEntriesInListOrder) {
    // The size is asserted before indexing. The tests below also pick entries by position, so they
    // rely on this order.
    ASSERT_EQ(kLauncherEntries.size(), 3u);
    EXPECT_EQ(kLauncherEntries[0].text, "Install RX-5 Settings Utility");
    EXPECT_EQ(kLauncherEntries[1].text, "Open RX-5 User's Guide(.pdf)");
    EXPECT_EQ(kLauncherEntries[2].text, "View Corvala Web Site");
    EXPECT_EQ(kMessageCaption, " Install");
}

TEST_F(LauncherTest, TargetsThatAreThereAreHandedToTheSystem) {
    ASSERT_TRUE(m_disc.addFile("Install/setup.exe"));
    Launcher launcher = makeLauncher("https://www.example.com/rx5/");

    EXPECT_TRUE(launcher.execute(kLauncherEntries[0]));  // from the current directory
    EXPECT_TRUE(launcher.execute(kLauncherEntries[2]));  // the address from the settings
    // The recorded order is the order of the calls. The file comes back as an absolute URL inside
    // the temporary folder.
    EXPECT_EQ(m_opener.opened, (std::vector<QUrl>{m_disc.urlOf("Install/setup.exe"),
                                                  QUrl("https://www.example.com/rx5/")}));
    EXPECT_TRUE(m_prompter.shown().empty());
}

TEST_F(LauncherTest, MissingTargetsShowTheirEntrysMessageAndOpenNothing) {
    Launcher launcher = makeLauncher();  // no Install folder, no web address

    EXPECT_FALSE(launcher.execute(kLauncherEntries[0]));
    EXPECT_FALSE(launcher.execute(kLauncherEntries[2]));
    // Without a target the opener is not even asked, unlike in the refused case below, where it
    // records the URL and then returns false.
    EXPECT_TRUE(m_opener.opened.empty());
    EXPECT_EQ(m_prompter.shown(), (std::vector{box(kInstallerMessage), box(kWebMessage)}));
}

TEST_F(LauncherTest, RefusedTargetsShowTheirEntrysMessage) {
    ASSERT_TRUE(m_disc.addFile("Install/setup.exe"));
    ASSERT_TRUE(m_disc.addFile("Manual/RX-5M Manual.pdf"));
    m_opener.accepts = false;  // no handler for any of them, e.g. no PDF viewer
    Launcher launcher = makeLauncher("https://www.example.com/rx5/");

    for (const LauncherEntry& entry : kLauncherEntries) {
        EXPECT_FALSE(launcher.execute(entry));
    }
    EXPECT_EQ(m_opener.opened, (std::vector<QUrl>{m_disc.urlOf("Install/setup.exe"),
                                                  m_disc.urlOf("Manual/RX-5M Manual.pdf"),
                                                  QUrl("https://www.example.com/rx5/")}));
    EXPECT_EQ(m_prompter.shown(),
              (std::vector{box(kInstallerMessage), box(kGuideMessage), box(kWebMessage)}));
}

TEST(ResolveTargetTest, OnlyPlainWebAddressesAreOpened) {
    struct Case {
        const char* address;
        const char* expected;  // nullptr: refused
    };
    // Outer spaces are dropped and the scheme may be in capitals, coming back in lower case, but
    // an address with no scheme, no host, another scheme or a space inside is refused.
    const Case cases[] = {
        {"https://www.example.com/rx5/", "https://www.example.com/rx5/"},
        {"http://www.example.com", "http://www.example.com"},
        {"  HTTPS://www.example.com/a?b=1,2  ", "https://www.example.com/a?b=1,2"},
        {"", nullptr},
        {"www.example.com", nullptr},
        {"https://", nullptr},
        {"http:///rx5", nullptr},
        {"ftp://www.example.com/", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:sales@example.com", nullptr},
        {"https://www.example.com/a b", nullptr},
    };
    // The web entry takes its target from the address alone, so the folder can be any.
    const QDir anyFolder;
    for (const Case& c : cases) {
        const std::optional<QUrl> target =
            resolveTarget(kLauncherEntries[2], anyFolder, QString::fromUtf8(c.address));
        if (c.expected == nullptr) {
            EXPECT_FALSE(target.has_value()) << c.address;
        } else {
            // Asserted, since the next line dereferences the optional.
            ASSERT_TRUE(target.has_value()) << c.address;
            EXPECT_EQ(target->toString(), QString::fromUtf8(c.expected)) << c.address;
        }
    }
}

}  // namespace
}  // namespace rx5::start
