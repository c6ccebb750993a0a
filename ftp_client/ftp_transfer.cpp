#include "ftp_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "OvFtpClientS.h"
#include "ftp_session.h"
#include "jis_conversions.h"
#include "remote_lookup.h"
#include "status_table.h"
#include "transfer_files.h"

namespace ovftp {

namespace {

constexpr std::size_t kBlockSize = 1024;
// Files are read and written 64 blocks at a time: a system call per block would cost more than
// the copy, and a fixed chunk keeps the memory of a transfer the same for any file size.
constexpr std::size_t kChunkSize = 64 * kBlockSize;
// A text download takes what the data connection brings into a chunk of this size, so that a
// fast server is drained in few reads and the target written in few writes.
constexpr std::size_t kDownloadChunkSize = 256 * kBlockSize;
constexpr std::size_t kMaxHost = kStatusHostSize - 1;
constexpr std::size_t kMaxUser = 255;
constexpr std::size_t kMaxPassword = 31;
constexpr std::size_t kMaxPath = 260;
constexpr std::uint16_t kDefaultFtpPort = 21;
// The largest listed size whose block count the status entry's 32-bit counters hold.
constexpr std::uint64_t kMaxListedSize =
    std::uint64_t{std::numeric_limits<std::uint32_t>::max()} * kBlockSize;

constexpr std::uint32_t kTypeAscii = 1;
constexpr std::uint32_t kTypeBinary = 2;

// The calling thread's copy of the call's arguments and the connection of the running call.
struct FtpTransferState {
    std::string host;
    std::string user;
    std::string password;
    std::uint16_t port = 0;  // 0 means 21
    std::uint32_t transferType = 0;
    std::int32_t conversionMode = 0;
    std::string localPath;
    std::string remotePath;
    std::int32_t passive = 0;
    std::optional<FtpSession> connection;
};

thread_local std::unique_ptr<FtpTransferState> t_state;

std::string_view textOf(const char* text) {
    return text != nullptr ? text : "";
}

// Backslashes become slashes; a two-byte character is stepped over whole, since its second
// byte may be 0x5C.
std::string withSlashes(std::string_view path) {
    std::string result(path);
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(result[i]))) {
            ++i;
        } else if (result[i] == '\\') {
            result[i] = '/';
        }
    }
    return result;
}

bool remoteNameConverted(Direction direction, int mode) {
    return (direction == Direction::Upload && mode == 2) ||
           (direction == Direction::Download && mode == 4);
}

const TextConversion* contentConversion(int mode) {
    switch (mode) {
        case 1:
            return &kSjisToJis;
        case 2:
            return &kSjisToEuc;
        case 3:
            return &kJisToSjis;
        case 4:
            return &kEucToSjis;
        default:
            return nullptr;
    }
}

int checkArguments(Direction direction, const TransferRequest& request) {
    const std::string_view host = textOf(request.host);
    const std::string_view user = textOf(request.user);
    const std::string_view local = textOf(request.localPath);
    const std::string_view remote = textOf(request.remotePath);
    const bool empty = host.empty() || user.empty() || local.empty() || remote.empty();
    const bool badFlags =
        (request.binary != 0 && request.binary != 1) || request.conversionMode < 0 ||
        request.conversionMode > 4 ||
        (direction == Direction::Upload && request.passive != 0 && request.passive != 1);
    const bool tooLong = host.size() > kMaxHost || user.size() > kMaxUser ||
                         textOf(request.password).size() > kMaxPassword ||
                         local.size() > kMaxPath || remote.size() > kMaxPath;
    if (empty || badFlags || tooLong) {
        return kBadArgument;
    }
    if (remoteNameConverted(direction, request.conversionMode) &&
        convertText(kSjisToEuc, remote).size() > kMaxPath) {
        return kBadArgument;
    }
    return kOk;
}

FtpLogin loginOf(const FtpTransferState& state) {
    return {.host = state.host,
            .port = state.port == 0 ? kDefaultFtpPort : state.port,
            .user = state.user,
            .password = state.password,
            .passive = state.passive != 0};
}

TransferType typeOf(const FtpTransferState& state) {
    return state.transferType == kTypeAscii ? TransferType::Ascii : TransferType::Binary;
}

std::uint32_t blockCount(std::uint64_t size) {
    return static_cast<std::uint32_t>((size + kBlockSize - 1) / kBlockSize);
}

// Enters the folder of the remote path (up to its last slash, the whole path without one) and
// goes back to where the server stood.
bool remoteFolderExists(FtpSession& session, const std::string& remotePath) {
    const std::size_t slash = remotePath.rfind('/');
    const std::string folder =
        slash == std::string::npos ? remotePath : remotePath.substr(0, slash);
    const auto remembered = session.currentDirectory();
    if (!remembered || !session.changeDirectory(folder)) {
        return false;
    }
    session.changeDirectory(*remembered);
    return true;
}

