// The control connection's replies as the FTP session reads them: the server's bytes in chunks
// of any size, cut into replies, each reply's text given to the 227 and 257 readers. The same
// bytes read in one piece must give the same replies: the chunking of the stream never changes
// what is read.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ftp_client/ftp_reply.h"

using ovftp::FtpReply;
using ovftp::ReplyReader;

namespace {

struct Reading {
    std::vector<FtpReply> replies;
    ReplyReader::Result last = ReplyReader::Result::NeedBytes;
};

// Reads the stream given as chunks; appends only when the reader asks for bytes, as the
// session does.
Reading read(const std::vector<std::string>& chunks) {
    ReplyReader reader;
    Reading reading;
    std::size_t next = 0;
    for (;;) {
        FtpReply reply;
        reading.last = reader.next(reply);
        if (reading.last == ReplyReader::Result::Complete) {
            if (reply.code < 0 || reply.code > 999 || reply.text.size() > ReplyReader::kMaxReply) {
                std::abort();
            }
            reading.replies.push_back(std::move(reply));
        } else if (reading.last != ReplyReader::Result::NeedBytes || next == chunks.size()) {
            return reading;
        } else {
            reader.append(chunks[next++]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> chunks;
    std::string whole;
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(1, 9000);
        chunks.push_back(input.ConsumeBytesAsString(length));
        whole += chunks.back();
    }
    const Reading chunked = read(chunks);
    const Reading inOnePiece = read({whole});
    if (chunked.last != inOnePiece.last || chunked.replies.size() != inOnePiece.replies.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < chunked.replies.size(); ++i) {
        const FtpReply& reply = chunked.replies[i];
        if (reply.code != inOnePiece.replies[i].code || reply.text != inOnePiece.replies[i].text) {
            std::abort();
        }
        ovftp::passivePort(reply.text);
        const auto path = ovftp::quotedPath(reply.text);
        if (path && path->size() >= reply.text.size()) {
            std::abort();
        }
    }
    return 0;
}
