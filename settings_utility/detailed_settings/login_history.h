#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The login history: the logins of up to 20 devices that were read successfully, oldest first,
// kept in history.log as five CR LF lines per record (a marker of 20 '#', host, login ID,
// password, port).
namespace rx5::detailed {

struct LoginRecord {
    std::string host;  // as entered: dotted address or domain name
    std::string loginId;
    std::string password;
    std::uint16_t port = 0;
    bool operator==(const LoginRecord&) const = default;
};

class LoginHistory final {
public:
    static constexpr std::size_t kMaxRecords = 20;

    // Reads the records of a history.log text. A marker line within a record abandons it and
    // reading goes on after the marker; a record cut short by the end is dropped; at most 20.
    static LoginHistory parse(std::string_view text);
    // The file's records; nothing when it cannot be read.
    static std::optional<LoginHistory> read(const std::filesystem::path& file);

    // Drops a record of the same host (exact text) and, when 20 remain, the oldest; then
    // appends this one.
    void add(LoginRecord record);

    std::string serialize() const;
    // Replaces the file with all records. False when it cannot be written.
    bool write(const std::filesystem::path& file) const;

    const std::vector<LoginRecord>& records() const { return m_records; }
    // The hosts newest first, as the "History" list shows them.
    std::vector<std::string> hostsNewestFirst() const;
    // The record behind entry n of that list (0 = newest).
    const LoginRecord& newestFirst(std::size_t n) const;

private:
    std::vector<LoginRecord> m_records;
};

}  // namespace rx5::detailed
