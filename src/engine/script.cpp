/*
 * Parses a command script into numbered word lists and plays it against the running engine, a
 * little each frame. LoadText checks and splits the lines; Step, installed as an Events system,
 * first settles what an earlier command left outstanding (a condition, a release or drag, a frame
 * count, a clock time), then passes commands to Run until one returns false. Run starts such waits
 * by setting the members Step reads, which spreads input over several frames. A failure is kept as
 * text, stops further commands and quits the engine. Custom verbs have to be added before loading,
 * because unknown words are rejected there.
 */
#include "engine/script.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/errors.h"
#include "engine/log.h"
#include "engine/ui/input.h"

namespace engine {

namespace {
// Words accepted without a registered verb. Each has a branch in Run that is tested before verbs_,
// so a custom verb with one of these names is never called.
const std::vector<std::string> kBuiltIn = {"tap",    "tapxy",      "drag",   "key",     "wait",
                                           "frames", "screenshot", "expect", "waitfor", "quit"};

// Any run of whitespace separates words, so a blank line gives an empty list and no word is ever
// empty.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine, Hooks hooks, std::string screenshotDir)
    : engine_(engine), hooks_(std::move(hooks)), screenshotDir_(std::move(screenshotDir)) {}

// The path doubles as the script's name, so failures read as path:line.
void ScriptRunner::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw FileNotFoundError("Could not read the script " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    LoadText(ss.str(), path);
}

void ScriptRunner::LoadText(const std::string& text, const std::string& name) {
    name_ = name;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines count too, which keeps the number equal to the line in the text file.
        ++number;
        auto words = SplitWords(line);
        if (words.empty() || words[0][0] == '#') continue;
        // Tested at load, so a misspelt command is reported before any command of this text plays.
        const bool known =
            std::find(kBuiltIn.begin(), kBuiltIn.end(), words[0]) != kBuiltIn.end() ||
            verbs_.count(words[0]) != 0;
        if (!known) {
            throw ArgumentError(name + ":" + std::to_string(number) + ": unknown command '" +
                                words[0] + "'");
        }
        // The condition of expect and waitfor is the rest of the line, so texts may hold spaces.
        const std::size_t condition = words[0] == "expect" ? 2 : words[0] == "waitfor" ? 3 : 0;
        // The value is the index of the condition's first word. "expect Menu/Title text=New Game"
        // splits into four words; the search passes "expect" (to 6) and the path (7 to 17), finds
        // "text=New" at 18, and the third word becomes "text=New Game". Lines with too few words
        // stay as they are, for Run to report.
        if (condition && words.size() > condition) {
            std::size_t pos = 0;
            // Each search starts where the previous word ended, so a word that also occurs earlier
            // in the line is not found at the wrong place.
            for (std::size_t i = 0; i < condition; ++i)
                pos = line.find(words[i], pos) + words[i].size();
            pos = line.find(words[condition], pos);
            words.resize(condition);
            words.push_back(line.substr(pos));
        }
        commands_.push_back({number, std::move(words)});
    }
}

void ScriptRunner::Install() {
    // The system holds a plain pointer to this runner, which must therefore outlive the engine's
    // use of it.
    engine_.AddSystem(Phase::Events, [this] { Step(); });
}

namespace {

// One path segment: "Name", "Name#3" (the third live child of that name) or "Prefix*" (the
// newest live child whose name starts with Prefix: pages slide in as the last child).
SceneObject* MatchSegment(const std::vector<SceneObject*>& candidates, const std::string& segment) {
    if (!segment.empty() && segment.back() == '*') {
        // A lone "*" leaves an empty prefix, which matches any name and so picks the last live
        // candidate.
        const std::string prefix = segment.substr(0, segment.size() - 1);
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            if ((*it)->Name().rfind(prefix, 0) == 0) return *it;
        }
        return nullptr;
    }
    std::string name = segment;
    long index = 1;
    // The last '#' splits name from index. Text that is no number converts to 0 and is refused
    // below, as are negative indexes.
    if (const auto hash = segment.rfind('#'); hash != std::string::npos) {
        name = segment.substr(0, hash);
        index = std::strtol(segment.c_str() + hash + 1, nullptr, 10);
        if (index < 1) return nullptr;
    }
    for (SceneObject* o : candidates) {
        // The count drops on a name match alone: for "Row#3" it goes 3, 2, 1, 0 and the third Row
        // is returned.
        if (o->Name() == name && --index == 0) return o;
    }
    return nullptr;
}

}  // namespace

