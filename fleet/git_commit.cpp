/*
 * Records changed backup files as one commit through libgit2. The work tree is found from the
 * backup folder, the hosts whose files have a changed status are collected, and their paths and
 * the manifest go through the index into a tree and then a commit on HEAD. Raw handles pass into
 * owning pointers once obtained, so early returns release them. A failing step ends the work with
 * a problem text.
 */
#include "fleet/git_commit.h"

#include <git2.h>

#include <memory>
#include <system_error>

#include "fleet/backup_folder.h"

namespace rx5::fleet {
namespace {

// libgit2 is set up for the lifetime of one of these (its counter allows nesting).
class Library final {
public:
    Library() { git_libgit2_init(); }
    ~Library() { git_libgit2_shutdown(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// The free function is part of the type, so the deleter holds no state; unique_ptr does not call
// it for a null pointer.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using Repository = Owned<git_repository, git_repository_free>;
using Index = Owned<git_index, git_index_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Signature = Owned<git_signature, git_signature_free>;

// Must run right after the failing call, before another libgit2 call on this thread can replace
// the stored error.
std::string lastError(const std::string& what) {
    const git_error* error = git_error_last();
    return what + ": " +
           (error != nullptr && error->message != nullptr ? error->message : "failed");
}

// Climbs until a folder exists, so a backup folder not yet made can still be placed: with
// "/srv/a/b" and just "/srv" present, the result is "/srv". The climb ends at the root, which is
// its own parent, or at an empty path for a relative one.
std::filesystem::path nearestExisting(std::filesystem::path folder) {
    std::error_code error;
    while (!folder.empty() && !std::filesystem::exists(folder, error) &&
           folder != folder.parent_path()) {
        folder = folder.parent_path();
    }
    return folder;
}

// Flags of 0 let libgit2 search the parent folders too, so a subfolder of a work tree is enough. A
// bare repository has no work tree and gives null; its handle is freed on the way out.
Repository openWorkTree(const std::filesystem::path& folder) {
    git_repository* repository = nullptr;
    if (git_repository_open_ext(&repository, nearestExisting(folder).c_str(), 0, nullptr) != 0) {
        return nullptr;
    }
    Repository owned(repository);
    return git_repository_is_bare(repository) ? nullptr : std::move(owned);
}

// A file's path inside the work tree, with '/' as git writes it.
std::string pathInWorkTree(git_repository* repository, const std::filesystem::path& file) {
    // Both paths are resolved the same way first, since a symbolic link in just one of them would
    // make the relative path climb out with "..". The weak form also accepts a file that does not
    // exist.
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(git_repository_workdir(repository), error);
    return std::filesystem::weakly_canonical(file, error).lexically_relative(root).generic_string();
}

std::string messageNaming(const std::vector<std::string>& hosts) {
    std::string message = "Back up " + std::to_string(hosts.size()) + " changed device" +
                          (hosts.size() == 1 ? "" : "s") + "\n\n";
    for (const std::string& host : hosts) {
        message += host + "\n";
    }
    return message;
}

// The fallback name is used when the default signature cannot be made, as when no user name or
// email is configured. Null means that both attempts failed.
Signature author(git_repository* repository) {
    git_signature* signature = nullptr;
    if (git_signature_default(&signature, repository) == 0 ||
        git_signature_now(&signature, "rx5ctl", "rx5ctl@localhost") == 0) {
        return Signature(signature);
    }
    return nullptr;
}

}  // namespace

bool inGitWorkTree(const std::filesystem::path& folder) {
    const Library library;
    return openWorkTree(folder) != nullptr;
}

CommitOutcome commitChangedBackups(const std::filesystem::path& folder,
                                   const std::vector<std::string>& hosts) {
    // Declared first so that it is destroyed last: the handles below must be freed before the
    // library shuts down.
    const Library library;
    CommitOutcome outcome;
    const Repository repository = openWorkTree(folder);
    if (!repository) {
        outcome.problem = "'" + folder.string() + "' is not in a git work tree";
        return outcome;
    }
    std::vector<std::string> paths;
    for (const std::string& host : hosts) {
        const std::string path = pathInWorkTree(repository.get(), folder / backupFileName(host));
        unsigned int status = 0;
        // A new file counts as changed, an ignored one does not, and a host whose status cannot be
        // found is passed over. The host is noted before the commit exists, so changedHosts can be
        // filled while ok is still false.
        if (git_status_file(&status, repository.get(), path.c_str()) == 0 &&
            status != GIT_STATUS_CURRENT && (status & GIT_STATUS_IGNORED) == 0) {
            outcome.changedHosts.push_back(host);
            paths.push_back(path);
        }
    }
    if (paths.empty()) {
        outcome.ok = true;
        return outcome;
    }
    // Added after the check for emptiness, so a manifest that changed alone makes no commit.
    paths.push_back(pathInWorkTree(repository.get(), folder / kManifestName));

    git_index* rawIndex = nullptr;
    if (git_repository_index(&rawIndex, repository.get()) != 0) {
        outcome.problem = lastError("the index cannot be read");
        return outcome;
    }
    const Index index(rawIndex);
    // These additions change the index in memory; a failure here returns before git_index_write,
    // leaving the index file as it was.
    for (const std::string& path : paths) {
        if (git_index_add_bypath(index.get(), path.c_str()) != 0) {
            outcome.problem = lastError(path + " cannot be added");
            return outcome;
        }
    }
    git_oid treeId{};
    git_tree* rawTree = nullptr;
    // The tree is written from the whole index, not just from the paths added above. Saving the
    // index as well keeps it in step with the new commit.
    if (git_index_write(index.get()) != 0 || git_index_write_tree(&treeId, index.get()) != 0 ||
        git_tree_lookup(&rawTree, repository.get(), &treeId) != 0) {
        outcome.problem = lastError("the index cannot be written");
        return outcome;
    }
    const Tree tree(rawTree);
    // The first commit of a new repository has no parent.
    Commit parent;
    git_oid parentId{};
    if (git_reference_name_to_id(&parentId, repository.get(), "HEAD") == 0) {
        git_commit* rawParent = nullptr;
        if (git_commit_lookup(&rawParent, repository.get(), &parentId) != 0) {
            outcome.problem = lastError("HEAD cannot be read");
            return outcome;
        }
        parent.reset(rawParent);
    }
    const Signature signature = author(repository.get());
    if (!signature) {
        outcome.problem = lastError("no author for the commit");
        return outcome;
    }
    const git_commit* parents[] = {parent.get()};
    git_oid commitId{};
    // With no parent the count is 0 and the null entry is not read. Naming HEAD moves the branch,
    // and libgit2 refuses if its tip is no longer the given parent.
    if (git_commit_create(&commitId, repository.get(), "HEAD", signature.get(), signature.get(),
                          nullptr, messageNaming(outcome.changedHosts).c_str(), tree.get(),
                          parent ? 1 : 0, parents) != 0) {
        outcome.problem = lastError("the commit cannot be made");
        return outcome;
    }
    // The returned text lies in a buffer that libgit2 reuses; the assignment copies it.
    outcome.commitId = git_oid_tostr_s(&commitId);
    outcome.ok = true;
    return outcome;
}

}  // namespace rx5::fleet
