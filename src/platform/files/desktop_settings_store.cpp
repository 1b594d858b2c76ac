/*
 * Keeps the settings as one JSON object in memory and mirrors it to disk. Construction sweeps out
 * leftover temporary files and then loads the file; a file that cannot be used is moved aside and
 * the object stays empty. From then on the getters read memory alone, while a setter changes the
 * object and has the whole of it written before returning. One mutex covers both the object and
 * the writing.
 */
#include "platform/files/desktop_settings_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "engine/errors.h"
#include "engine/file_read.h"
#include "engine/json_read.h"
#include "engine/log.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/file_errors.h"

namespace platform {

namespace {

// Loops because write may take only part of the data: if 6 of 10 bytes are taken, the next round
// starts at offset 6 with 4 left.
void WriteAll(int fd, const std::string& data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written, so the same range is tried again.
            if (errno == EINTR) continue;
            ThrowFileError(errno, "Cannot write", path);
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// path_ is built from the member dataDir_, not the moved-from parameter, which relies on dataDir_
// being declared before path_.
DesktopSettingsStore::DesktopSettingsStore(std::string dataDir)
    : dataDir_(std::move(dataDir)), path_(DesktopFileSystem().Join(dataDir_, kFileName)) {
    Load();
}

void DesktopSettingsStore::DeleteStaleTempFiles() {
    // Left by a save that was cut short; the data directory's lock keeps other runs out.
    const std::string prefix = kFileName + std::string(".");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir_, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        // For "settings.json.tmp" prefix and suffix share a dot, so the length 17 - 14 - 4 wraps
        // to a huge value; substr clamps it and yields "tmp", which IsRandomFileName rejects by
        // its size.
        const std::string_view middle =
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4);
        // symlink_status does not follow links, so a link with a matching name is left alone, as
        // is an entry whose status cannot be read.
        std::error_code statError;
        if (!IsRandomFileName(middle) ||
            !std::filesystem::is_regular_file(entry.symlink_status(statError))) {
            continue;
        }
        std::error_code removeError;
        std::filesystem::remove(entry.path(), removeError);
        if (removeError) {
            engine::Log::Error("Cannot delete the unfinished settings file '" +
                               entry.path().string() + "': " + removeError.message());
        }
    }
}

// Runs from the constructor alone, hence without the mutex. Each early return leaves values_ as
// the empty object, so the getters answer with their defaults.
void DesktopSettingsStore::Load() {
    DeleteStaleTempFiles();
    std::string text;
    try {
        text = engine::ReadRegularFile(path_, engine::kMaxSettingsFileBytes);
    } catch (const engine::FileReadError& e) {
        if (e.GetReason() == engine::FileReadError::Reason::Missing) {
            // First start: no file yet (or a link to nothing, which is kept aside).
            struct stat st {};
            // lstat looks at the link itself: it succeeds for a link whose target is missing and
            // fails when there is no entry at all.
            if (::lstat(path_.c_str(), &st) == 0) MoveAside("it " + e.Problem());
            return;
        }
        MoveAside("it " + e.Problem());
        return;
    }
    nlohmann::json parsed;
    try {
        // Unknown keys are written back at every save: a file too deep to write is corrupt.
        parsed = engine::ReadJsonText(text);
    } catch (const engine::JsonReadError& e) {
        MoveAside(e.Pointer().empty() ? "it is not valid JSON"
                                      : std::string("it is ") + e.what() + " at " + e.Pointer());
        return;
    }
    // Valid JSON such as [1, 2] is turned away too, because the setters index values_ by key,
    // which nlohmann::json allows only on an object or null.
    if (!parsed.is_object()) {
        MoveAside("it is not a JSON object");
        return;
    }
    values_ = std::move(parsed);
}

// Takes the first free number: with ".corrupt-1" and ".corrupt-2" present the file becomes
// ".corrupt-3". A failed rename is logged and ends the search; no further number is tried.
void DesktopSettingsStore::MoveAside(const std::string& reason) {
    DesktopFileSystem fs;
    for (int n = 1; n < 1000; ++n) {
        std::string aside = path_ + ".corrupt-" + std::to_string(n);
        if (fs.Exists(aside)) continue;
        try {
            fs.Rename(path_, aside);
            engine::Log::Error("Settings file '" + path_ + "' is unusable (" + reason +
                               "); kept as '" + aside + "', starting from defaults");
        } catch (const engine::Error& e) {
            engine::Log::Error("Settings file '" + path_ + "' is unusable (" + reason +
                               ") and could not be kept aside: " + e.what() +
                               "; starting from defaults");
        }
        return;
    }
    engine::Log::Error("Settings file '" + path_ + "' is unusable (" + reason +
                       "); starting from defaults");
}

void DesktopSettingsStore::Save(const nlohmann::json& values) {
    DesktopFileSystem fs;
    // The temporary file sits in the same folder as the target because rename cannot cross file
    // systems. Its name must keep the shape DeleteStaleTempFiles looks for, or leftovers would
    // stay forever.
    const std::string temp =
        fs.Join(dataDir_, kFileName + std::string(".") + fs.RandomFileName() + ".tmp");
    // With the replace handler, invalid UTF-8 in a string is written as U+FFFD; the default
    // handler would throw and block the saving of all settings.
    const std::string text =
        values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // O_EXCL makes open fail if the name is already taken, even by a link, so no existing file is
    // overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(errno, "Cannot write the settings", temp);
    try {
        WriteAll(fd, text, temp);
        // The data must reach the medium before the rename, or a crash could leave the final name
        // on an incomplete file.
        if (::fsync(fd) != 0) ThrowFileError(errno, "Cannot flush the settings", temp);
        if (::close(fd) != 0) {
            // Linux frees the descriptor even when close reports an error. Marking it closed keeps
            // the handler below from closing a number another thread may have been given since.
            fd = -1;
            ThrowFileError(errno, "Cannot write the settings", temp);
        }
        fd = -1;
        if (::rename(temp.c_str(), path_.c_str()) != 0) {
            ThrowFileError(errno, "Cannot replace the settings", path_);
        }
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Makes the rename itself durable. It stands outside the try because the temporary name no
    // longer exists by now.
    fs.FsyncDirectory(dataDir_);
}

// The setters call this with mutex_ held, so saves never overlap. It must not lock the mutex
// itself, since std::mutex is not recursive.
void DesktopSettingsStore::SaveOrLog() {
    // The value stays in force for this run; the file on disk keeps the last good state
    // and the next set writes everything again.
    try {
        Save(values_);
    } catch (const std::exception& e) {
        engine::Log::Error("Settings could not be saved: " + engine::DescribeError(e));
    }
}

int DesktopSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return defaultValue;
    auto value = it->get<std::int64_t>();
    // The value is read as 64 bits so that one too big for int is noticed: 3000000000 exceeds
    // 2147483647 and gives the default instead of a truncated number.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(value);
}

std::string DesktopSettingsStore::GetString(const std::string& key,
                                            const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return defaultValue;
    return it->get<std::string>();
}

// Looks at presence only: a key holding a string counts here, although GetInt would still answer
// with its default.
bool DesktopSettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

// The lock is held through the disk write, so readers on other threads wait until the save has
// ended.
void DesktopSettingsStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    SaveOrLog();
}

void DesktopSettingsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    SaveOrLog();
}

}  // namespace platform
