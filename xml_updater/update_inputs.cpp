#include "xml_updater/update_inputs.h"

#include <filesystem>
#include <string_view>

#include "common/cp932.h"
#include "xml_updater/xml_file_check.h"

namespace rx5::xmlupdate {

namespace {

// A device text in CP932, or the message that refuses it.
struct DeviceText {
    std::optional<std::string> bytes;
    std::string_view problem;
};

DeviceText entryText(const std::string& typed, std::string_view notStorable, std::size_t maxLength,
                     std::string_view tooLong) {
    auto bytes = utf8ToCp932(typed);
    if (!bytes) {
        return {std::nullopt, notStorable};
    }
    if (bytes->size() > maxLength) {
        return {std::nullopt, tooLong};
    }
    return {std::move(bytes), {}};
}

// The file's path and name as the libraries take them, or the message that refuses them.
std::string_view takeOverFile(const std::string& chosenFile, UpdateInputs& inputs) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(chosenFile, error);
    inputs.localFile = error ? chosenFile : absolute.string();
    const auto name = utf8ToCp932(std::filesystem::path(inputs.localFile).filename().string());
    if (!name) {
        return "The name of the XML file contains a character that the device cannot store.";
    }
    if (kRemoteFolder.size() + name->size() > kMaxRemotePathLength) {
        return "The name of the XML file is too long (at most 253 characters).";
    }
    if (inputs.localFile.size() > kMaxLocalFileLength) {
        return "The path of the XML file is too long (at most 259 characters).";
    }
    inputs.fileName = *name;
    return {};
}

}  // namespace

std::optional<UpdateInputs> prepareUpdate(const std::string& chosenFile, const EntryTexts& entries,
                                          const PortSettings& ports, Prompter& prompter) {
    UpdateInputs inputs;
    const auto refuse = [&prompter](std::string_view message) {
        prompter.show(std::string(message), PromptIcon::Warning);
        return std::nullopt;
    };
    if (const auto problem = takeOverFile(chosenFile, inputs); !problem.empty()) {
        return refuse(problem);
    }
    if (!CheckXmlFile(inputs.localFile, prompter)) {
        return refuse("XML File Format Error.");
    }

    auto address =
        entryText(entries.address, "The Address contains a character that cannot be sent.",
                  kMaxAddressLength, "Too many characters in Address.");
    if (!address.bytes) {
        return refuse(address.problem);
    }
    if (address.bytes->size() > kMaxFtpHostLength) {
        return refuse("The Address is too long for the FTP transfer (at most 63 characters).");
    }
    inputs.address = std::move(*address.bytes);

    auto loginId = entryText(entries.loginId,
                             "The Login ID contains a character that the device cannot store.",
                             kMaxLoginLength, "Too many characters in Login ID.");
    if (!loginId.bytes) {
        return refuse(loginId.problem);
    }
    inputs.loginId = std::move(*loginId.bytes);

    auto password = entryText(entries.password,
                              "The Password contains a character that the device cannot store.",
                              kMaxLoginLength, "Too many characters in Password.");
    if (!password.bytes) {
        return refuse(password.problem);
    }
    inputs.password = std::move(*password.bytes);

    inputs.httpPort = ports.httpPort;
    inputs.ftpPort = ports.ftpPort;
    return inputs;
}

}  // namespace rx5::xmlupdate
