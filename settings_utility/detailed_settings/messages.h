#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The message texts of the detailed settings, byte for byte. Several differ from a near twin
// in one character (a full stop, a hyphen, a space); each is used where its own window shows it.
namespace rx5::detailed::text {

// Connection fields of the page and the editor's recipient group.
inline constexpr std::string_view kTooManyInDomain = "Too many characters in Domain";
inline constexpr std::string_view kTooManyInIpAddress = "Too many characters in IP Address";
inline constexpr std::string_view kTooManyInLoginId = "Too many characters in Login ID";
inline constexpr std::string_view kTooManyInPassword = "Too many characters in Password";
inline constexpr std::string_view kPortNumberError = "Port Number Error";
inline constexpr std::string_view kSendingPortNumberError = "Sending Port Number Error";

// The exchange table is full, or a worker finds no slot of its own.
inline constexpr std::string_view kCommunicationMemoryError =
    "Communication Memory Error - Re-start this application.";
// The same, for a restart: without the hyphen.
inline constexpr std::string_view kCommunicationMemoryErrorRestart =
    "Communication Memory Error Re-start this application.";

// Reading a device's settings.
inline constexpr std::string_view kPleaseWait = "Please Wait";
inline constexpr std::string_view kChangesNotFinished =
    "The last changes are not finished processing. Please try again after 20 seconds.";
inline constexpr std::string_view kReadCommunicationError = "Network Details : Communication Error";
inline constexpr std::string_view kReadCommunicationErrorUnknown =
    "Network Details : Communication Error (Return Value Unknown)";
inline constexpr std::string_view kLoginIdCheckError = "Login ID Check Error";
inline constexpr std::string_view kReadLoginInvalid = "Login ID, Password is Invalid.";
inline constexpr std::string_view kDataReceptionError = "Data Reception Error(ip_addr_self)";
inline constexpr std::string_view kReceptionFileCreateError = "Failure to Create Reception File";
inline constexpr std::string_view kReceptionSuccessful = "Reception Successful";
inline constexpr std::string_view kReceptionFileError = "Setting Value Reception File Error";
inline constexpr std::string_view kNoHistoryFile = "No History File Found";

// The editor's question when IP Block is on and this computer is not among the addresses.
inline constexpr std::string_view kIpBlockQuestion =
    "The computer you are using now is not included in the IP Block List, is that OK?";

// Sending the settings and restarting.
inline constexpr std::string_view kSendingFileError = "Setting Value Sending File Error";
inline constexpr std::string_view kSendLoginInvalid = "Login ID, Password is Invalid";
inline constexpr std::string_view kLoginProofError = "Network Settings - Communication Error";
inline constexpr std::string_view kSettingsPostError = "Network Setting - Sending Error";
inline constexpr std::string_view kRestartPostError = "Re-Start - Communication Error";
inline constexpr std::string_view kCommunicationInProgress = "Communication in Progress";
inline constexpr std::string_view kTransferComplete = "Transfer Complete";
inline constexpr std::string_view kSendingFailure = "Sending Failure";
inline constexpr std::string_view kRestartQuestion =
    "To activate the settings it is necessary to restart the communication function.\nDo you "
    "wish to re-start?";
inline constexpr std::string_view kRestartNeeded =
    "To activate the settings it is necessary to restart the communication function.";
inline constexpr std::string_view kRestartTakesAMinute =
    "It may take the RX-5 about 1 minute to restart.";

// "<prefix>(<result text>)", or "<prefix>(Return Value Unknown)" for a code the table lacks.
// The page's read has its own "unknown" text with a space before the bracket.
std::string withResultText(std::string_view prefix, int code);

// A settings request larger than the exchange library takes: refused before anything is sent.
std::string requestTooLarge(std::size_t requestBytes);

}  // namespace rx5::detailed::text
