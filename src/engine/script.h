#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

// Drives a running app from a text file, one command a line:
//   tap PATH | tapxy X Y | drag PATH DX DY | key NAME | wait SECONDS | frames N |
//   screenshot NAME | expect PATH visible|hidden|text=... |
//   waitfor SECONDS PATH visible|hidden|text=... (fails when it does not hold in time) |
//   quit | <custom verbs>
// Blank lines and lines starting with '#' are skipped. PATH is an object path from the
// scene's roots ("Canvas/Pages/StartMenu/Play"); a segment "Row#4" is the fourth live child
// named Row, and "Start*" the newest live child whose name starts with "Start".
class ScriptRunner {
  public:
    struct Hooks {
        // Centre of an object on screen, in pixels; nullopt when it has no rectangle.
        std::function<std::optional<glm::vec2>(SceneObject&)> screenCenter;
        // The text an object shows (its Text control), nullopt when none.
        std::function<std::optional<std::string>(SceneObject&)> textOf;
        // Whether the object can be seen (active, not faded out).
        std::function<bool(SceneObject&)> isVisible;
        // Saves the last finished frame.
        std::function<bool(const std::string& path)> screenshot;
    };
    using Verb = std::function<void(const std::vector<std::string>& args)>;

    ScriptRunner(Engine& engine, Hooks hooks, std::string screenshotDir);

    // Parses the file; throws ArgumentError naming the line for an unknown verb.
    void Load(const std::string& path);
    void LoadText(const std::string& text, const std::string& name = "script");
    void AddVerb(const std::string& name, Verb verb) { verbs_[name] = std::move(verb); }
    // Registers the runner at the engine's event phase.
    void Install();

    bool Finished() const { return next_ >= commands_.size() && !pendingRelease_; }
    bool Failed() const { return !failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    const std::vector<std::string>& Screenshots() const { return screenshots_; }

    // Runs commands until one needs to wait; called once per frame.
    void Step();

    // Finds PATH in the scene (with the "*" prefix rule).
    static SceneObject* FindPath(Engine& engine, const std::string& path);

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
    Hooks hooks_;
    std::string screenshotDir_;
    std::map<std::string, Verb> verbs_;
    std::vector<Command> commands_;
    std::string name_;
    std::size_t next_ = 0;
    double waitUntil_ = -1;
    std::optional<WaitFor> waitFor_;
    long long framesLeft_ = 0;
    bool pendingRelease_ = false;
    std::optional<std::string> releaseKey_;
    std::vector<glm::vec2> dragPath_;
    std::string failure_;
    std::vector<std::string> screenshots_;
};

}  // namespace engine
