/*
 * Runs a loaded script a little further each frame, turning its commands into simulated input,
 * waits, checks and screenshots. LoadText splits the lines into commands_, Install hooks Step into
 * the engine's event phase, and Step first settles what the last command left pending, then hands
 * commands to Run until one returns false. Run does not block: it records waits and unfinished
 * gestures in members such as waitFor_, pendingRelease_, framesLeft_ and waitUntil_, which later
 * Steps work off. Custom verbs must be added before loading, which rejects unknown names. A
 * failure stops the script for good and quits the engine.
 */
#include "engine/ui/script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// Names accepted at load. A new built-in needs an entry here and a branch in Run. Those branches
// come before the custom verbs, so a custom verb with one of these names is not called.
const std::vector<std::string> kBuiltIn = {"tap",    "tapxy",   "drag", "wheel",  "click",
                                           "hover",  "key",     "wait", "frames", "screenshot",
                                           "expect", "waitfor", "quit", "type"};

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, UiDriver& driver, std::string screenshotDir,
                           Screenshot screenshot)
    : engine_(engine),
      driver_(driver),
      screenshotDir_(std::move(screenshotDir)),
      screenshot_(std::move(screenshot)) {}

void ScriptRunner::Load(const std::string& path) {
    std::string text;
    try {
        text = ReadRegularFile(path, kMaxScriptFileBytes);
    } catch (const FileReadError& e) {
        throw FileNotFoundError("Could not read the script " + std::string(e.what()));
    }
    LoadText(text, path);
}

void ScriptRunner::LoadText(const std::string& text, const std::string& name) {
    name_ = name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto words = SplitWords(line);
        if (words.empty() || words[0][0] == '#') continue;
        const bool known =
            std::find(kBuiltIn.begin(), kBuiltIn.end(), words[0]) != kBuiltIn.end() ||
            verbs_.count(words[0]) != 0;
        if (!known) {
            throw ArgumentError(name + ":" + std::to_string(number) + ": unknown command '" +
                                words[0] + "'");
        }
        // The condition of expect and waitfor, and the text of type, is the rest of the line,
        // so texts may hold spaces.
        const std::size_t condition = words[0] == "expect"    ? 2
                                      : words[0] == "waitfor" ? 3
                                      : words[0] == "type"    ? 1
                                                              : 0;
        if (condition && words.size() > condition) {
            std::size_t pos = 0;
            // Walks past the leading words in the raw line, so inner spaces survive: "expect
            // Menu/Title text=Play now" becomes the three words "expect", "Menu/Title" and
            // "text=Play now". Spaces at the end of the line stay in the text too.
            for (std::size_t i = 0; i < condition; ++i)
                pos = line.find(words[i], pos) + words[i].size();
            pos = line.find(words[condition], pos);
            words.resize(condition);
            words.push_back(line.substr(pos));
        }
        commands_.push_back({number, std::move(words)});
    }
}

// Both callbacks keep this runner's address, so it must live as long as the engine may call them.
void ScriptRunner::Install() {
    engine_.AddSystem(Phase::Events, [this] { Step(); });
    // A scripted run steps every frame, as a user watching would see it.
    engine_.AddWakeSource([this] { return Finished() || Failed() ? Engine::kNever : 0.0; });
}

// The message is never empty, which is what makes Failed true and later Steps return at once.
void ScriptRunner::Fail(const Command& c, const std::string& why) {
    failure_ = name_ + ":" + std::to_string(c.line) + ": " + why;
    Log::Error("script failed: " + failure_);
    engine_.Quit();
}

std::optional<std::string> ScriptRunner::Check(const std::string& path, const std::string& what) {
    SceneObject* o = driver_.Find(path);
    const bool visible = o && UiDriver::IsVisible(*o);
    if (what == "visible") {
        if (!visible) return path + " is not visible";
    } else if (what == "hidden") {
        // A path that finds no object also counts as hidden.
        if (visible) return path + " is visible";
    } else if (what.rfind("text=", 0) == 0) {
        const std::string want = what.substr(5);
        // Compares the whole text, and does not ask whether the object is visible.
        auto text = o ? UiDriver::TextOf(*o) : std::nullopt;
        if (!text) return path + " shows no text";
        if (*text != want) return path + " shows '" + *text + "', expected '" + want + "'";
    } else {
        return "the condition '" + what + "' is not understood";
    }
    return std::nullopt;
}

