/*
 * Checks how control connection bytes become replies, and how a port or a folder is taken from a
 * reply's text. For the reader, readAll plays the part of a connection: it feeds the input piece
 * by piece, collects each completed reply and records why the reader stopped. Every input runs in
 * three chunk sizes against one expected outcome, so the result must not depend on where the bytes
 * were split. The passive and directory cases are plain calls that give a value or nullopt.
 */
#include "ftp_reply.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ovftp;
using Result = ReplyReader::Result;

constexpr std::size_t kLine = ReplyReader::kMaxLine;

// What the reader made of a whole input: the replies it completed, then how it stopped.
struct Outcome {
    std::vector<std::string> replies;  // "code|text" of each
    Result last = Result::NeedBytes;
    bool operator==(const Outcome&) const = default;
    friend void PrintTo(const Outcome& outcome, std::ostream* out) {
        // Cut to 80 characters, because a reply at the line limit would swamp the failure message.
        for (const auto& reply : outcome.replies) {
            *out << "[" << reply.substr(0, 80) << "] ";
        }
        *out << "last " << static_cast<int>(outcome.last);
    }
};

// Feeds the input in chunks of the given size, taking replies whenever the reader has them.
Outcome readAll(const std::string& input, std::size_t chunk) {
    ReplyReader reader;
    Outcome outcome;
    std::size_t at = 0;
    for (;;) {
        FtpReply reply;
        // Ask before feeding: one chunk may complete several replies, so the reader is emptied
        // until it wants bytes. With chunks of 7, the 11 bytes of "220 ready\r\n" go in as 7 and
        // 4; the next call completes the reply, and the one after it returns NeedBytes with the
        // input used up, which ends the loop.
        const Result result = reader.next(reply);
        if (result == Result::Complete) {
            outcome.replies.push_back(std::to_string(reply.code) + "|" + reply.text);
            continue;
        }
        outcome.last = result;
        if (result != Result::NeedBytes || at == input.size()) {
            return outcome;
        }
        reader.append(std::string_view(input).substr(at, chunk));
        // Held at the input's size, since substr throws for a start beyond the end and the loop's
        // exit test compares for equality.
        at = std::min(input.size(), at + chunk);
    }
}

struct ReplyCase {
    const char* name;
    std::string input;
    Outcome expected;
};

class FtpReplyReader : public testing::TestWithParam<ReplyCase> {};

TEST_P(FtpReplyReader, ReadsTheSameInEveryChunking) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        EXPECT_EQ(readAll(GetParam().input, chunk), GetParam().expected) << "chunks of " << chunk;
    }
}

std::string lineOf(std::size_t length) {
    // The length covers the four characters of "200 " but no line end. It must be at least 4, or
    // the unsigned subtraction wraps around.
    return "200 " + std::string(length - 4, 'x');
}

// A multi-line reply of short lines that passes the reply limit before its last line.
std::string endlessReply() {
    std::string reply = "220-welcome\r\n";
    // Each added line is short, so only the size of the whole reply can trip a limit. The closing
    // "220 end" comes too late to save it.
    while (reply.size() <= 2 * ReplyReader::kMaxReply) {
        reply += " more of the banner\r\n";
    }
    return reply + "220 end\r\n";
}

