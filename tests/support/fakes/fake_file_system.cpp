/*
 * Keeps files and folders in memory, keyed by normalised path, and mimics the errors of a real
 * file system. An operation under test typically writes its line to the call log, then throws a
 * failure queued for it by FailNext, and only then checks its arguments and changes the state. A
 * failed call therefore still shows up in Calls. The methods that set up or inspect the state,
 * such as AddFile, WriteFile and Content, leave the log and the queued failures alone. Public
 * methods call each other with mutex_ held, so it has to be a recursive mutex; a plain one would
 * deadlock.
 */
#include "support/fakes/fake_file_system.h"

#include <filesystem>

#include "engine/errors.h"
#include "engine/file_read.h"

namespace fakes {

namespace {

// A bare name such as "a.txt" has no parent in its path, so it counts as lying in ".".
std::string ParentOf(const std::string& normal) {
    auto parent = std::filesystem::path(normal).parent_path().string();
    return parent.empty() ? "." : parent;
}

}  // namespace

FakeFileSystem::FakeFileSystem() {
    // Both roots exist from the start, so that absolute and relative paths have a parent to be
    // created in.
    dirs_ = {"/", "."};
}

// Gives the one spelling used as a key: "/data/a/../b/" becomes "/data/b". Trailing slashes go,
// except for the root itself. Look up or store nothing in the maps without it, or the same file
// gets two entries.
std::string FakeFileSystem::Normal(const std::string& path) {
    auto normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

void FakeFileSystem::Record(const std::string& line) const {
    std::lock_guard lock(mutex_);
    calls_.push_back(line);
}

// Throws the oldest queued failure that fits the operation and path, where an empty queued path
// fits every path. Each failure is used once: with two queued for Rename, the first two renames
// throw and the third goes ahead.
void FakeFileSystem::MaybeFail(Op op, const std::string& path) const {
    std::lock_guard lock(mutex_);
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->op == op && (it->path.empty() || Normal(it->path) == Normal(path))) {
            // Copied out first, since erasing the entry destroys it.
            auto error = it->error;
            failures_.erase(it);
            std::rethrow_exception(error);
        }
    }
}

bool FakeFileSystem::IsDir(const std::string& normal) const {
    return dirs_.count(normal) > 0;
}
bool FakeFileSystem::IsFile(const std::string& normal) const {
    return files_.count(normal) > 0;
}

bool FakeFileSystem::Exists(const std::string& path) const {
    std::lock_guard lock(mutex_);
    Record("Exists " + path);
    MaybeFail(Op::Exists, path);
    // True for files only; a folder gives false here and is asked for with DirectoryExists.
    return !path.empty() && IsFile(Normal(path));
}

bool FakeFileSystem::DirectoryExists(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return !path.empty() && IsDir(Normal(path));
}

void FakeFileSystem::Delete(const std::string& path) {
    std::lock_guard lock(mutex_);
    Record("Delete " + path);
    MaybeFail(Op::Delete, path);
    if (path.empty()) throw engine::ArgumentError("Empty path for delete");
    const auto normal = Normal(path);
    if (!IsDir(ParentOf(normal))) {
        throw engine::DirectoryNotFoundError("Could not find a part of the path '" + path + "'.");
    }
    if (IsDir(normal)) throw engine::IoError("Cannot delete '" + path + "': Is a directory");
    // Deleting a file that is not there is no error as long as its folder exists.
    files_.erase(normal);
}

platform::FileBelow FakeFileSystem::DeleteFileBelow(const std::string& folder,
                                                    const std::string& relative) {
    std::lock_guard lock(mutex_);
    // Checked before the log and the queued failures, so a refused path leaves no line and uses up
    // no failure.
    if (!platform::IsPlainRelativePath(relative)) {
        throw engine::ArgumentError("Not a plain relative path: '" + relative + "'");
    }
    const std::string path = Join(folder, relative);
    Record("Delete " + path);
    MaybeFail(Op::Delete, path);
    const auto normal = Normal(path);
    // Unlike Delete, a folder or a missing file is reported by the result and not thrown, and a
    // missing parent folder simply counts as Missing.
    if (IsDir(normal)) return platform::FileBelow::NotAFile;
    if (!IsFile(normal)) return platform::FileBelow::Missing;
    files_.erase(normal);
    return platform::FileBelow::Deleted;
}

