/*
 * Keeps login records in memory, oldest first, and turns them into the history text and back. read
 * loads a file and hands its bytes to parse; write replaces the file with what serialize builds.
 * Changes made by add stay in memory until write is called.
 */
#include "settings_utility/detailed_settings/login_history.h"

#include <algorithm>
#include <array>

#include "settings_utility/detailed_settings/field_text.h"
#include "settings_utility/detailed_settings/parameter_set.h"
#include "settings_utility/detailed_settings/settings_files.h"

namespace rx5::detailed {
namespace {

constexpr std::string_view kMarker = "####################";

// "%d" of the port line, kept as its low 16 bits; a text that is no number gives 0.
std::uint16_t portOfLine(std::string_view text) {
    // The cast wraps instead of rejecting: "65616" gives 80 (65616 - 65536) and "-1" gives 65535.
    return static_cast<std::uint16_t>(scanDecimal(text).value_or(0));
}

}  // namespace

LoginHistory LoginHistory::parse(std::string_view text) {
    LoginHistory history;
    const std::vector<TextLine> lines = splitLines(text);
    std::size_t i = 0;
    // The limit is tested before each record, so a longer text keeps its first 20 records.
    while (i < lines.size() && history.m_records.size() < kMaxRecords) {
        if (lines[i].text == kMarker) {
            ++i;
            continue;
        }
        // Host, login ID, password and port; a marker among them abandons the record.
        std::array<std::string_view, 4> fields{};
        std::size_t taken = 0;
        // The current line is no marker here, so at least one line is consumed and the outer loop
        // moves on. Stopping at a marker leaves it for that loop to skip.
        while (taken < fields.size() && i < lines.size() && lines[i].text != kMarker) {
            fields[taken++] = lines[i++].text;
        }
        if (taken == fields.size()) {
            history.m_records.push_back({std::string(fields[0]), std::string(fields[1]),
                                         std::string(fields[2]), portOfLine(fields[3])});
        }
    }
    return history;
}

std::optional<LoginHistory> LoginHistory::read(const std::filesystem::path& file) {
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    return parse(*bytes);
}

void LoginHistory::add(LoginRecord record) {
    std::erase_if(m_records, [&](const LoginRecord& r) { return r.host == record.host; });
    // Removing the same host first matters: with 20 records, adding a known host leaves 19 and
    // drops no other device. For a new host, 20 - 20 + 1 = 1 record goes from the front.
    if (m_records.size() >= kMaxRecords) {
        m_records.erase(
            m_records.begin(),
            m_records.begin() + static_cast<std::ptrdiff_t>(m_records.size() - kMaxRecords + 1));
    }
    m_records.push_back(std::move(record));
}

std::string LoginHistory::serialize() const {
    std::string text;
    for (const LoginRecord& record : m_records) {
        for (std::string_view line :
             {kMarker, std::string_view(record.host), std::string_view(record.loginId),
              std::string_view(record.password)}) {
            text += line;
            text += "\r\n";
        }
        text += std::to_string(record.port) + "\r\n";
    }
    return text;
}

bool LoginHistory::write(const std::filesystem::path& file) const {
    return replaceFile(file, serialize());
}

std::vector<std::string> LoginHistory::hostsNewestFirst() const {
    std::vector<std::string> hosts;
    hosts.reserve(m_records.size());
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        hosts.push_back(it->host);
    }
    return hosts;
}

const LoginRecord& LoginHistory::newestFirst(std::size_t n) const {
    // An `n` past the end wraps the unsigned index to a huge number, so at() throws
    // std::out_of_range; the same happens on an empty history.
    return m_records.at(m_records.size() - 1 - n);
}

}  // namespace rx5::detailed