// Where the blocks of an upload are read: the local file itself, or its temporary copy.
struct UploadSource {
    UniqueFd file;
    std::optional<TemporaryFile> copy;
    std::uint64_t size = 0;
    int readFailure = kLocalFileFailed;  // what a read that fails or ends early gives

    int descriptor() const { return copy ? copy->descriptor() : file.get(); }
};

// The conversion of the content as it passes in pieces: the mode's in ASCII, none in binary or
// in mode 0.
std::optional<StreamConversion> contentStream(const FtpTransferState& state) {
    const TextConversion* conversion =
        state.transferType == kTypeAscii ? contentConversion(state.conversionMode) : nullptr;
    if (conversion == nullptr) {
        return std::nullopt;
    }
    return std::optional<StreamConversion>(std::in_place, *conversion);
}

// The temporary copy of the local file: in ASCII converted by the mode, and an empty local file
// fails; read and written in chunks, so only one chunk and its converted form are in memory.
int makeTemporaryCopy(const FtpTransferState& state, UploadSource& source) {
    const TemporaryFile& copy = source.copy.emplace();
    const UniqueFd local(::open(state.localPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!copy.valid() || !local.valid()) {
        return kTemporaryCopyFailed;
    }
    std::optional<StreamConversion> converted = contentStream(state);
    std::vector<char> chunk(kChunkSize);
    std::uint64_t read = 0;
    for (;;) {
        const ssize_t got = ::read(local.get(), chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return kTemporaryCopyFailed;
        }
        if (got == 0) {
            break;
        }
        read += static_cast<std::uint64_t>(got);
        const std::string_view piece(chunk.data(), static_cast<std::size_t>(got));
        const std::string_view bytes = converted ? converted->convert(piece) : piece;
        if (!copy.append(bytes)) {
            return kTemporaryCopyFailed;
        }
        source.size += bytes.size();
    }
    source.readFailure = kTemporaryCopyFailed;
    return state.transferType == kTypeAscii && read == 0 ? kTemporaryCopyFailed : kOk;
}

// A content that goes as it is (binary, or ASCII in mode 0) is read from the local file itself
// when that is a regular file, whose size gives the block count before the first block; in
// ASCII an empty file fails as its copy would. Anything else goes through the temporary copy.
int openUploadSource(const FtpTransferState& state, UploadSource& source) {
    const bool unchanged = state.transferType == kTypeBinary || state.conversionMode == 0;
    if (unchanged) {
        source.file = openRegularFile(state.localPath, source.size);
        if (source.file.valid()) {
            return state.transferType == kTypeAscii && source.size == 0 ? kTemporaryCopyFailed
                                                                        : kOk;
        }
    }
    return makeTemporaryCopy(state, source);
}

// Takes the host's status entry and logs in, then puts the remote name into the server's form
// where the mode asks for it; a result code on failure.
std::optional<int> connect(Direction direction, FtpTransferState& state,
                           const FtpTimeouts& timeouts, std::optional<StatusLease>& lease) {
    const StatusTable::Take taken = statusTable().take(state.host);
    if (taken.outcome == StatusTable::Outcome::Busy) {
        return kHostBusy;
    }
    lease.emplace(taken.entry);
    if (!state.connection.emplace(timeouts).open(loginOf(state))) {
        return kConnectFailed;
    }
    if (remoteNameConverted(direction, state.conversionMode)) {
        state.remotePath = convertText(kSjisToEuc, state.remotePath);
    }
    return std::nullopt;
}

int upload(FtpTransferState& state, FtpSession& session, const StatusLease& lease) {
    if (!canOpenForReading(state.localPath)) {
        return kLocalFileFailed;
    }
    if (!remoteFolderExists(session, state.remotePath)) {
        return kRemoteFailed;
    }
    UploadSource source;
    if (const int opened = openUploadSource(state, source); opened != kOk) {
        return opened;
    }
    // Checked before the remote file is opened, since opening it for writing empties it.
    FtpStatusEntry* entry = lease.entry();
    if (entry == nullptr) {
        return kNoStatusEntry;
    }
    // A block counts once the server has it: the socket buffers between the two hold far more
    // than a small device takes at a time, so what was handed to the socket says little.
    const std::uint32_t blocks = blockCount(source.size);
    const auto showAcknowledged = [entry, blocks, size = source.size](std::uint64_t bytes) {
        const std::uint32_t done =
            bytes >= size ? blocks : static_cast<std::uint32_t>(bytes / kBlockSize);
        if (done > 0) {
            entry->totalBlocks = blocks;
            entry->blocksDone = done;
        }
    };
    if (!session.openFile(state.remotePath, FileDirection::Store, typeOf(state),
                          showAcknowledged)) {
        return kRemoteFailed;
    }
    // Blocks are taken one by one, and read and sent a chunk at a time: a system call per block
    // would cost more than the transfer itself. The remote file holds every block taken, also
    // when a cancel request stops the loop.
    std::vector<char> chunk(kChunkSize);
    std::uint64_t taken = 0;
    std::uint64_t sent = 0;
    const auto send = [&]() -> int {
        const auto bytes = std::span(chunk).first(static_cast<std::size_t>(taken - sent));
        if (!readFully(source.descriptor(), bytes, sent)) {
            return source.readFailure;
        }
        if (!session.writeBlock(std::string_view(bytes.data(), bytes.size()))) {
            return kRemoteFailed;
        }
        sent = taken;
        return kOk;
    };
    for (std::uint32_t i = 0; i < blocks && entry->cancel == 0; ++i) {
        taken = std::min<std::uint64_t>(source.size, taken + kBlockSize);
        if (taken - sent == kChunkSize) {
            if (const int result = send(); result != kOk) {
                return result;
            }
        }
    }
    if (const int result = send(); result != kOk) {
        return result;
    }
    return session.closeFile() ? kOk : kRemoteFailed;
}

// What a download's block loop takes its bytes from: up to `most` more bytes (never 0), of which
// the first `counted` of the download belong to counted blocks; the count taken, 0 at the end of
// the data, or a result code.
using TakeBytes =
    std::function<std::variant<std::size_t, int>(std::uint64_t most, std::uint64_t counted)>;

// The block loop of a download. Bytes are taken many blocks at a time but never past the listed
// size, and each block of 1024 is counted once it is whole (the last one when the data end); the
// cancel request is looked at before every block. The count of bytes counted, or a result code.
std::variant<std::uint64_t, int> countBlocks(std::uint64_t size, FtpStatusEntry& entry,
                                             const TakeBytes& take) {
    std::uint64_t taken = 0;
    std::uint64_t counted = 0;
    bool ended = false;
    const std::uint32_t blocks = blockCount(size);
    for (std::uint32_t i = 0; i < blocks && entry.cancel == 0; ++i) {
        const auto wanted = std::min<std::uint64_t>(kBlockSize, size - counted);
        while (taken - counted < wanted && !ended) {
            const auto got = take(size - taken, counted);
            if (const int* failed = std::get_if<int>(&got)) {
                return *failed;
            }
            taken += std::get<std::size_t>(got);
            ended = std::get<std::size_t>(got) == 0;
        }
        const std::uint64_t block = std::min(taken - counted, wanted);
        counted += block;
        entry.totalBlocks = blocks;
        entry.blocksDone = i + 1;
        // A short block means the data connection has ended: the listed size only sizes the
        // progress and never drives reads past the end of the file.
        if (block < wanted) {
            break;
        }
    }
    return counted;
}

// A binary download: the bytes go from the data connection into the target without a copy
// through this process, and those that came after a cancel request are cut off again.
std::variant<std::uint64_t, int> moveFile(FtpSession& session, std::uint64_t size,
                                          FtpStatusEntry& entry, const DownloadTarget& target) {
    std::uint64_t moved = 0;
    const auto result = countBlocks(
        size, entry, [&](std::uint64_t most, std::uint64_t) -> std::variant<std::size_t, int> {
            const MovedBytes step = session.moveSome(
                target.descriptor(), static_cast<std::size_t>(std::min<std::uint64_t>(
                                         most, std::numeric_limits<std::size_t>::max())));
            if (step.failure != MovedBytes::Failure::None) {
                return step.failure == MovedBytes::Failure::File ? kLocalFileFailed : kRemoteFailed;
            }
            moved += step.count;
            return step.count;
        });
    const auto* counted = std::get_if<std::uint64_t>(&result);
    if (counted != nullptr && *counted < moved && !target.keepFirst(*counted)) {
        return kLocalFileFailed;
    }
    return result;
}

// A text download: the bytes come through a chunk, CRLF turned into LF by the session, and the
// counted ones go on to the target a chunk at a time, converted by the mode.
std::variant<std::uint64_t, int> receiveText(const FtpTransferState& state, FtpSession& session,
                                             std::uint64_t size, FtpStatusEntry& entry,
                                             const DownloadTarget& target) {
    std::optional<StreamConversion> converted = contentStream(state);
    std::vector<char> chunk(kDownloadChunkSize);
    std::uint64_t chunkStart = 0;  // where in the download the chunk's first byte lies
    std::size_t filled = 0;
    // Writes the counted bytes in the chunk; what came of the next block moves to its start.
    const auto flush = [&](std::uint64_t counted) {
        const std::string_view bytes(chunk.data(), static_cast<std::size_t>(counted - chunkStart));
        // The conversion takes a smaller piece at a time: its output may be three times as long.
        const std::size_t piece = converted ? kChunkSize : bytes.size();
        bool written = true;
        for (std::size_t at = 0; written && at < bytes.size(); at += piece) {
            const std::string_view part = bytes.substr(at, piece);
            written = target.write(converted ? converted->convert(part) : part);
        }
        std::copy(chunk.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                  chunk.begin() + static_cast<std::ptrdiff_t>(filled), chunk.begin());
        filled -= bytes.size();
        chunkStart = counted;
        return written;
    };
    const auto result = countBlocks(
        size, entry,
        [&](std::uint64_t most, std::uint64_t counted) -> std::variant<std::size_t, int> {
            if (chunk.size() - filled < kBlockSize && !flush(counted)) {
                return kLocalFileFailed;
            }
            const auto room =
                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size() - filled, most));
            const auto got = session.readSome(std::span(chunk).subspan(filled, room));
            if (!got) {
                return kRemoteFailed;
            }
            filled += *got;
            return *got;
        });
    const auto* counted = std::get_if<std::uint64_t>(&result);
    if (counted != nullptr && !flush(*counted)) {
        return kLocalFileFailed;
    }
    return result;
}

