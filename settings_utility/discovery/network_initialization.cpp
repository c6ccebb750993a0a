#include "settings_utility/discovery/network_initialization.h"

#include "common/cp932.h"

#include <array>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

namespace rx5::discovery {
namespace {

std::string findCommandError(const CInitSock::SendResult& result) {
    char text[640];
    std::snprintf(text, sizeof text, "Find Command Err rtn = %lld, pszError = %s", result.bytesSent,
                  result.errorText.c_str());
    return text;
}

}  // namespace

NetworkInitialization::NetworkInitialization(Prompter& prompter, Options options, QObject* parent)
    : QObject(parent), m_prompter(prompter), m_options(std::move(options)) {
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(m_options.searchDuration);
    connect(&m_searchTimer, &QTimer::timeout, this, &NetworkInitialization::finishSearch);
    m_settingTimer.setSingleShot(true);
    m_settingTimer.setInterval(m_options.settingReplyWait);
    connect(&m_settingTimer, &QTimer::timeout, this, &NetworkInitialization::giveUpSetting);
}

NetworkInitialization::~NetworkInitialization() = default;

void NetworkInitialization::startSearch() {
    if (m_mode == SearchMode::Searching) {
        return;
    }
    m_mode = SearchMode::Searching;
    if (!openSocket()) {
        m_mode = SearchMode::Idle;
        return;
    }
    m_table.clear();
    const SearchRequest request = searchRequest();
    const auto sent = m_socket->sendTo(request, m_options.broadcastAddress, m_sendPort);
    if (sent.bytesSent != static_cast<long long>(request.size())) {
        m_prompter.show(findCommandError(sent), PromptIcon::Warning);
        releaseSocket();
        m_mode = SearchMode::Idle;
        return;
    }
    m_searchTimer.start();
    m_resultList.clear();
    emit searchStarted();
}

bool NetworkInitialization::openSocket() {
    // A setting exchange whose device never answered still holds the receive port; a new
    // exchange takes its place rather than failing to bind.
    releaseSocket();
    std::unique_ptr<CInitSock> socket(new (std::nothrow) CInitSock);
    if (!socket) {
        m_prompter.show("Sock Alloc Err!!", PromptIcon::Warning);
        return false;
    }
    if (!socket->open(m_receivePort)) {
        socket.reset();
        m_prompter.show("Create Err!!", PromptIcon::Warning);
        return false;
    }
    if (!socket->permitBroadcast()) {
        socket.reset();
        m_prompter.show("Sock Opt Err!!", PromptIcon::Warning);
        return false;
    }
    connect(socket.get(), &QUdpSocket::readyRead, this, &NetworkInitialization::onDatagramReady);
    m_socket = std::move(socket);
    return true;
}

void NetworkInitialization::releaseSocket(const CInitSock* expected) {
    if (!m_socket || (expected && m_socket.get() != expected)) {
        return;
    }
    m_settingTimer.stop();
    m_socket->disconnect(this);
    m_socket->close();
    if (m_receiveDepth > 0) {
        m_releasedSockets.push_back(std::move(m_socket));
    }
    m_socket.reset();
}

void NetworkInitialization::onDatagramReady() {
    if (!m_socket) {
        return;
    }
    ++m_receiveDepth;
    switch (m_mode) {
        case SearchMode::Searching:
            receiveSearchReply();
            break;
        case SearchMode::Setting:
            receiveSettingReply();
            break;
        case SearchMode::Idle:
            break;
    }
    // The socket whose signal is being delivered must outlive this call: sockets released
    // while a handler ran are deleted once the event loop has the control back.
    if (--m_receiveDepth == 0) {
        for (auto& socket : m_releasedSockets) {
            socket->setParent(this);
            socket.release()->deleteLater();
        }
        m_releasedSockets.clear();
    }
}

void NetworkInitialization::receiveSearchReply() {
    DeviceInfo reply;  // zero-filled: a failed read leaves a buffer that fails the header test
    const qint64 length =
        m_socket->readDatagram(reinterpret_cast<char*>(reply.bytes.data()), kDeviceInfoSize);
    if (length == 0) {
        releaseSocket();
        m_prompter.show("Search Failure(Reception Error)", PromptIcon::Warning);
        return;
    }
    if (!hasSearchReplyHeader(reply.bytes)) {
        m_prompter.show("Data Header Error", PromptIcon::Warning);
        return;
    }
    // A full table drops further devices without a message; the search ends at its timer.
    if (m_table.isRepeat(reply) || !m_table.add(reply)) {
        return;
    }
    m_resultList.insertAtTop(reply);
    emit deviceFound(m_table.count() - 1);
}

void NetworkInitialization::finishSearch() {
    releaseSocket();
    m_searchTimer.stop();
    m_mode = SearchMode::Idle;
    m_table.sortByKey();
    m_resultList.clear();
    for (int index = 0; index < m_table.count(); ++index) {
        m_resultList.insertAtTop(m_table.at(index));
    }
    emit searchFinished();
}

bool NetworkInitialization::selectByMacText(std::string_view macText) {
    const auto index = m_table.findByMacText(macText, m_resultList.rowCount());
    if (!index) {
        return false;
    }
    m_table.select(*index);
    return true;
}

std::optional<std::string_view> NetworkInitialization::acceptSettingEntry(
    const SettingEntry& entry, std::string_view loginIdUtf8, std::string_view passwordUtf8) {
    auto failure = checkSettingEntry(entry, m_table);
    // A character without a CP932 form is refused, never replaced: a replaced password would
    // lock the user out of the device.
    const auto loginId = utf8ToCp932(loginIdUtf8);
    const auto password = utf8ToCp932(passwordUtf8);
    if (!failure && !loginId) {
        failure = kLoginIdNotStorable;
    } else if (!failure && !password) {
        failure = kPasswordNotStorable;
    }
    if (failure) {
        m_prompter.show(std::string(*failure), PromptIcon::Warning);
        return failure;
    }
    applySettingEntry(entry, m_table);
    m_login.fill(*loginId, *password);
    return std::nullopt;
}

SettingStart NetworkInitialization::startSetting() {
    if (m_mode == SearchMode::Searching) {
        return SettingStart::Refused;
    }
    m_mode = SearchMode::Setting;
    if (!openSocket()) {
        return SettingStart::Failed;
    }
    const SettingDatagram datagram = settingDatagram(m_table.selected(), m_login);
    const auto sent = m_socket->sendTo(datagram, m_options.broadcastAddress, m_sendPort);
    if (sent.bytesSent != static_cast<long long>(datagram.size())) {
        m_prompter.show(findCommandError(sent), PromptIcon::Warning);
        releaseSocket();
        return SettingStart::Failed;
    }
    m_resultShown = false;
    m_settingTimer.start();
    return SettingStart::Sent;
}

void NetworkInitialization::giveUpSetting() {
    // The port is freed before the message shows, so a search can start as soon as it is read.
    releaseSocket();
    m_prompter.show(settingOutcomeText(SettingOutcome::NoAnswer), PromptIcon::Warning);
    emit settingReplyReported(SettingOutcome::NoAnswer);
}

void NetworkInitialization::receiveSettingReply() {
    // A message box keeps serving events, so by the time it is closed this socket may already
    // be gone or replaced; only this exchange's own socket is closed afterwards.
    const CInitSock* socket = m_socket.get();
    m_settingTimer.stop();  // an answer came, whatever it says
    std::array<std::uint8_t, kSettingReplySize> reply{};
    const qint64 length =
        m_socket->readDatagram(reinterpret_cast<char*>(reply.data()), kSettingReplySize);
    SettingOutcome outcome = SettingOutcome::ResultError;
    if (length == 0) {
        outcome = SettingOutcome::EmptyReply;
    } else if (!hasSettingReplyHeader(reply)) {
        outcome = SettingOutcome::HeaderError;
    } else if (m_resultShown) {
        releaseSocket(socket);  // only the first reply of an exchange is reported
        return;
    } else {
        m_resultShown = true;
        switch (reply[kSettingResultOffset]) {
            case kSettingDone:
                outcome = SettingOutcome::Completed;
                break;
            case kSettingWrongLogin:
                outcome = SettingOutcome::WrongLogin;
                break;
            case kSettingBusy:
                outcome = SettingOutcome::Busy;
                break;
            default:
                break;
        }
    }
    m_prompter.show(settingOutcomeText(outcome), outcome == SettingOutcome::Completed
                                                     ? PromptIcon::Information
                                                     : PromptIcon::Warning);
    releaseSocket(socket);
    emit settingReplyReported(outcome);
}

const char* settingOutcomeText(SettingOutcome outcome) {
    switch (outcome) {
        case SettingOutcome::Completed:
            return "Settings Completed";
        case SettingOutcome::WrongLogin:
            return "Settings Failure : Please Check ID and Password";
        case SettingOutcome::Busy:
            return "Settings Failure : Communicating";
        case SettingOutcome::ResultError:
            return "Settings Result Error";
        case SettingOutcome::HeaderError:
            return "Data Header Error";
        case SettingOutcome::EmptyReply:
            return "Settings Failure(Reception Size 0)";
        case SettingOutcome::NoAnswer:
            static_assert(kSettingReplyWait == std::chrono::seconds(10), "the text names the wait");
            return "The device did not answer the setting within 10 seconds.";
    }
    return "";
}

}  // namespace rx5::discovery
