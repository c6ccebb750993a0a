// The batch files rx5ctl reads, any bytes read as a plan of basic settings (set-ip --plan) and as
// a list of hosts (put --hosts, with and without --domain). Rows come in the order of their
// lines; a good plan row names a device once, by its MAC address in the normal form; a host is
// never empty and holds no comment, and a good one is one word, and an address unless host
// names are allowed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "common/address_text.h"
#include "rx5ctl/batch_files.h"

using namespace rx5::ctl;

namespace {

// Line numbers grow and stay within the text's lines.
template <typename Rows>
void checkLineNumbers(const Rows& rows, std::string_view text) {
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    int previous = 0;
    for (const auto& row : rows) {
        if (row.line <= previous || row.line > lines) {
            std::abort();
        }
        previous = row.line;
    }
}

void checkPlan(std::string_view text) {
    const auto rows = parseSettingPlan(text);
    checkLineNumbers(rows, text);
    std::set<std::string> devices;
    for (const PlanRow& row : rows) {
        if (!row.problem.empty()) {
            continue;
        }
        const auto mac = rx5::parseMac(row.mac);
        if (!mac || rx5::formatMac(*mac) != row.mac || !devices.insert(row.mac).second) {
            std::abort();
        }
    }
}

void checkHosts(std::string_view text, bool domain) {
    const auto rows = parseHostList(text, domain);
    checkLineNumbers(rows, text);
    for (const HostRow& row : rows) {
        if (row.host.empty() || row.host.find('#') != std::string::npos) {
            std::abort();
        }
        const bool good = row.problem.empty();
        if (good && (row.host.find_first_of(" \t,") != std::string::npos ||
                     (!domain && !rx5::parseIpv4(row.host)))) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkPlan(text);
    checkHosts(text, false);
    checkHosts(text, true);
    return 0;
}