int download(FtpTransferState& state, FtpSession& session, const StatusLease& lease) {
    if (!canOpenForWriting(state.localPath)) {
        return kLocalFileFailed;
    }
    const auto size = lookUpRemoteFile(session, state.remotePath);
    // A size whose block count would not fit the counters is refused like a missing file,
    // before anything is read or written.
    if (!size || *size > kMaxListedSize) {
        return kRemoteFailed;
    }
    if (!session.openFile(state.remotePath, FileDirection::Retrieve, typeOf(state))) {
        return kRemoteFailed;
    }
    FtpStatusEntry* entry = lease.entry();
    if (entry == nullptr) {
        return kNoStatusEntry;
    }
    const DownloadTarget target(state.localPath);
    if (!target.valid()) {
        return kTemporaryCopyFailed;
    }
    const auto received = state.transferType == kTypeBinary
                              ? moveFile(session, *size, *entry, target)
                              : receiveText(state, session, *size, *entry, target);
    if (const int* failed = std::get_if<int>(&received)) {
        return *failed;
    }
    // A transfer stopped early is answered with an error, which changes nothing here.
    session.closeFile();
    if (!target.publish()) {
        return kLocalFileFailed;
    }
    // An empty text leaves the local file empty and fails, as its copy would.
    const bool emptyText =
        state.transferType == kTypeAscii && std::get<std::uint64_t>(received) == 0;
    return emptyText ? kTemporaryCopyFailed : kOk;
}

