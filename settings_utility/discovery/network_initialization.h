#pragma once

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/prompter.h"
#include "common/translatable_text.h"
#include "settings_utility/discovery/address_check.h"
#include "settings_utility/discovery/datagrams.h"
#include "settings_utility/discovery/device_table.h"
#include "settings_utility/discovery/init_sock.h"
#include "settings_utility/discovery/network_cards.h"
#include "settings_utility/discovery/result_list_model.h"

namespace rx5::discovery {

// SearchMode: what the search page's socket is used for, which decides what a datagram means.
enum class SearchMode { Idle = 0, Searching = 1, Setting = 2 };

// How the first reply to a setting was reported.
enum class SettingOutcome {
    Completed,    // result 0x00
    WrongLogin,   // result 0xFF
    Busy,         // result 0xFE
    ResultError,  // any other result
    HeaderError,  // not a setting reply
    EmptyReply,   // a datagram of length 0
    NoAnswer,     // nothing came back within the setting's time limit
};

// The message that reports an outcome, as the page shows it.
const char* settingOutcomeText(SettingOutcome outcome);

// The page's messages with values in them (common/message_template.h).
// A search or a setting could not be sent: what the send returned and the system's error text.
inline constexpr std::string_view kFindCommandErrorPattern =
    QT_TRANSLATE_NOOP("rx5", "Find Command Err rtn = %1, pszError = %2");
// The network card chosen for the search: its name; and why it cannot be used.
inline constexpr std::string_view kNoCardPattern =
    QT_TRANSLATE_NOOP("rx5", "No network card \"%1\" is up with an IPv4 address.");
inline constexpr std::string_view kCardUnusablePattern =
    QT_TRANSLATE_NOOP("rx5", "The network card \"%1\" cannot be used: %2");
inline constexpr std::array<std::string_view, 3> kMessagePatterns = {
    kFindCommandErrorPattern, kNoCardPattern, kCardUnusablePattern};

enum class SettingStart {
    Refused,  // a search is collecting and holds the receive port
    Failed,   // the socket could not be made ready or the datagram was not sent; reported
    Sent,     // waiting for the device's reply
};

inline constexpr std::chrono::milliseconds kSearchDuration{5000};
// A search may send its request more than once, spread over its first second, so that one lost
// datagram does not lose a device; repeated replies are dropped as usual.
inline constexpr int kMaxSearchRequests = 10;
inline constexpr std::chrono::milliseconds kSearchRequestSpread{1000};
// How long a setting waits for the device's answer before the user is told it did not come.
inline constexpr std::chrono::seconds kSettingReplyWait{10};

// The logic of the "Network Initialization" page without its widgets: the search for devices,
// the device table and result list, and the basic setting of one device. Everything runs on
// the user-interface thread; messages go through the prompter.
class NetworkInitialization final : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The devices are reached by broadcast; users with several networks choose the address.
        QHostAddress broadcastAddress{QHostAddress::Broadcast};
        std::chrono::milliseconds searchDuration = kSearchDuration;
        std::chrono::milliseconds settingReplyWait = kSettingReplyWait;
        // How many search requests each search sends (1 to kMaxSearchRequests).
        int searchRequests = 1;
        // The cards a search can be sent out of.
        NetworkCardSource networkCards = systemNetworkCards;
    };

    NetworkInitialization(Prompter& prompter, Options options, QObject* parent = nullptr);
    ~NetworkInitialization() override;

    std::uint16_t sendPort() const { return m_sendPort; }
    std::uint16_t receivePort() const { return m_receivePort; }
    void setSendPort(std::uint16_t port) { m_sendPort = port; }
    void setReceivePort(std::uint16_t port) { m_receivePort = port; }

    // The card the search and the setting go out of, to its directed broadcast address; empty
    // for all networks (the broadcast address of the options, from no card in particular).
    // Takes effect at the next search or setting.
    void setSearchNetwork(std::string cardName) { m_searchNetwork = std::move(cardName); }
    const std::string& searchNetwork() const { return m_searchNetwork; }
    std::vector<NetworkCard> networkCards() const { return m_options.networkCards(); }

    SearchMode mode() const { return m_mode; }
    const DeviceTable& table() const { return m_table; }
    ResultListModel& resultList() { return m_resultList; }
    const LoginBuffers& loginBuffers() const { return m_login; }

    // Sends the search request and collects replies until the search time has passed.
    // Refused while a search is collecting.
    void startSearch();

    // Makes the device whose MAC text is shown in a row of the result list the selected one.
    // False when no entry of the table has that MAC text.
    bool selectByMacText(std::string_view macText);

    // The "Send" of the "Network Settings" dialog for the selected device: runs the checks and,
    // when they pass, keeps the new address, mask and login (typed as UTF-8, kept as the
    // device's CP932 bytes) for the setting. The device table takes the new address and mask
    // only when the device reports the setting completed, so an address that was never set
    // neither blocks another device nor lets two devices share one. Returns the failed check's
    // message (already shown) or nothing.
    std::optional<std::string_view> acceptSettingEntry(const SettingEntry& entry,
                                                       std::string_view loginIdUtf8,
                                                       std::string_view passwordUtf8);

    // Broadcasts the setting datagram for the selected device and waits for its first reply,
    // at most the setting's time limit; then the user is told that the device did not answer
    // and the receive port is free again. Refused while a search is collecting, since both
    // need the receive port.
    SettingStart startSetting();

