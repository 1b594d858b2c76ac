#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/input.h"

namespace engine {

class Engine;
class UiDriver;

// Drives a running app from a text file, one command a line:
//   tap PATH | tapxy X Y | drag PATH DX DY | wheel PATH DX DY (notches, +DY away from the
//   user) | click PATH (a mouse's press and release) | hover PATH (the mouse moves there) |
//   key NAME or key NAME+NAME (down together, e.g. Shift+Tab) | wait SECONDS | frames N |
//   screenshot NAME | expect PATH visible|hidden|text=... |
//   waitfor SECONDS PATH visible|hidden|text=... (fails when it does not hold in time) |
//   type TEXT (the rest of the line, typed into the focused text field as text-input events,
//   one a character; fails when no field has the focus) | quit | <custom verbs>
// Blank lines and lines starting with '#' are skipped. PATH is an object path as the
// interface driver reads it ("Canvas/Pages/StartMenu/Play", "Row#4", "Start*"); the driver
// also answers what is visible and what an object shows.
class ScriptRunner {
  public:
    using Verb = std::function<void(const std::vector<std::string>& args)>;
    // Saves the last finished frame to `path`.
    using Screenshot = std::function<bool(const std::string& path)>;

    ScriptRunner(Engine& engine, UiDriver& driver, std::string screenshotDir,
                 Screenshot screenshot = {});

    // Parses the file; throws ArgumentError naming the line for an unknown verb.
    void Load(const std::string& path);
    void LoadText(const std::string& text, const std::string& name = "script");
    void AddVerb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }
    // Registers the runner at the engine's event phase.
    void Install();

    // Every command done, the last one's wait included.
    bool Finished() const {
        return next_ >= commands_.size() && !pendingRelease_ && !waitFor_ && waitUntil_ < 0 &&
               framesLeft_ <= 0;
    }
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::vector<std::string>& Screenshots() const { return screenshots_; }

    // Runs commands until one needs to wait; called once per frame.
    void Step();

  private:
    struct Command {
        int line;
        std::vector<std::string> words;
    };
    void Fail(const Command& c, const std::string& why);
    bool Run(const Command& c);  // false: wait before the next command
    // Why PATH does not meet the condition, or nullopt when it does.
    std::optional<std::string> Check(const std::string& path, const std::string& what);
    struct WaitFor {
        const Command* command;
        double deadline;
    };

    Engine& engine_;
    UiDriver& driver_;
    std::string screenshotDir_;
    Screenshot screenshot_;
    std::map<std::string, Verb> verbs_;
    std::vector<Command> commands_;
    std::string name_;
    std::size_t next_ = 0;
    bool loggedEnd_ = false;
    double waitUntil_ = -1;
    std::optional<WaitFor> waitFor_;
    long long framesLeft_ = 0;
    bool pendingRelease_ = false;
    std::vector<Key> releaseKeys_;
    bool mouseGesture_ = false;
    std::vector<glm::vec2> dragPath_;
    std::string failure_;
    std::vector<std::string> screenshots_;
};

}  // namespace engine