// Takes the host's status entry, logs in and moves the file; the entry is released on every way
// out, before the connection closes.
int transfer(Direction direction, FtpTransferState& state, const FtpTimeouts& timeouts) {
    std::optional<StatusLease> lease;
    if (const auto failed = connect(direction, state, timeouts, lease)) {
        return *failed;
    }
    FtpSession& session = *state.connection;
    return direction == Direction::Upload ? upload(state, session, *lease)
                                          : download(state, session, *lease);
}

}  // namespace

int runTransfer(Direction direction, const TransferRequest& request, const FtpTimeouts& timeouts) {
    if (!t_state) {
        try {
            t_state = std::make_unique<FtpTransferState>();
        } catch (const std::bad_alloc&) {
            return kNoTransferState;
        }
    }
    FtpTransferState& state = *t_state;
    int result = kNoTransferState;
    try {
        if (const int rejected = checkArguments(direction, request); rejected != kOk) {
            return rejected;
        }
        std::string localPath = withSlashes(textOf(request.localPath));
        std::string remotePath = withSlashes(textOf(request.remotePath));
        if (const auto folder = programFolder()) {
            // Not checked: the call goes on from wherever it stands.
            [[maybe_unused]] const int changed = ::chdir(folder->c_str());
        }
        state.host = textOf(request.host);
        state.user = textOf(request.user);
        state.password = textOf(request.password);
        state.port = request.port;
        state.transferType = request.binary == 0 ? kTypeAscii : kTypeBinary;
        state.conversionMode = request.conversionMode;
        state.localPath = std::move(localPath);
        state.remotePath = std::move(remotePath);
        state.passive = request.passive;
        result = transfer(direction, state, timeouts);
    } catch (const std::exception&) {
        // Only memory running out throws here.
        result = kNoTransferState;
    }
    state.connection.reset();
    return result;
}

}  // namespace ovftp