void FakeFileSystem::Rename(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    Record("Rename " + from + " -> " + to);
    MaybeFail(Op::Rename, from);
    if (from.empty() || to.empty()) throw engine::ArgumentError("Empty path for rename");
    const auto a = Normal(from);
    const auto b = Normal(to);
    if (!IsDir(ParentOf(a))) {
        throw engine::DirectoryNotFoundError("Could not find a part of the path '" + from + "'.");
    }
    if (!IsFile(a)) throw engine::FileNotFoundError("Could not find file '" + from + "'.");
    if (!IsDir(ParentOf(b))) {
        throw engine::DirectoryNotFoundError("Could not find a part of the path '" + to + "'.");
    }
    // Rename never overwrites, not even when both paths name the same file; Replace is the one
    // that does.
    if (IsFile(b) || IsDir(b)) {
        throw engine::IoError("Cannot move '" + from + "' to '" + to +
                              "': the destination already exists");
    }
    files_[b] = std::move(files_[a]);
    files_.erase(a);
    // The file keeps its write time under the new name, so a move alone does not look like a
    // change of content.
    modified_[b] = modified_[a];
}

void FakeFileSystem::Replace(const std::string& from, const std::string& to) {
    std::lock_guard lock(mutex_);
    Record("Replace " + from + " -> " + to);
    // Shares the Rename failures, so one queued for Rename hits whichever of the two is called
    // first with that source.
    MaybeFail(Op::Rename, from);
    if (from.empty() || to.empty()) throw engine::ArgumentError("Empty path for rename");
    const auto a = Normal(from);
    const auto b = Normal(to);
    if (!IsFile(a)) throw engine::FileNotFoundError("Could not find file '" + from + "'.");
    if (!IsDir(ParentOf(b))) {
        throw engine::DirectoryNotFoundError("Could not find a part of the path '" + to + "'.");
    }
    if (IsDir(b)) throw engine::IoError("Cannot move '" + from + "' onto the folder '" + to + "'");
    files_[b] = std::move(files_[a]);
    files_.erase(a);
    modified_[b] = modified_[a];
}

std::string FakeFileSystem::DirectoryOf(const std::string& path) const {
    // Gives an empty string for a bare name, where ParentOf gives ".".
    return std::filesystem::path(path).parent_path().string();
}

std::string FakeFileSystem::Join(const std::string& dir, const std::string& name) const {
    if (dir.empty()) return name;
    // An absolute name replaces the folder: "/data" with "/x" gives "/x".
    return (std::filesystem::path(dir) / name).string();
}

std::string FakeFileSystem::RandomFileName() {
    std::lock_guard lock(mutex_);
    if (!randomNames_.empty()) {
        auto name = randomNames_.front();
        randomNames_.erase(randomNames_.begin());
        return name;
    }
    // Used once the scripted names run out: random1.tmp, then random2.tmp. Scripted names do not
    // move the counter.
    return "random" + std::to_string(++randomCounter_) + ".tmp";
}

void FakeFileSystem::CreateDirectories(const std::string& path) {
    std::lock_guard lock(mutex_);
    Record("CreateDirectories " + path);
    MaybeFail(Op::CreateDirectories, path);
    if (path.empty()) throw engine::ArgumentError("Empty path for directory creation");
    std::filesystem::path current;
    // Walks down from the top: "/data/mods" adds "/", "/data" and "/data/mods". When a part turns
    // out to be a file, the folders above it stay created.
    for (const auto& part : std::filesystem::path(Normal(path))) {
        current /= part;
        const auto s = Normal(current.string());
        if (IsFile(s)) {
            throw engine::IoError("Cannot create the directory '" + path + "': '" + s +
                                  "' is a file");
        }
        dirs_.insert(s);
    }
}