signals:
    void searchStarted();
    void deviceFound(int tableIndex);
    void searchFinished();
    void settingReplyReported(rx5::discovery::SettingOutcome outcome);
    // A setting starts or stops waiting for the device's answer.
    void settingWaitChanged(bool waiting);

private:
    void onDatagramReady();
    void receiveSearchReply();
    void receiveSettingReply();
    void finishSearch();
    void giveUpSetting();
    // Starts or stops the wait for a setting's answer (its time limit with it).
    void setWaitingForSetting(bool waiting);
    void repeatSearchRequest();
    // Opens the socket for an exchange, on the chosen card when there is one, and finds where
    // its datagrams go. False when that failed (reported).
    bool openSocket();
    // Sends `datagram` to every destination of the exchange; the result of the first send that
    // was not whole, else of the last one.
    CInitSock::SendResult sendToDestinations(std::span<const std::uint8_t> datagram);
    // Closes the page's socket; with `expected`, only if it is still that socket.
    void releaseSocket(const CInitSock* expected = nullptr);
    void showAfterReceiving(std::string text, PromptIcon icon,
                            std::function<void()> afterwards = {});

    Prompter& m_prompter;
    Options m_options;
    std::uint16_t m_sendPort = kDefaultSendPort;
    std::uint16_t m_receivePort = kDefaultReceivePort;
    SearchMode m_mode = SearchMode::Idle;
    DeviceTable m_table;
    ResultListModel m_resultList;
    LoginBuffers m_login;
    // The selected device's record with the accepted address and mask: what the setting sends,
    // and what the table takes at that index once the device has completed it.
    struct SettingTarget {
        int index = 0;
        DeviceInfo record;
    };
    std::optional<SettingTarget> m_settingTarget;
    bool m_resultShown = false;
    QTimer m_searchEndTimer;  // ends the search when its duration has passed (id 1001)
    QTimer m_settingTimer;    // the end of the wait for a setting's reply
    bool m_waitingForSetting = false;
    QTimer m_repeatTimer;  // the search's further requests
    int m_requestsSent = 0;
    std::string m_searchNetwork;
    std::vector<QHostAddress> m_destinations;  // of the exchange under way

    std::unique_ptr<CInitSock> m_socket;
    // A socket released while its own receive handler is still running (a message box keeps
    // serving events) is kept here until that handler has returned.
    std::vector<std::unique_ptr<CInitSock>> m_releasedSockets;
    int m_receiveDepth = 0;
};

}  // namespace rx5::discovery
