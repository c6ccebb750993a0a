#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovftp {

// One entry of a directory listing: its name as the server spells it and its size in bytes.
struct ListEntry {
    std::string name;
    std::uint64_t size = 0;
    bool operator==(const ListEntry&) const = default;
};

// One line of a LIST reply, in Unix form ("-rw-r--r-- 1 user group 1024 Dec 16 05:10 a.xml")
// or DOS form ("12-16-24  05:10AM  1024 a.xml", "<DIR>" for folders, size 0); nullopt for a
// line that names no entry ("total 8", blank lines, an entry whose name is empty, anything else).
std::optional<ListEntry> parseListLine(std::string_view line);

// Every entry of a LIST reply, in the server's order; lines end in CRLF or LF.
std::vector<ListEntry> parseListing(std::string_view listing);

}  // namespace ovftp
