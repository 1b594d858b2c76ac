/*
 * Hands a file or folder to an external opener program and lets the caller poll what became of it.
 * Run checks the target, starts the program without waiting and returns either an outcome already
 * decided or an object that watches the process. That object learns of the result only when State
 * is called, and reads it from the exit code or from the process outliving a grace period.
 * Processes still running when their watcher is destroyed go to a shared, mutex-guarded list,
 * which later launches and the opener's destructor reap.
 */
#include "platform/desktop/desktop_content_opener.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "engine/log.h"

extern char** environ;

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Openers that were still running when nobody watched them any more; reaped later so
// they do not stay behind as zombies.
std::mutex g_orphansMutex;
// Guarded by g_orphansMutex and shared by all openers in the process, so one opener may reap what
// another started.
std::vector<pid_t> g_orphans;

// One pass that never blocks: waitpid gives 0 for a process still running, which stays listed. The
// pid (just reaped) and -1 (no longer a child to wait for) both drop the entry.
void ReapOrphans() {
    std::lock_guard lock(g_orphansMutex);
    std::erase_if(g_orphans, [](pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) != 0;
    });
}

bool SdlClipboard(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    engine::Log::Error(std::string("Cannot put the path on the clipboard: ") + SDL_GetError());
    return false;
}

// An outcome known before any process runs.
class DecidedOpening : public ContentOpening {
  public:
    DecidedOpening(ContentOpenState state, std::string error)
        : state_(state), error_(std::move(error)) {}
    ContentOpenState State() override { return state_; }
    std::string Error() const override { return error_; }

  private:
    ContentOpenState state_;
    std::string error_;
};

// Watches one child process. `pid_` is positive while the child has still to be reaped and -1
// afterwards, so it is never waited for twice.
class ProcessOpening : public ContentOpening {
  public:
    // The cast is needed because fractional seconds do not convert implicitly to the clock's
    // integer ticks; 1.5 becomes 1500 ms worth of them. The steady clock keeps the deadline clear
    // of changes to the system time.
    ProcessOpening(pid_t pid, std::string program, double graceSeconds)
        : pid_(pid),
          program_(std::move(program)),
          deadline_(SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(graceSeconds))) {}

    ~ProcessOpening() override {
        if (pid_ <= 0) return;
        int status = 0;
        // Zero means still running, and the pid is handed on; otherwise this very call has reaped
        // the child and nothing is left to do.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            std::lock_guard lock(g_orphansMutex);
            g_orphans.push_back(pid_);
        }
    }

    ContentOpenState State() override {
        // A settled state is returned without another wait. After the deadline that is Opened with
        // `pid_` still set, so a later bad exit code no longer changes the answer, and the
        // destructor sees to the reaping.
        if (state_ != ContentOpenState::InProgress || pid_ <= 0) return state_;
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == 0) {
            // Still running: a handler that stays up has the file.
            if (SteadyClock::now() >= deadline_) state_ = ContentOpenState::Opened;
            return state_;
        }
        // Once reaped, the number may be given to another process, so it must not be used again.
        pid_ = -1;
        if (done < 0) {
            Decide(ContentOpenState::Failed,
                   "cannot wait for " + program_ + ": " + std::strerror(errno));
        } else if (WIFEXITED(status)) {
            FromExitCode(WEXITSTATUS(status));
        } else {
            Decide(ContentOpenState::Failed,
                   program_ + " ended by signal " + std::to_string(WTERMSIG(status)));
        }
        return state_;
    }

    std::string Error() const override { return error_; }

  private:
    // Codes 2, 3 and 4 are read as xdg-open means them. A custom command is read the same way, so
    // a wrapper that exits with 2 for a reason of its own shows up as FileMissing.
    void FromExitCode(int code) {
        switch (code) {
            case 0:
                Decide(ContentOpenState::Opened, "");
                break;
            case 2:
                Decide(ContentOpenState::FileMissing, "");
                break;
            case 3:
                Decide(ContentOpenState::NoHandler, program_ + " found no application for it");
                break;
            case 4:
                Decide(ContentOpenState::Failed, program_ + " tried to open it and failed");
                break;
            case 127:  // the shell's "command not found", from a wrapper script
                Decide(ContentOpenState::NoHandler, program_ + " found no opener");
                break;
            default:
                Decide(ContentOpenState::Failed, program_ + " exited with " + std::to_string(code));
                break;
        }
    }
    void Decide(ContentOpenState state, std::string error) {
        state_ = state;
        error_ = std::move(error);
    }

    pid_t pid_;
    std::string program_;
    SteadyClock::time_point deadline_;
    ContentOpenState state_ = ContentOpenState::InProgress;
    std::string error_;
};

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// "/a/b.pdf" gives "/a", "/b.pdf" gives "/" (cutting at 0 would leave nothing), and a name without
// a slash gives an empty string.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

