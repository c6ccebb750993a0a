/*
 * Reads and writes the preferences under one section prefix, supplying defaults for absent values.
 * Each write is followed by a sync, so a change reaches the store at once and does not wait for
 * exit.
 */
#include "settings_utility/shell/preferences.h"

namespace rx5::shell {
namespace {
constexpr const char* kSection = "MainFrame/";
constexpr const char* kSearchNetwork = "searchNetwork";
}  // namespace

// A stored 2 checks neither item but leaves loginHistory true, since the later assignment decides.
LoginHistoryMarks loginHistoryMarks(int storedHist) {
    LoginHistoryMarks marks;
    marks.onChecked = storedHist == 1;
    marks.loginHistory = storedHist == 1;  // by "ON"
    marks.offChecked = storedHist == 0;
    marks.loginHistory = storedHist != 0;  // by "OFF", updated after "ON"
    return marks;
}

// The fallback covers only an absent value; text that is not a number reads as 0.
int Preferences::read(const char* name, int fallback) {
    return m_store.value(QLatin1String(kSection) + QLatin1String(name), fallback).toInt();
}

void Preferences::write(const char* name, int value) {
    m_store.setValue(QLatin1String(kSection) + QLatin1String(name), value);
    m_store.sync();
}

bool Preferences::loadLoginHistory() {
    // Here -1 stands for "never stored", so a stored -1 is also replaced by 1.
    const int hist = read("hist", -1);
    if (hist == -1) {
        write("hist", 1);
        return true;
    }
    return hist == 1;
}

int Preferences::loadCommunicationTime() {
    const int stored = read("comTime", 3);
    // Only the range is checked: 13 becomes 3, but 4 is kept though no menu level has it.
    return stored < 3 || stored > 12 ? 3 : stored;
}

int Preferences::storedHist() {
    return read("hist", 1);
}

void Preferences::storeHist(int value) {
    write("hist", value);
}

void Preferences::storeCommunicationTime(int seconds) {
    write("comTime", seconds);
}

int Preferences::storedLeft() {
    return read("left", 0);
}

int Preferences::storedTop() {
    return read("top", 0);
}

void Preferences::storeWindowRect(int left, int top, int right, int bottom) {
    write("left", left);
    write("top", top);
    write("right", right);
    write("bottom", bottom);
}

QString Preferences::storedSearchNetwork() {
    return m_store.value(QLatin1String(kSection) + QLatin1String(kSearchNetwork)).toString();
}

void Preferences::storeSearchNetwork(const QString& cardName) {
    m_store.setValue(QLatin1String(kSection) + QLatin1String(kSearchNetwork), cardName);
    m_store.sync();
}

}  // namespace rx5::shell