// Narrows the candidates one segment at a time, from the live roots to the live children of each
// match. Inactive objects are found as well, so callers that need an object on show test
// ActiveInHierarchy themselves.
SceneObject* ScriptRunner::FindPath(Engine& engine, const std::string& path) {
    std::vector<SceneObject*> candidates;
    for (auto& r : engine.GetScene().Roots()) {
        if (r->IsLive()) candidates.push_back(r.get());
    }
    SceneObject* current = nullptr;
    std::size_t start = 0;
    // Equality is allowed so that a trailing slash still yields a last, empty segment, which then
    // has to match like any other.
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        current = MatchSegment(candidates, segment);
        // Leaves with null when a segment has no match, or with the object of the last segment.
        if (!current || slash == std::string::npos) break;
        candidates.clear();
        for (auto& c : current->Children()) {
            if (c->IsLive()) candidates.push_back(c.get());
        }
        start = slash + 1;
    }
    return current;
}

// A non-empty failure_ is itself the failed state: it makes Step return at once in the frames that
// may still run before the engine stops.
void ScriptRunner::Fail(const Command& c, const std::string& why) {
    failure_ = name_ + ":" + std::to_string(c.line) + ": " + why;
    Log::Error("script failed: " + failure_);
    engine_.Quit();
}

// An object that is not found counts as hidden, so "hidden" also holds for a path that does not
// exist yet or any more.
std::optional<std::string> ScriptRunner::Check(const std::string& path, const std::string& what) {
    SceneObject* o = FindPath(engine_, path);
    // Without an isVisible hook, being active in the hierarchy is enough.
    const bool visible = o && o->ActiveInHierarchy() && (!hooks_.isVisible || hooks_.isVisible(*o));
    if (what == "visible") {
        if (!visible) return path + " is not visible";
    } else if (what == "hidden") {
        if (visible) return path + " is visible";
    } else if (what.rfind("text=", 0) == 0) {
        // The comparison is exact, including case and spaces, and does not ask whether the object
        // is visible.
        const std::string want = what.substr(5);
        auto text = o && hooks_.textOf ? hooks_.textOf(*o) : std::nullopt;
        if (!text) return path + " shows no text";
        if (*text != want) return path + " shows '" + *text + "', expected '" + want + "'";
    } else {
        return "the condition '" + what + "' is not understood";
    }
    return std::nullopt;
}

// The outstanding waits are settled in a fixed order before any new command starts; each early
// return gives up the rest of this frame.
void ScriptRunner::Step() {
    if (Failed()) return;
    // Polled once a frame, the condition before the deadline, so one that comes true on a late
    // frame still passes. When it holds, the next command may start in this same frame.
    if (waitFor_) {
        const Command& c = *waitFor_->command;
        auto problem = Check(c.words[2], c.words[3]);
        if (problem) {
            if (engine_.RealSinceStart() < waitFor_->deadline) return;
            // The command lives in commands_, so the reference stays valid after the wait is
            // cleared for the failure message.
            waitFor_.reset();
            Fail(c, *problem + " after " + c.words[1] + " s");
            return;
        }
        waitFor_.reset();
    }
    Input* input = Input::TryCurrent();
    // The press was sent in an earlier frame, so the app sees the button or key held before it is
    // let go. The release takes up this frame too, and the next command starts in a later one.
    if (pendingRelease_) {
        pendingRelease_ = false;
        if (input) {
            if (releaseKey_) {
                if (auto key = KeyFromName(*releaseKey_)) input->KeyUp(*key);
            } else if (!dragPath_.empty()) {
                // One drag point is used per frame. With six points, five frames move and set the
                // flag again; the sixth empties the list and falls through to the release.
                input->PointerMove(dragPath_.front());
                dragPath_.erase(dragPath_.begin());
                if (!dragPath_.empty()) {
                    pendingRelease_ = true;
                    return;
                }
                // the last point also releases
            }
            if (!releaseKey_) input->PointerUp(input->PointerPosition());
        }
        releaseKey_.reset();
        return;
    }
    // "frames 3" makes the next three steps return here, and the following command starts on the
    // fourth.
    if (framesLeft_ > 0) {
        --framesLeft_;
        return;
    }
    // A negative value means that no timed wait is running.
    if (waitUntil_ >= 0) {
        if (engine_.RealSinceStart() < waitUntil_) return;
        waitUntil_ = -1;
    }
    while (next_ < commands_.size() && !Failed()) {
        // The index advances before the command runs, so a command that waits is not started again
        // on the next frame.
        const Command& c = commands_[next_++];
        if (!Run(c)) return;
    }
}