void ScriptRunner::Step() {
    if (Failed()) return;
    if (waitFor_) {
        const Command& c = *waitFor_->command;
        // Checked before the deadline is looked at, so the condition gets at least one test even
        // with a wait of 0. Once it holds, the commands after it run in this same frame.
        auto problem = Check(c.words[2], c.words[3]);
        if (problem) {
            if (engine_.RealSinceStart() < waitFor_->deadline) return;
            waitFor_.reset();
            Fail(c, *problem + " after " + c.words[1] + " s");
            return;
        }
        waitFor_.reset();
    }
    // Finishes a gesture begun in an earlier frame. The release uses up its frame, so the next
    // command starts on a later Step.
    if (pendingRelease_) {
        pendingRelease_ = false;
        if (!releaseKeys_.empty()) {
            // Last pressed goes up first: Shift+Tab lets go of Tab, then Shift.
            for (auto it = releaseKeys_.rbegin(); it != releaseKeys_.rend(); ++it)
                driver_.GetInput().KeyUp(*it);
        } else if (mouseGesture_) {
            driver_.Release(PointerSource::Mouse);
        } else {
            if (!dragPath_.empty()) {
                // One point a frame: a path of three points moves on three frames and lets go on
                // the third.
                driver_.MoveTo(dragPath_.front());
                dragPath_.erase(dragPath_.begin());
                if (!dragPath_.empty()) {
                    pendingRelease_ = true;
                    return;
                }
                // the last point also releases
            }
            driver_.Release();
        }
        releaseKeys_.clear();
        mouseGesture_ = false;
        return;
    }
    // "frames 3" run on frame 10 counts down on frames 11, 12 and 13, and the next command runs on
    // frame 14.
    if (framesLeft_ > 0) {
        --framesLeft_;
        return;
    }
    if (waitUntil_ >= 0) {
        if (engine_.RealSinceStart() < waitUntil_) return;
        // Negative means no timed wait, which Finished relies on as well.
        waitUntil_ = -1;
    }
    while (next_ < commands_.size() && !Failed()) {
        // next_ moves on before the command runs, so a command that has to wait is not started
        // again.
        const Command& c = commands_[next_++];
        if (!Run(c)) return;
    }
    // From here the script asks for no frames: what the app runs after it is its own (the
    // idle benches and tests count from this line).
    if (!Failed() && !loggedEnd_) {
        loggedEnd_ = true;
        Log::Info("script ended at frame " + std::to_string(engine_.FrameCount()) + ", " +
                  std::to_string(engine_.IdleWaits()) + " idle waits");
    }
}

