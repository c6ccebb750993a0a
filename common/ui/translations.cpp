/*
 * Decides whether the program runs in Japanese, loads the catalogues and translates messages that
 * are put together at run time. The installed flag and the template list are shared state without
 * a lock: fill them at start, before messages are shown from other threads. A finished message is
 * looked up whole, then against the templates, then as a text with a bracketed ending.
 */
#include "common/ui/translations.h"

#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <vector>

#include "common/message_template.h"
#include "common/program_files.h"

namespace rx5 {
namespace {

// Set once at start, before the first window, on the user-interface thread.
bool japaneseInstalled = false;
// Kept in the order added, which is also the order of matching: the first pattern that fits wins,
// so a more specific one must come earlier.
std::vector<std::string> messageTemplates;

}  // namespace

void addMessageTemplates(std::span<const std::string_view> patterns) {
    for (const std::string_view pattern : patterns) {
        if (std::find(messageTemplates.begin(), messageTemplates.end(), pattern) ==
            messageTemplates.end()) {
            messageTemplates.emplace_back(pattern);
        }
    }
}

QString accessibleText(const char* english) {
    QString text = QString::fromUtf8(english);
    // "&&" shows one "&"; a single "&" marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString shownMessage(const std::string& english) {
    const QString whole = shownText(english.c_str());
    // An unchanged text counts as not found in the catalogue and goes on to the next steps.
    if (whole != QString::fromStdString(english)) {
        return whole;
    }
    for (const std::string& pattern : messageTemplates) {
        if (const auto values = matchTemplate(pattern, english)) {
            std::vector<std::string> shownValues;
            for (const std::string& value : *values) {
                // Values go through the same steps, so a translatable text inside a message is
                // translated too, while one that nothing matches, such as a file name, comes back
                // unchanged.
                shownValues.push_back(shownMessage(value).toStdString());
            }
            return QString::fromStdString(
                fillTemplate(shownText(pattern.c_str()).toStdString(), shownValues));
        }
    }
    const std::size_t open = english.rfind('(');
    // An empty text has no bracket and leaves at the first test, before back() is reached.
    if (open == std::string::npos || open == 0 || english.back() != ')') {
        return whole;
    }
    // A space before the bracket stays where it is.
    const std::size_t prefixEnd = english.find_last_not_of(' ', open - 1) + 1;
    // For "Download failed (timeout)" open is 16 and prefixEnd 15: the prefix is "Download
    // failed", the result the 25 - 16 - 2 = 7 characters "timeout", and the one space between is
    // copied as it is.
    const std::string prefix = english.substr(0, prefixEnd);
    const std::string result = english.substr(open + 1, english.size() - open - 2);
    return shownText(prefix.c_str()) +
           QString::fromStdString(english.substr(prefixEnd, open - prefixEnd)) + QLatin1Char('(') +
           shownText(result.c_str()) + QLatin1Char(')');
}

// The first interface language decides, so Japanese regional formats under an English interface do
// not count.
bool wantsJapanese(const QLocale& locale) {
    const QStringList languages = locale.uiLanguages();
    const QLocale messages = languages.isEmpty() ? locale : QLocale(languages.first());
    return messages.language() == QLocale::Japanese;
}

bool installTranslations(QCoreApplication& application, const QString& programFolder) {
    if (!wantsJapanese(QLocale::system())) {
        return false;
    }
    // Owned by the application, so that they live as long as its windows.
    auto* qtCatalogue = new QTranslator(&application);
    if (qtCatalogue->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtCatalogue);
    }
    const auto file = findProgramFile(programFolder.toStdString(), "translations/rx5_ja.qm");
    auto* ownCatalogue = new QTranslator(&application);
    if (!file || !ownCatalogue->load(QString::fromStdString(file->string()))) {
        return false;
    }
    QCoreApplication::installTranslator(ownCatalogue);
    // Set only once the program's own catalogue is in; helpFolderNames reads it, so an earlier
    // call names just the plain help folder.
    japaneseInstalled = true;
    return true;
}

QStringList helpFolderNames() {
    if (japaneseInstalled) {
        return {QStringLiteral("help/ja"), QStringLiteral("help")};
    }
    return {QStringLiteral("help")};
}

}  // namespace rx5
