#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/translatable_text.h"

// The message texts of the detailed settings, byte for byte. Several differ from a near twin
// in one character (a full stop, a hyphen, a space); each is used where its own window shows it.
namespace rx5::detailed::text {

// Connection fields of the page and the editor's recipient group.
inline constexpr std::string_view kTooManyInDomain =
    QT_TRANSLATE_NOOP("rx5", "Too many characters in Domain");
inline constexpr std::string_view kTooManyInIpAddress =
    QT_TRANSLATE_NOOP("rx5", "Too many characters in IP Address");
inline constexpr std::string_view kTooManyInLoginId =
    QT_TRANSLATE_NOOP("rx5", "Too many characters in Login ID");
inline constexpr std::string_view kTooManyInPassword =
    QT_TRANSLATE_NOOP("rx5", "Too many characters in Password");
inline constexpr std::string_view kPortNumberError = QT_TRANSLATE_NOOP("rx5", "Port Number Error");
inline constexpr std::string_view kSendingPortNumberError =
    QT_TRANSLATE_NOOP("rx5", "Sending Port Number Error");

// The exchange table is full, or a worker finds no slot of its own.
inline constexpr std::string_view kCommunicationMemoryError =
    QT_TRANSLATE_NOOP("rx5", "Communication Memory Error - Re-start this application.");
// The same, for a restart: without the hyphen.
inline constexpr std::string_view kCommunicationMemoryErrorRestart =
    QT_TRANSLATE_NOOP("rx5", "Communication Memory Error Re-start this application.");

// Reading a device's settings.
inline constexpr std::string_view kPleaseWait = QT_TRANSLATE_NOOP("rx5", "Please Wait");
inline constexpr std::string_view kChangesNotFinished = QT_TRANSLATE_NOOP(
    "rx5", "The last changes are not finished processing. Please try again after 20 seconds.");
inline constexpr std::string_view kReadCommunicationError =
    QT_TRANSLATE_NOOP("rx5", "Network Details : Communication Error");
inline constexpr std::string_view kReadCommunicationErrorUnknown =
    QT_TRANSLATE_NOOP("rx5", "Network Details : Communication Error (Return Value Unknown)");
inline constexpr std::string_view kLoginIdCheckError =
    QT_TRANSLATE_NOOP("rx5", "Login ID Check Error");
inline constexpr std::string_view kReadLoginInvalid =
    QT_TRANSLATE_NOOP("rx5", "Login ID, Password is Invalid.");
inline constexpr std::string_view kDataReceptionError =
    QT_TRANSLATE_NOOP("rx5", "Data Reception Error(ip_addr_self)");
inline constexpr std::string_view kReceptionFileCreateError =
    QT_TRANSLATE_NOOP("rx5", "Failure to Create Reception File");
inline constexpr std::string_view kReceptionSuccessful =
    QT_TRANSLATE_NOOP("rx5", "Reception Successful");
inline constexpr std::string_view kReceptionFileError =
    QT_TRANSLATE_NOOP("rx5", "Setting Value Reception File Error");
inline constexpr std::string_view kNoHistoryFile =
    QT_TRANSLATE_NOOP("rx5", "No History File Found");

// The editor's question when IP Block is on and this computer is not among the addresses.
inline constexpr std::string_view kIpBlockQuestion = QT_TRANSLATE_NOOP(
    "rx5", "The computer you are using now is not included in the IP Block List, is that OK?");

// Sending the settings and restarting.
inline constexpr std::string_view kSendingFileError =
    QT_TRANSLATE_NOOP("rx5", "Setting Value Sending File Error");
inline constexpr std::string_view kSendLoginInvalid =
    QT_TRANSLATE_NOOP("rx5", "Login ID, Password is Invalid");
inline constexpr std::string_view kLoginProofError =
    QT_TRANSLATE_NOOP("rx5", "Network Settings - Communication Error");
inline constexpr std::string_view kSettingsPostError =
    QT_TRANSLATE_NOOP("rx5", "Network Setting - Sending Error");
inline constexpr std::string_view kRestartPostError =
    QT_TRANSLATE_NOOP("rx5", "Re-Start - Communication Error");
inline constexpr std::string_view kCommunicationInProgress =
    QT_TRANSLATE_NOOP("rx5", "Communication in Progress");
inline constexpr std::string_view kTransferComplete = QT_TRANSLATE_NOOP("rx5", "Transfer Complete");
inline constexpr std::string_view kSendingFailure = QT_TRANSLATE_NOOP("rx5", "Sending Failure");
inline constexpr std::string_view kRestartQuestion = QT_TRANSLATE_NOOP(
    "rx5",
    "To activate the settings it is necessary to restart the communication function.\nDo you "
    "wish to re-start?");
inline constexpr std::string_view kRestartNeeded = QT_TRANSLATE_NOOP(
    "rx5", "To activate the settings it is necessary to restart the communication function.");
inline constexpr std::string_view kRestartTakesAMinute =
    QT_TRANSLATE_NOOP("rx5", "It may take the RX-5 about 1 minute to restart.");

// The editor's messages with values in them (common/message_template.h).
// A text field's value has characters the device's parameter text cannot carry: the characters
// ("Space < >" or "< >") and the field's name.
inline constexpr std::string_view kCannotInputPattern =
    QT_TRANSLATE_NOOP("rx5", "The character(s) below cannot be input.\n%1\n (%2)");
inline constexpr std::string_view kSpaceAndBrackets = QT_TRANSLATE_NOOP("rx5", "Space < >");
inline constexpr std::string_view kBrackets = "< >";
// A text field's value has a character without a CP932 form: the field's name.
inline constexpr std::string_view kNotStorablePattern =
    QT_TRANSLATE_NOOP("rx5", "The %1 contains a character that the device cannot store.");
// The request's size and the most the device takes, in bytes.
inline constexpr std::string_view kRequestTooLargePattern =
    QT_TRANSLATE_NOOP("rx5",
                      "The settings are too large to send: the request would be %1 bytes, and "
                      "at most %2 bytes can be sent to the device.");
inline constexpr std::array<std::string_view, 3> kMessagePatterns = {
    kCannotInputPattern, kNotStorablePattern, kRequestTooLargePattern};

// "<prefix>(<result text>)", or "<prefix>(Return Value Unknown)" for a code the table lacks.
// The page's read has its own "unknown" text with a space before the bracket.
std::string withResultText(std::string_view prefix, int code);

// A settings request larger than the exchange library takes: refused before anything is sent.
std::string requestTooLarge(std::size_t requestBytes);

}  // namespace rx5::detailed::text