// True lets the next command run in the same frame; false ends this Step, whether for a wait, a
// gesture or a failure. A number that does not parse, or a standard exception from a custom verb,
// reaches the catch at the end and fails the script at this command's line.
bool ScriptRunner::Run(const Command& c) {
    const auto& w = c.words;
    const std::string& verb = w[0];
    auto need = [&](std::size_t n) {
        // w holds the verb too, hence n + 1. Extra words pass this check.
        if (w.size() < n + 1) {
            Fail(c, verb + " needs " + std::to_string(n) + " argument(s)");
            return false;
        }
        return true;
    };
    try {
        if (verb == "tap" || verb == "drag") {
            if (!need(verb == "tap" ? 1 : 3)) return false;
            SceneObject* o = driver_.Find(w[1]);
            if (!o || !o->ActiveInHierarchy()) {
                Fail(c, "no visible object at " + w[1]);
                return false;
            }
            // Pressed now, released (or moved, for a drag) over the next frames.
            const auto centre = driver_.Press(*o);
            if (!centre) {
                Fail(c, w[1] + " has no place on screen");
                return false;
            }
            dragPath_.clear();
            if (verb == "drag") {
                const glm::vec2 delta(std::stof(w[2]), std::stof(w[3]));
                constexpr int kSteps = 6;
                dragPath_ = UiDriver::DragPoints(*centre, *centre + delta, kSteps);
            }
            pendingRelease_ = true;
            return false;
        }
        // The centre of the object at w[1]; fails the run when it has none.
        auto centreOf = [&]() -> std::optional<glm::vec2> {
            SceneObject* o = driver_.Find(w[1]);
            const auto centre = o && o->ActiveInHierarchy() ? UiDriver::CenterOf(*o) : std::nullopt;
            if (!centre) Fail(c, "no visible object at " + w[1]);
            return centre;
        };
        if (verb == "click" || verb == "hover") {
            if (!need(1)) return false;
            const auto centre = centreOf();
            if (!centre) return false;
            driver_.MoveTo(*centre, PointerSource::Mouse);
            if (verb == "hover") return false;
            driver_.Press(*centre, PointerSource::Mouse);
            // Tells Step to release the mouse, the same source that was pressed.
            mouseGesture_ = true;
            pendingRelease_ = true;
            return false;
        }
        if (verb == "wheel") {
            if (!need(3)) return false;
            const auto centre = centreOf();
            if (!centre) return false;
            driver_.MoveTo(*centre);
            driver_.GetInput().Scroll(*centre, glm::vec2(std::stof(w[2]), std::stof(w[3])));
            return false;
        }
        if (verb == "tapxy") {
            if (!need(2)) return false;
            const glm::vec2 p(std::stof(w[1]), std::stof(w[2]));
            driver_.MoveTo(p);
            driver_.Press(p);
            pendingRelease_ = true;
            return false;
        }
        if (verb == "key") {
            if (!need(1)) return false;
            // NAME+NAME: down together in that order, up together on the next frame.
            std::vector<Key> keys;
            std::size_t start = 0;
            // With "Shift+Tab" the first round takes "Shift" and sets start to 6, the second takes
            // "Tab" and sets it to 10, past the size of 9. The <= makes a trailing plus look up an
            // empty name instead of being dropped.
            while (start <= w[1].size()) {
                std::size_t plus = w[1].find('+', start);
                if (plus == std::string::npos) plus = w[1].size();
                auto key = KeyFromName(w[1].substr(start, plus - start));
                if (!key) {
                    Fail(c, "unknown key " + w[1]);
                    return false;
                }
                keys.push_back(*key);
                start = plus + 1;
            }
            // Nothing goes down until all the names are found, so an unknown name leaves no key
            // pressed.
            for (Key key : keys) driver_.GetInput().KeyDown(key);
            releaseKeys_ = std::move(keys);
            pendingRelease_ = true;
            return false;
        }
        if (verb == "wait") {
            if (!need(1)) return false;
            waitUntil_ = engine_.RealSinceStart() + std::stod(w[1]);
            return false;
        }
        if (verb == "frames") {
            if (!need(1)) return false;
            framesLeft_ = std::stoll(w[1]);
            return false;
        }
        if (verb == "screenshot") {
            if (!need(1)) return false;
            std::error_code ec;
            // The error code is not read; success is judged by what screenshot_ returns, and
            // having no callback counts as a failure.
            std::filesystem::create_directories(screenshotDir_, ec);
            const std::string path =
                (std::filesystem::path(screenshotDir_) / (w[1] + ".png")).string();
            if (!screenshot_ || !screenshot_(path)) {
                Fail(c, "could not save the screenshot " + path);
                return false;
            }
            screenshots_.push_back(path);
            Log::Info("screenshot " + path);
            return true;
        }
        if (verb == "expect") {
            if (!need(2)) return false;
            if (auto problem = Check(w[1], w[2])) Fail(c, *problem);
            return !Failed();
        }
        if (verb == "waitfor") {
            if (!need(3)) return false;
            // Points into commands_, which grows in LoadText, so no more script may be loaded
            // while this wait is pending.
            waitFor_ = WaitFor{&c, engine_.RealSinceStart() + std::stod(w[1])};
            return false;
        }
        if (verb == "type") {
            if (!need(1)) return false;
            UiSystem* ui = UiSystem::TryCurrent();
            if (!ui || !ui->FocusedTextField()) {
                Fail(c, "no text field has the focus to type into");
                return false;
            }
            // One text event a character, as a keyboard sends them.
            const std::string& text = w[1];
            for (std::size_t i = 0; i < text.size();) {
                std::size_t n = 1;
                // Bytes of the form 10xxxxxx continue a UTF-8 character: "é" is C3 A9, so n
                // becomes 2 and both bytes go out in one event.
                while (i + n < text.size() &&
                       (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                    ++n;
                driver_.GetInput().TextInput(text.substr(i, n));
                i += n;
            }
            return false;
        }
        if (verb == "quit") {
            engine_.Quit();
            return false;
        }
        if (auto it = verbs_.find(verb); it != verbs_.end()) {
            // The verb gets its arguments without its own name, and the script goes on in the same
            // frame.
            it->second(std::vector<std::string>(w.begin() + 1, w.end()));
            return true;
        }
        Fail(c, "unknown command " + verb);
    } catch (const std::exception& e) {
        Fail(c, DescribeError(e));
    }
    return false;
}

}  // namespace engine
