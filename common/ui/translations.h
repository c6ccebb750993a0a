#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <span>
#include <string>
#include <string_view>

namespace rx5 {

// The catalogue context of every text the windows show: one context for the whole toolkit, so
// that one English text reads the same in every window.
inline constexpr const char* kTextContext = "rx5";

// `english` (marked for the catalogue with QT_TRANSLATE_NOOP("rx5", ...) where it is written)
// in the language of the installed catalogue; itself when none is installed.
inline QString shownText(const char* english) {
    return QCoreApplication::translate(kTextContext, english);
}

// A message of the plain cores (English, marked there with QT_TRANSLATE_NOOP("rx5", ...)) in the
// language of the installed catalogue. One made from a pattern given to addMessageTemplates() is
// shown by the translated pattern, its values translated where the catalogue has them; one that
// ends in a bracketed result, "Sending Failure(Time Out)", is translated in its two parts when
// the catalogue lacks it whole.
QString shownMessage(const std::string& english);

// Makes the patterns of messages with values in them (common/message_template.h) known to
// shownMessage(), once each. Called on the user-interface thread before the windows show them.
void addMessageTemplates(std::span<const std::string_view> patterns);

// The English text without its mnemonic marks: the accessible name of a control, which stays
// English in every language, so that scripts and the desktop check find controls by it.
QString accessibleText(const char* english);

// `control` showing `english` (marked for the catalogue where it is written) translated, its
// accessible name the English text: a button's text, or a group box's title.
template <typename Control>
Control* withText(Control* control, const char* english) {
    if constexpr (requires { control->setTitle(QString()); }) {
        control->setTitle(shownText(english));
    } else {
        control->setText(shownText(english));
    }
    control->setAccessibleName(accessibleText(english));
    return control;
}

// Whether the windows speak Japanese for a desktop whose message language is `locale`.
bool wantsJapanese(const QLocale& locale);

// On a Japanese desktop (LC_ALL, LC_MESSAGES, LANG), installs Qt's own Japanese catalogue and
// the toolkit's ("translations/rx5_ja.qm" beside the program, else in the installed data
// folder); on any other desktop installs nothing. Call before the first window is made.
// Returns whether the toolkit's catalogue was installed.
bool installTranslations(QCoreApplication& application, const QString& programFolder);

// The folders of the help pages, the windows' language first: {"help/ja", "help"} once the
// Japanese catalogue is installed, else {"help"}.
QStringList helpFolderNames();

}  // namespace rx5
