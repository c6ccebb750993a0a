#pragma once

#include <filesystem>
#include <string>
#include <vector>

// backup --commit: the history of a backup folder that is a git work tree, through libgit2.
namespace rx5::fleet {

// Whether `folder`, or the nearest folder above it that exists, lies in a git work tree.
bool inGitWorkTree(const std::filesystem::path& folder);

struct CommitOutcome {
    bool ok = false;  // false: `problem` says why nothing was committed
    std::string problem;
    // The hosts whose backup file differs from the last commit (or is new), in the order given;
    // empty: nothing was committed.
    std::vector<std::string> changedHosts;
    std::string commitId;  // the new commit's id
};

// Commits the backup files (HOST.txt) of the given hosts that differ from the last commit,
// with the manifest, in one commit on HEAD whose message names those hosts; nothing when no
// host's file differs. The author is the repository's configured user, else "rx5ctl".
CommitOutcome commitChangedBackups(const std::filesystem::path& folder,
                                   const std::vector<std::string>& hosts);

}  // namespace rx5::fleet
