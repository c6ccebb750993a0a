#pragma once

#include <QDir>
#include <QString>
#include <QUrl>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "common/prompter.h"
#include "common/translatable_text.h"

namespace rx5::start {

// Caption of every message box of the start menu, leading space included.
inline constexpr std::string_view kMessageCaption = QT_TRANSLATE_NOOP("rx5", " Install");

enum class TargetKind {
    FileOnDisc,  // a file relative to the current directory, normally the disc's top folder
    WebSite,     // the distributor's web address from the launcher's settings
};

struct LauncherEntry {
    std::string_view text;  // the list text
    TargetKind kind;
    std::string_view target;    // the file for FileOnDisc, empty for WebSite
    std::string_view message;   // shown when the system refuses the target
    std::string_view iconFile;  // the entry's 48 x 48 icon, beside the program
};

// The three actions in list order; an entry's number is also the number of its icon.
inline constexpr std::array<LauncherEntry, 3> kLauncherEntries{{
    {QT_TRANSLATE_NOOP("rx5", "Install RX-5 Settings Utility"), TargetKind::FileOnDisc,
     "Install/setup.exe",
     QT_TRANSLATE_NOOP("rx5",
                       "Was not able to start installer.\n\nGo to 'Install' folder and click "
                       "[Setup.exe] to start "
                       "installation."),
     "rx5start_install.png"},
    {QT_TRANSLATE_NOOP("rx5", "Open RX-5 User's Guide(.pdf)"), TargetKind::FileOnDisc,
     "Manual/RX-5M Manual.pdf",
     QT_TRANSLATE_NOOP(
         "rx5",
         "Was not able to open RX-5 User's Guide.\n\nGo to 'Manual' folder and click [RX-5M "
         "Manual.pdf].\nTo view '.pdf' file, Adobe Acrobat or Acrobat Reader needs to be installed "
         "on your PC."),
     "rx5start_guide.png"},
    {QT_TRANSLATE_NOOP("rx5", "View Corvala Web Site"), TargetKind::WebSite, "",
     QT_TRANSLATE_NOOP("rx5", "Was not able to view Corvala HomePage."), "rx5start_web.png"},
}};

// The entry F1 carries out: the user's guide is the start menu's help.
inline constexpr std::size_t kUsersGuideEntry = 1;

// Hands a file or web address to the system's default handler; false when the system refuses.
using Opener = std::function<bool(const QUrl& target)>;

// What is handed to the system for `entry`, or nothing when the system is bound to refuse it:
// a file that does not exist under `currentDir`, or a web address that is missing or not a
// plain http or https address.
std::optional<QUrl> resolveTarget(const LauncherEntry& entry, const QDir& currentDir,
                                  const QString& webAddress);

// Carries out "Execute" for one entry, with files taken relative to the current directory.
class Launcher {
public:
    Launcher(Opener opener, Prompter& prompter, QString webAddress);

    // Opens the entry's target; when the system refuses, shows the entry's message. True when
    // the target was opened.
    bool execute(const LauncherEntry& entry);

private:
    Opener m_opener;
    Prompter& m_prompter;
    QString m_webAddress;
};

}  // namespace rx5::start