// Returns true when the next command may follow in the same frame. An exception, such as a number
// that does not parse or an error from a custom verb, is turned into a script failure carrying the
// command's line.
bool ScriptRunner::Run(const Command& c) {
    const auto& w = c.words;
    const std::string& verb = w[0];
    // Counts arguments without the verb itself. It has already recorded the failure when it
    // returns false, so callers just leave.
    auto need = [&](std::size_t n) {
        if (w.size() < n + 1) {
            Fail(c, verb + " needs " + std::to_string(n) + " argument(s)");
            return false;
        }
        return true;
    };
    Input* input = Input::TryCurrent();
    try {
        // Both start with the same press at the object's centre; a drag adds a list of points for
        // Step to follow before it releases.
        if (verb == "tap" || verb == "drag") {
            if (!need(verb == "tap" ? 1 : 3)) return false;
            SceneObject* o = FindPath(engine_, w[1]);
            if (!o || !o->ActiveInHierarchy()) {
                Fail(c, "no visible object at " + w[1]);
                return false;
            }
            auto centre = hooks_.screenCenter ? hooks_.screenCenter(*o) : std::nullopt;
            if (!centre || !input) {
                Fail(c, w[1] + " has no place on screen");
                return false;
            }
            input->PointerMove(*centre);
            input->PointerDown(*centre);
            if (verb == "drag") {
                const glm::vec2 delta(std::stof(w[2]), std::stof(w[3]));
                dragPath_.clear();
                constexpr int kSteps = 6;
                for (int i = 1; i <= kSteps; ++i) {
                    // Points are equal parts of the whole offset, measured from the centre: "drag
                    // PATH 60 0" gives +10, +20 and so on to +60, so the last one lands exactly on
                    // the target.
                    dragPath_.push_back(*centre + delta * (static_cast<float>(i) / kSteps));
                }
            }
            pendingRelease_ = true;
            return false;
        }
        if (verb == "tapxy") {
            if (!need(2) || !input) return false;
            const glm::vec2 p(std::stof(w[1]), std::stof(w[2]));
            input->PointerMove(p);
            input->PointerDown(p);
            pendingRelease_ = true;
            return false;
        }
        if (verb == "key") {
            if (!need(1)) return false;
            auto key = KeyFromName(w[1]);
            if (!key || !input) {
                Fail(c, "unknown key " + w[1]);
                return false;
            }
            input->KeyDown(*key);
            // A stored name tells Step to release this key rather than the pointer.
            releaseKey_ = w[1];
            pendingRelease_ = true;
            return false;
        }
        if (verb == "wait") {
            if (!need(1)) return false;
            // Kept as an absolute moment on the engine's real clock, so the length of frames does
            // not add up into an error.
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
            // The error code keeps a failed directory creation from throwing; the trouble then
            // shows when the hook cannot save.
            std::error_code ec;
            std::filesystem::create_directories(screenshotDir_, ec);
            const std::string path =
                (std::filesystem::path(screenshotDir_) / (w[1] + ".png")).string();
            if (!hooks_.screenshot || !hooks_.screenshot(path)) {
                Fail(c, "could not save the screenshot " + path);
                return false;
            }
            screenshots_.push_back(path);
            Log::Info("screenshot " + path);
            return true;
        }
        if (verb == "expect") {
            if (!need(2)) return false;
            // A condition that holds lets the script go on in the same frame; otherwise it fails
            // at once, where waitfor would keep trying.
            if (auto problem = Check(w[1], w[2])) Fail(c, *problem);
            return !Failed();
        }
        if (verb == "waitfor") {
            if (!need(3)) return false;
            // Points into commands_, so no further script may be loaded while this wait is
            // pending: growing the vector could move the command.
            waitFor_ = WaitFor{&c, engine_.RealSinceStart() + std::stod(w[1])};
            return false;
        }
        if (verb == "quit") {
            engine_.Quit();
            return false;
        }
        if (auto it = verbs_.find(verb); it != verbs_.end()) {
            // The verb gets its arguments without its own name and cannot ask for a wait: the next
            // command follows in the same frame.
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
