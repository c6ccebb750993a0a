#pragma once

#include <QSettings>

namespace rx5::shell {

// The communication time levels of the "Communication Time Setting" menu, in seconds.
inline constexpr int kCommunicationTimes[] = {3, 5, 8, 10, 12};

// What the pages read from the shell: the HTTP time limit and whether histories are kept.
struct SessionSettings {
    int communicationTime = 3;
    bool loginHistory = true;
};

// The check marks of "Login History" and the flag their update leaves behind: "ON" is updated
// first and sets the flag from (hist == 1), then "OFF" sets it from (hist != 0).
struct LoginHistoryMarks {
    bool onChecked = false;
    bool offChecked = false;
    bool loginHistory = true;
    bool operator==(const LoginHistoryMarks&) const = default;
};
LoginHistoryMarks loginHistoryMarks(int storedHist);

// The program's stored preferences: section "MainFrame" of the per-user store
// "ORVANE CORPORATION" / "RX5Uty", every value a 32-bit integer but the search network's name.
class Preferences final {
public:
    explicit Preferences(QSettings& store) : m_store(store) {}

    // The login history flag at start-up; writes hist = 1 when it was never stored.
    bool loadLoginHistory();
    // The communication time at start-up: 3 when absent or outside 3-12.
    int loadCommunicationTime();
    // hist as the menu reads it, 1 when absent.
    int storedHist();

    void storeHist(int value);
    void storeCommunicationTime(int seconds);
    int storedLeft();
    int storedTop();
    void storeWindowRect(int left, int top, int right, int bottom);
    // The card searches go out of ("searchNetwork", a text); empty for all networks.
    QString storedSearchNetwork();
    void storeSearchNetwork(const QString& cardName);

private:
    int read(const char* name, int fallback);
    void write(const char* name, int value);

    QSettings& m_store;
};

}  // namespace rx5::shell
