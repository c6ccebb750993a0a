#include "settings_utility/discovery/network_initialization.h"

#include <QPointer>

#include "common/cp932.h"
#include "common/message_template.h"
#include "common/translatable_text.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>

namespace rx5::discovery {
namespace {

std::string findCommandError(const CInitSock::SendResult& result) {
    return fillTemplate(kFindCommandErrorPattern,
                        {std::to_string(result.bytesSent), result.errorText});
}

std::string noCardText(const std::string& name) {
    return fillTemplate(kNoCardPattern, {name});
}

std::string cardUnusableText(const std::string& name, const std::string& reason) {
    return fillTemplate(kCardUnusablePattern, {name, reason});
}

QHostAddress hostAddress(const Ipv4Bytes& bytes) {
    return QHostAddress(static_cast<quint32>(bytes[0]) << 24 |
                        static_cast<quint32>(bytes[1]) << 16 | static_cast<quint32>(bytes[2]) << 8 |
                        bytes[3]);
}

}  // namespace

NetworkInitialization::NetworkInitialization(Prompter& prompter, Options options, QObject* parent)
    : QObject(parent), m_prompter(prompter), m_options(std::move(options)) {
    m_searchEndTimer.setSingleShot(true);
    m_searchEndTimer.setInterval(m_options.searchDuration);
    connect(&m_searchEndTimer, &QTimer::timeout, this, &NetworkInitialization::finishSearch);
    m_settingTimer.setSingleShot(true);
    m_settingTimer.setInterval(m_options.settingReplyWait);
    connect(&m_settingTimer, &QTimer::timeout, this, &NetworkInitialization::giveUpSetting);
    m_options.searchRequests = std::clamp(m_options.searchRequests, 1, kMaxSearchRequests);
    m_repeatTimer.setInterval(kSearchRequestSpread / m_options.searchRequests);
    connect(&m_repeatTimer, &QTimer::timeout, this, &NetworkInitialization::repeatSearchRequest);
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
    m_settingTarget.reset();
    const SearchRequest request = searchRequest();
    const auto sent = sendToDestinations(request);
    if (sent.bytesSent != static_cast<long long>(request.size())) {
        m_prompter.show(findCommandError(sent), PromptIcon::Warning);
        releaseSocket();
        m_mode = SearchMode::Idle;
        return;
    }
    m_requestsSent = 1;
    if (m_options.searchRequests > 1) {
        m_repeatTimer.start();
    }
    m_searchEndTimer.start();
    m_resultList.clear();
    emit searchStarted();
}

void NetworkInitialization::repeatSearchRequest() {
    // An empty reply closed the socket: this search receives nothing more.
    if (!m_socket) {
        m_repeatTimer.stop();
        return;
    }
    // A repeat that does not leave is what a lossy network does to it anyway; the first
    // request was sent whole, or the search would not run.
    sendToDestinations(searchRequest());
    if (++m_requestsSent >= m_options.searchRequests) {
        m_repeatTimer.stop();
    }
}

CInitSock::SendResult NetworkInitialization::sendToDestinations(
    std::span<const std::uint8_t> datagram) {
    CInitSock::SendResult result;
    for (const QHostAddress& destination : m_destinations) {
        result = m_socket->sendTo(datagram, destination, m_sendPort);
        if (result.bytesSent != static_cast<long long>(datagram.size())) {
            break;
        }
    }
    return result;
}

bool NetworkInitialization::openSocket() {
    // A setting exchange whose device never answered still holds the receive port; a new
    // exchange takes its place rather than failing to bind.
    releaseSocket();
    // The chosen card is looked up anew each time: its addresses may have changed since.
    m_destinations = {m_options.broadcastAddress};
    if (!m_searchNetwork.empty()) {
        const std::vector<NetworkCard> cards = m_options.networkCards();
        const NetworkCard* card = findCard(cards, m_searchNetwork);
        if (card == nullptr || card->addresses.empty()) {
            m_prompter.show(noCardText(m_searchNetwork), PromptIcon::Warning);
            return false;
        }
        m_destinations.clear();
        for (const CardAddress& address : card->addresses) {
            const QHostAddress broadcast = hostAddress(address.broadcast);
            if (std::find(m_destinations.begin(), m_destinations.end(), broadcast) ==
                m_destinations.end()) {
                m_destinations.push_back(broadcast);
            }
        }
    }
    std::unique_ptr<CInitSock> socket(new (std::nothrow) CInitSock);
    if (!socket) {
        m_prompter.show(QT_TRANSLATE_NOOP("rx5", "Sock Alloc Err!!"), PromptIcon::Warning);
        return false;
    }
    if (!socket->bindToPort(m_receivePort)) {
        socket.reset();
        m_prompter.show(QT_TRANSLATE_NOOP("rx5", "Create Err!!"), PromptIcon::Warning);
        return false;
    }
    if (!m_searchNetwork.empty()) {
        if (const auto failure = socket->bindToCard(m_searchNetwork)) {
            socket.reset();
            m_prompter.show(cardUnusableText(m_searchNetwork, *failure), PromptIcon::Warning);
            return false;
        }
    }
    if (!socket->permitBroadcast()) {
        socket.reset();
        m_prompter.show(QT_TRANSLATE_NOOP("rx5", "Sock Opt Err!!"), PromptIcon::Warning);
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
    setWaitingForSetting(false);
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
        m_prompter.show(QT_TRANSLATE_NOOP("rx5", "Search Failure(Reception Error)"),
                        PromptIcon::Warning);
        return;
    }
    if (!hasSearchReplyHeader(reply.bytes)) {
        showAfterReceiving(QT_TRANSLATE_NOOP("rx5", "Data Header Error"), PromptIcon::Warning);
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
    m_searchEndTimer.stop();
    m_repeatTimer.stop();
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
    m_settingTarget =
        SettingTarget{m_table.selectedIndex(), withSettingEntry(m_table.selected(), entry)};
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
    const bool accepted = m_settingTarget && m_settingTarget->index == m_table.selectedIndex();
    const SettingDatagram datagram =
        settingDatagram(accepted ? m_settingTarget->record : m_table.selected(), m_login);
    const auto sent = sendToDestinations(datagram);
    if (sent.bytesSent != static_cast<long long>(datagram.size())) {
        m_prompter.show(findCommandError(sent), PromptIcon::Warning);
        releaseSocket();
        return SettingStart::Failed;
    }
    m_resultShown = false;
    setWaitingForSetting(true);
    return SettingStart::Sent;
}

void NetworkInitialization::setWaitingForSetting(bool waiting) {
    if (waiting) {
        m_settingTimer.start();
    } else {
        m_settingTimer.stop();
    }
    if (waiting != m_waitingForSetting) {
        m_waitingForSetting = waiting;
        emit settingWaitChanged(waiting);
    }
}

void NetworkInitialization::giveUpSetting() {
    // The port is freed before the message shows, so a search can start as soon as it is read.
    setWaitingForSetting(false);
    releaseSocket();
    m_prompter.show(settingOutcomeText(SettingOutcome::NoAnswer), PromptIcon::Warning);
    emit settingReplyReported(SettingOutcome::NoAnswer);
}

void NetworkInitialization::receiveSettingReply() {
    // A message box keeps serving events, so by the time it is closed this socket may already
    // be gone or replaced; only this exchange's own socket is closed afterwards.
    const QPointer<CInitSock> socket = m_socket.get();
    setWaitingForSetting(false);  // an answer came, whatever it says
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
                if (m_settingTarget) {
                    m_table.at(m_settingTarget->index) = m_settingTarget->record;
                }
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
    const PromptIcon icon =
        outcome == SettingOutcome::Completed ? PromptIcon::Information : PromptIcon::Warning;
    showAfterReceiving(settingOutcomeText(outcome), icon, [this, socket, outcome] {
        if (socket) {
            releaseSocket(socket);
        }
        emit settingReplyReported(outcome);
    });
}

// The socket signals a datagram only once at a time: a message box opened while that signal is
// delivered would leave every later datagram unread. The message is shown once the handler has
// returned, so replies that come while it is open are received as they come.
void NetworkInitialization::showAfterReceiving(std::string text, PromptIcon icon,
                                               std::function<void()> afterwards) {
    QMetaObject::invokeMethod(
        this,
        [this, text = std::move(text), icon, afterwards = std::move(afterwards)] {
            m_prompter.show(text, icon);
            if (afterwards) {
                afterwards();
            }
        },
        Qt::QueuedConnection);
}

const char* settingOutcomeText(SettingOutcome outcome) {
    switch (outcome) {
        case SettingOutcome::Completed:
            return QT_TRANSLATE_NOOP("rx5", "Settings Completed");
        case SettingOutcome::WrongLogin:
            return QT_TRANSLATE_NOOP("rx5", "Settings Failure : Please Check ID and Password");
        case SettingOutcome::Busy:
            return QT_TRANSLATE_NOOP("rx5", "Settings Failure : Communicating");
        case SettingOutcome::ResultError:
            return QT_TRANSLATE_NOOP("rx5", "Settings Result Error");
        case SettingOutcome::HeaderError:
            return QT_TRANSLATE_NOOP("rx5", "Data Header Error");
        case SettingOutcome::EmptyReply:
            return QT_TRANSLATE_NOOP("rx5", "Settings Failure(Reception Size 0)");
        case SettingOutcome::NoAnswer:
            static_assert(kSettingReplyWait == std::chrono::seconds(10), "the text names the wait");
            return QT_TRANSLATE_NOOP("rx5",
                                     "The device did not answer the setting within 10 seconds.");
    }
    return "";
}

}  // namespace rx5::discovery