void FakeFileSystem::FsyncFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    Record("FsyncFile " + path);
    MaybeFail(Op::FsyncFile, path);
    // Nothing is written anywhere; the call only demands that the file exists.
    if (!IsFile(Normal(path)))
        throw engine::FileNotFoundError("Could not find file '" + path + "'.");
}

void FakeFileSystem::FsyncDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    Record("FsyncDirectory " + path);
    MaybeFail(Op::FsyncDirectory, path);
    if (!IsDir(Normal(path))) {
        throw engine::DirectoryNotFoundError("Could not find a part of the path '" + path + "'.");
    }
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& content) {
    std::lock_guard lock(mutex_);
    const auto normal = Normal(path);
    // Creates the missing parents, unlike WriteFile, which throws when the folder is not there.
    AddDirectory(ParentOf(normal));
    files_[normal] = content;
    modified_[normal] = ++clock_;
}

void FakeFileSystem::AddDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::filesystem::path current;
    for (const auto& part : std::filesystem::path(Normal(path))) {
        current /= part;
        dirs_.insert(Normal(current.string()));
    }
}

void FakeFileSystem::WriteFile(const std::string& path, const std::string& content) {
    std::lock_guard lock(mutex_);
    const auto normal = Normal(path);
    if (!IsDir(ParentOf(normal))) {
        throw engine::DirectoryNotFoundError("Could not find a part of the path '" + path + "'.");
    }
    if (IsDir(normal))
        throw engine::AccessDeniedError("Access to the path '" + path + "' is denied");
    files_[normal] = content;
    // A counter stands in for the time, so writing the same number of bytes again still changes
    // the stamp.
    modified_[normal] = ++clock_;
}

std::optional<platform::FileStamp> FakeFileSystem::Stamp(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(Normal(path));
    if (it == files_.end()) return std::nullopt;
    const auto when = modified_.find(it->first);
    return platform::FileStamp{it->second.size(), when == modified_.end() ? 0 : when->second};
}

void FakeFileSystem::ReadPieces(const std::string& path, std::uint64_t maxBytes,
                                const std::function<void(std::string_view)>& sink) const {
    using R = engine::FileReadError::Reason;
    std::string content;
    {
        std::lock_guard lock(mutex_);
        const auto normal = Normal(path);
        if (IsDir(normal)) throw engine::FileReadError(R::NotRegular, path, "is a folder");
        auto it = files_.find(normal);
        if (it == files_.end()) throw engine::FileReadError(R::Missing, path, "no file");
        // Copied so that the sink runs without the lock and may change or remove the file while it
        // reads.
        content = it->second;
    }
    // Checked before the first piece, so the sink gets nothing of a file that is too large;
    // exactly maxBytes still passes.
    if (content.size() > maxBytes) throw engine::FileReadError(R::TooLarge, path, "is too large");
    // Small pieces, so a reader that keeps only the last one is caught.
    constexpr std::size_t kPiece = 4096;
    // 10000 bytes arrive as 4096, 4096 and 1808; an empty file never calls the sink.
    for (std::size_t at = 0; at < content.size(); at += kPiece) {
        sink(std::string_view(content).substr(at, kPiece));
    }
}

std::optional<std::string> FakeFileSystem::Content(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = files_.find(Normal(path));
    // No value means no file, which keeps it apart from an empty one.
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> FakeFileSystem::Files() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [path, content] : files_) out.push_back(path);
    return out;
}

std::vector<std::string> FakeFileSystem::FilesIn(const std::string& dir) const {
    std::lock_guard lock(mutex_);
    const auto normal = Normal(dir);
    std::vector<std::string> out;
    for (const auto& [path, content] : files_) {
        // Direct children only; files in subfolders are left out.
        if (ParentOf(path) == normal) out.push_back(path);
    }
    return out;
}

void FakeFileSystem::FailNext(Op op, std::exception_ptr error, const std::string& path) {
    std::lock_guard lock(mutex_);
    failures_.push_back({op, path, std::move(error)});
}

std::vector<std::string> FakeFileSystem::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakeFileSystem::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void FakeFileSystem::SetRandomNames(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    // Replaces the names still waiting instead of adding to them.
    randomNames_ = std::move(names);
}

}  // namespace fakes