// Every line of a multi-line reply stays in the text, joined by a bare LF; "220-c" repeats the
// code but does not end the reply, "220 d" does. The Binary case passes its length because a plain
// literal would end at the zero byte and lose the CRLF. LineOfTheLimit shows that the line end is
// not counted, even when its CR arrives in a chunk of its own.
INSTANTIATE_TEST_SUITE_P(
    Replies, FtpReplyReader,
    testing::Values(
        ReplyCase{"OneLine", "220 ready\r\n", {{"220|220 ready"}, Result::NeedBytes}},
        ReplyCase{"CodeAlone", "220\r\n", {{"220|220"}, Result::NeedBytes}},
        ReplyCase{"LineFeedOnly", "230 in\n", {{"230|230 in"}, Result::NeedBytes}},
        ReplyCase{"MultiLine",
                  "220-a\r\n b\r\n220-c\r\n220 d\r\n",
                  {{"220|220-a\n b\n220-c\n220 d"}, Result::NeedBytes}},
        ReplyCase{"TwoRepliesAndAPart",
                  "331 pass\r\n230 in\r\n25",
                  {{"331|331 pass", "230|230 in"}, Result::NeedBytes}},
        ReplyCase{"NoCode", "hello\r\n", {{}, Result::Malformed}},
        ReplyCase{"FourDigits", "2200 x\r\n", {{}, Result::Malformed}},
        ReplyCase{"Binary", std::string("\x16\x03\x01\x00\r\n", 6), {{}, Result::Malformed}},
        ReplyCase{"LineOfTheLimit",
                  lineOf(kLine) + "\r\n",
                  {{"200|" + lineOf(kLine)}, Result::NeedBytes}},
        ReplyCase{"LineOverTheLimit", lineOf(kLine + 1) + "\r\n", {{}, Result::LineTooLong}},
        ReplyCase{
            "LineWithoutEnd", "220-" + std::string(2 * kLine, 'x'), {{}, Result::LineTooLong}},
        ReplyCase{"EndlessMultiLine", endlessReply(), {{}, Result::ReplyTooLong}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FtpReplyReader, FailureStaysUntilCleared) {
    ReplyReader reader;
    FtpReply reply;
    reader.append("oops\r\n220 ready\r\n");
    EXPECT_EQ(reader.next(reply), Result::Malformed);
    EXPECT_EQ(reader.next(reply), Result::Malformed);
    // Clearing also drops the good reply still held behind the bad line: after one more reply is
    // added and read, no line is waiting.
    reader.clear();
    reader.append("220 ready\r\n");
    EXPECT_TRUE(reader.lineWaiting());
    EXPECT_EQ(reader.next(reply), Result::Complete);
    EXPECT_EQ(reply.code, 220);
    EXPECT_FALSE(reader.lineWaiting());
}

struct PassiveCase {
    const char* text;
    std::optional<std::uint16_t> port;
};

class FtpPassiveReply : public testing::TestWithParam<PassiveCase> {};

TEST_P(FtpPassiveReply, GivesThePort) {
    EXPECT_EQ(passivePort(GetParam().text), GetParam().port) << GetParam().text;
}

// The port is the fifth number times 256 plus the sixth: 195 * 256 + 80 = 50000. Parentheses are
// optional, but six numbers from 0 to 255 are required. In the last case a search that began
// inside 1127 would find 127,0,0,1,1,2 and wrongly give 258.
INSTANTIATE_TEST_SUITE_P(
    Replies, FtpPassiveReply,
    testing::Values(PassiveCase{"227 Entering Passive Mode (127,0,0,1,195,80).", 50000},
                    PassiveCase{"227 Entering Passive Mode 10,0,0,9,0,21", 21},
                    // The address is never used, whatever it names.
                    PassiveCase{"227 =(203,0,113,7,255,255)", 65535},
                    PassiveCase{"227 (1,2,3,4,5)", std::nullopt},
                    PassiveCase{"227 (127,0,0,1,256,1)", std::nullopt},
                    PassiveCase{"227 (127,0,0,1,1,-1)", std::nullopt},
                    PassiveCase{"227 1127,0,0,1,1,2", std::nullopt}));

struct PathCase {
    const char* text;
    std::optional<std::string> path;
};

class FtpDirectoryReply : public testing::TestWithParam<PathCase> {};

TEST_P(FtpDirectoryReply, GivesTheFolder) {
    EXPECT_EQ(quotedPath(GetParam().text), GetParam().path) << GetParam().text;
}

// A doubled quote inside the path stands for one quote, so only a single one ends it. A path whose
// closing quote is absent gives nullopt, not the part read so far.
INSTANTIATE_TEST_SUITE_P(
    Replies, FtpDirectoryReply,
    testing::Values(PathCase{"257 \"/C:/www\" is the current directory", "/C:/www"},
                    PathCase{"257 \"/a \"\"b\"\"\" here", "/a \"b\""}, PathCase{"257 \"\"", ""},
                    PathCase{"257 \"/open", std::nullopt},
                    PathCase{"257 no quotes", std::nullopt}));

}  // namespace
