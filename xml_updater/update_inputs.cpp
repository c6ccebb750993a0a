/*
 * Turns the chosen file and the typed entries into the UpdateInputs an update runs on, or refuses
 * them with a message. The file comes first, its path and name and then its content; the entries
 * follow in table order. The first problem ends the work, and the partly filled inputs are
 * dropped.
 */
#include "xml_updater/update_inputs.h"

#include <filesystem>
#include <string_view>

#include "common/cp932.h"
#include "common/translatable_text.h"
#include "xml_updater/xml_file_check.h"

namespace rx5::xmlupdate {

namespace {

// One entry's checks: the text must have a CP932 form whose bytes fit the limit.
struct EntryRule {
    // Member pointers tie an entry to its place in UpdateInputs, so one loop can serve all the
    // rules.
    std::string EntryTexts::*typed;
    std::string UpdateInputs::*taken;
    std::string_view notStorable;
    std::size_t maxLength;
    std::string_view tooLong;
};

constexpr EntryRule kEntryRules[] = {
    {&EntryTexts::address, &UpdateInputs::address,
     QT_TRANSLATE_NOOP("rx5", "The Address contains a character that cannot be sent."),
     kMaxAddressLength, QT_TRANSLATE_NOOP("rx5", "Too many characters in Address.")},
    {&EntryTexts::loginId, &UpdateInputs::loginId,
     QT_TRANSLATE_NOOP("rx5", "The Login ID contains a character that the device cannot store."),
     kMaxLoginLength, QT_TRANSLATE_NOOP("rx5", "Too many characters in Login ID.")},
    {&EntryTexts::password, &UpdateInputs::password,
     QT_TRANSLATE_NOOP("rx5", "The Password contains a character that the device cannot store."),
     kMaxLoginLength, QT_TRANSLATE_NOOP("rx5", "Too many characters in Password.")},
};

// The file's path and name as the libraries take them, or the message that refuses them.
std::string_view takeOverFile(const std::string& chosenFile, UpdateInputs& inputs) {
    // With the error_code argument a failed lookup is reported there instead of thrown; the path
    // is then used as it was chosen.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(chosenFile, error);
    inputs.localFile = error ? chosenFile : absolute.string();
    const auto name = utf8ToCp932(std::filesystem::path(inputs.localFile).filename().string());
    if (!name) {
        return QT_TRANSLATE_NOOP(
            "rx5", "The name of the XML file contains a character that the device cannot store.");
    }
    // Folder and name count together, in CP932 bytes, where a kanji takes two.
    if (kRemoteFolder.size() + name->size() > kMaxRemotePathLength) {
        return QT_TRANSLATE_NOOP("rx5",
                                 "The name of the XML file is too long (at most 253 characters).");
    }
    if (inputs.localFile.size() > kMaxLocalFileLength) {
        return QT_TRANSLATE_NOOP("rx5",
                                 "The path of the XML file is too long (at most 259 characters).");
    }
    // Set only after the checks above; the empty text returned next means no objection.
    inputs.fileName = *name;
    return {};
}

}  // namespace

std::optional<UpdateInputs> prepareUpdate(const std::string& chosenFile, const EntryTexts& entries,
                                          const PortSettings& ports, Prompter& prompter) {
    UpdateInputs inputs;
    // Shows the message and yields nullopt, so a check can refuse in one return.
    const auto refuse = [&prompter](std::string_view message) {
        prompter.show(std::string(message), PromptIcon::Warning);
        return std::nullopt;
    };
    if (const auto problem = takeOverFile(chosenFile, inputs); !problem.empty()) {
        return refuse(problem);
    }
    // Needs the localFile that takeOverFile() has just filled in.
    if (!CheckXmlFile(inputs.localFile, prompter)) {
        return refuse(QT_TRANSLATE_NOOP("rx5", "XML File Format Error."));
    }

    for (const EntryRule& rule : kEntryRules) {
        // Converted before it is measured, since the limits apply to CP932 bytes: three kanji are
        // nine bytes in UTF-8 but count as six here.
        const auto bytes = utf8ToCp932(entries.*rule.typed);
        if (!bytes) {
            return refuse(rule.notStorable);
        }
        if (bytes->size() > rule.maxLength) {
            return refuse(rule.tooLong);
        }
        // The address is also the FTP transfer's name in the library's status table.
        if (rule.taken == &UpdateInputs::address && bytes->size() > kMaxFtpHostLength) {
            // Only the address meets this second limit, on top of its own maxLength.
            return refuse(QT_TRANSLATE_NOOP(
                "rx5", "The Address is too long for the FTP transfer (at most 63 characters)."));
        }
        inputs.*rule.taken = *bytes;
    }

    inputs.httpPort = ports.httpPort;
    inputs.ftpPort = ports.ftpPort;
    return inputs;
}

}  // namespace rx5::xmlupdate