const char* ContentOpenStateName(ContentOpenState state) {
    switch (state) {
        case ContentOpenState::InProgress:
            return "InProgress";
        case ContentOpenState::Opened:
            return "Opened";
        case ContentOpenState::FileMissing:
            return "FileMissing";
        case ContentOpenState::NoHandler:
            return "NoHandler";
        case ContentOpenState::Failed:
            return "Failed";
    }
    // Reached only by a value outside the enum. With no default case above, compilers can warn
    // when a new state is not handled.
    return "?";
}

DesktopContentOpener::DesktopContentOpener() : DesktopContentOpener({"xdg-open"}, SdlClipboard) {}

// The fallbacks keep two rules the other methods count on: `command_` has at least one element, as
// Run takes its front, and `clipboard_` can be called.
DesktopContentOpener::DesktopContentOpener(std::vector<std::string> command, Clipboard clipboard,
                                           double graceSeconds)
    : command_(command.empty() ? std::vector<std::string>{"xdg-open"} : std::move(command)),
      clipboard_(clipboard ? std::move(clipboard) : Clipboard(SdlClipboard)),
      graceSeconds_(graceSeconds) {}

// A single pass without waiting, so closing the app is not held up by an opener that is still
// running.
DesktopContentOpener::~DesktopContentOpener() {
    ReapOrphans();
}

std::unique_ptr<ContentOpening> DesktopContentOpener::Open(const std::string& path) {
    return Run(path);
}

std::unique_ptr<ContentOpening> DesktopContentOpener::ShowInFolder(const std::string& path) {
    // Passed on whole, so that the error quotes the path the caller gave; FolderOf would turn
    // "b.pdf" into an empty string. For an absolute path only the folder has to exist: it opens
    // even when the file itself is gone.
    if (path.empty() || path.front() != '/') return Run(path);  // refused there
    return Run(FolderOf(path));
}

bool DesktopContentOpener::CopyText(const std::string& text) {
    return clipboard_(text);
}

std::unique_ptr<ContentOpening> DesktopContentOpener::Run(const std::string& target) {
    // Done at each launch, which keeps the list from growing with every opener that has since
    // ended.
    ReapOrphans();
    if (target.empty() || target.front() != '/') {
        return std::make_unique<DecidedOpening>(ContentOpenState::Failed,
                                                "not an absolute path: '" + target + "'");
    }
    if (!Exists(target)) return std::make_unique<DecidedOpening>(ContentOpenState::FileMissing, "");

    // The pointers refer to strings in `command_` and `target`, which outlive the spawn. The path
    // is an argument of its own and no shell is involved, so spaces in it need no quoting:
    // xdg-open with "/a/my b.pdf" gives two arguments and the closing null.
    std::vector<char*> argv;
    for (const auto& part : command_) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(const_cast<char*>(target.c_str()));
    argv.push_back(nullptr);

    // The opener reads nothing from us.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // Returns the error number itself, so `rc` is tested below and not errno. A program name
    // without a slash is looked up in PATH, and the child inherits this process's environment.
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    const std::string& program = command_.front();
    if (rc == ENOENT) {
        return std::make_unique<DecidedOpening>(ContentOpenState::NoHandler,
                                                "no program " + program + " on this system");
    }
    if (rc != 0) {
        return std::make_unique<DecidedOpening>(
            ContentOpenState::Failed, "cannot start " + program + ": " + std::strerror(rc));
    }
    engine::Log::Info("Handing " + target + " to " + program);
    // The grace period starts here, with the construction of the watcher just after the start of
    // the process.
    return std::make_unique<ProcessOpening>(pid, program, graceSeconds_);
}

}  // namespace platform
