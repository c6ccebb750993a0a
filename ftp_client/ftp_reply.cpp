/*
 * Assembles server replies from bytes that arrive in arbitrary portions, and extracts the port or
 * path some replies carry. The caller appends bytes and calls next() until it asks for more; a
 * reply may span several calls, its state staying in the reader. After a malformed or oversized
 * reply, next() repeats that failure until clear().
 */
#include "ftp_reply.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace ovftp {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void ReplyReader::append(std::string_view bytes) {
    // What was taken already goes first, so the buffer holds one partial line at most.
    m_input.erase(0, m_begin);
    m_begin = 0;
    m_input.append(bytes);
}

std::optional<std::string_view> ReplyReader::takeLine() {
    // m_scanned counts the bytes after m_begin already searched in vain, so a line arriving in
    // small portions is not searched from its start each time.
    const std::size_t end = m_input.find('\n', m_begin + m_scanned);
    if (end == std::string::npos) {
        m_scanned = m_input.size() - m_begin;
        return std::nullopt;
    }
    std::string_view line(m_input.data() + m_begin, end - m_begin);
    m_begin = end + 1;
    m_scanned = 0;
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    // The view points into m_input and is valid only until the next append().
    return line;
}

bool ReplyReader::lineWaiting() const {
    return m_input.find('\n', m_begin + m_scanned) != std::string::npos;
}

ReplyReader::Result ReplyReader::startReply(std::string_view line) {
    const bool hasCode = line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, isDigit);
    if (!hasCode || (line.size() > 3 && line[3] != ' ' && line[3] != '-')) {
        return Result::Malformed;
    }
    m_reply.code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    m_reply.text.assign(line);
    m_code.assign(line.substr(0, 3));
    // A '-' after the code opens a reply of several lines; "220 Ready" or a bare "220" is complete
    // at once.
    m_inReply = line.size() > 3 && line[3] == '-';
    return Result::Complete;
}

ReplyReader::Result ReplyReader::next(FtpReply& reply) {
    while (!m_failed) {
        const auto line = takeLine();
        if (!line) {
            // A line of kMaxLine bytes may still wait for the LF after its CR.
            if (m_scanned > kMaxLine + 1) {
                m_failed = true;
                m_failure = Result::LineTooLong;
                break;
            }
            return Result::NeedBytes;
        }
        Result result = Result::Complete;
        if (line->size() > kMaxLine) {
            result = Result::LineTooLong;
        } else if (!m_inReply) {
            result = startReply(*line);
        } else if (m_reply.text.size() + 1 + line->size() > kMaxReply) {
            result = Result::ReplyTooLong;
        } else {
            // After "220-Hello", the lines "220-more" and " 220 x" continue the reply, and "220
            // Ready" ends it.
            m_reply.text += '\n';
            m_reply.text += *line;
            // The last line repeats the code followed by a space (or nothing).
            m_inReply = !(line->substr(0, 3) == m_code && (line->size() == 3 || (*line)[3] == ' '));
        }
        if (result != Result::Complete) {
            m_failed = true;
            m_failure = result;
            break;
        }
        if (!m_inReply) {
            // The caller's reply is written only here, so it stays untouched while bytes are
            // missing or after a failure.
            reply = std::move(m_reply);
            m_reply = {};
            return Result::Complete;
        }
    }
    return m_failure;
}

void ReplyReader::clear() {
    *this = ReplyReader();
}

std::optional<std::uint16_t> passivePort(std::string_view text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        // Starting inside a number would read "1192,..." as "192,...", so a digit after a digit is
        // no start.
        if (start > 0 && isDigit(text[start - 1])) {
            continue;
        }
        std::array<unsigned, 6> numbers{};
        const char* cursor = text.data() + start;
        const char* end = text.data() + text.size();
        std::size_t parsed = 0;
        for (; parsed < numbers.size(); ++parsed) {
            const auto [next, error] = std::from_chars(cursor, end, numbers[parsed]);
            if (error != std::errc() || numbers[parsed] > 255) {
                break;
            }
            cursor = next;
            if (parsed + 1 < numbers.size()) {
                if (cursor == end || *cursor != ',') {
                    break;
                }
                ++cursor;
            }
        }
        if (parsed == numbers.size()) {
            // "(10,0,0,5,19,137)" gives 19 * 256 + 137 = 5001. The first four numbers only confirm
            // the form and are not returned.
            return static_cast<std::uint16_t>(numbers[4] << 8 | numbers[5]);
        }
    }
    return std::nullopt;
}

std::optional<std::string> quotedPath(std::string_view text) {
    const std::size_t open = text.find('"');
    if (open == std::string_view::npos) {
        return std::nullopt;
    }
    std::string path;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            path += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            // A doubled quote stands for one, so `"/a""b"` gives /a"b.
            path += '"';
            ++i;
        } else {
            return path;
        }
    }
    // Without a closing quote the path may be cut short, so none is returned; an empty pair of
    // quotes does give an empty path.
    return std::nullopt;
}

}  // namespace ovftp
