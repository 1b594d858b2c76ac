// Contrast of the shipped look, computed from the templates' own colours: every text
// against what lies behind it at least 4.5:1 (WCAG 2 AA), and the parts that show where a
// control or a card is (cards, progress tracks, the switch track) at least 3:1.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

std::optional<Rgba> ParseColor(const json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    auto byte = [&](std::size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0; };
    return Rgba{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0};
}

// `top` laid over the opaque `below`.
Rgba Over(const Rgba& top, const Rgba& below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1};
}

double Luminance(const Rgba& c) {
    auto lin = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double Ratio(const Rgba& a, const Rgba& b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

TEST(ContrastMath, MatchesTheReferenceValues) {
    EXPECT_NEAR(Ratio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(Ratio({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
    // #767676 on white is the classic lightest grey that passes AA.
    const double g = 0x76 / 255.0;
    EXPECT_NEAR(Ratio({g, g, g}, {1, 1, 1}), 4.54, 0.01);
    EXPECT_NEAR(Over({1, 1, 1, 0.5}, {0, 0, 0}).r, 0.5, 1e-9);
}

const json* Component(const json& object, const std::string& type) {
    if (!object.is_object() || !object.contains("components")) return nullptr;
    for (const auto& c : object["components"]) {
        if (c.is_object() && c.value("type", "") == type) return &c;
    }
    return nullptr;
}

// A text field of an authored object, empty when absent or null.
std::string TextField(const json& object, const char* field) {
    if (!object.is_object() || !object.contains(field) || !object[field].is_string()) return {};
    return object[field].get<std::string>();
}

struct Finding {
    std::string where;
    double ratio;
    double needed;
};

// The page colour under templates that are not pages (rows, pop-ups are laid over a page).
const Rgba kPage = *ParseColor("#141C2B");

class ShippedLook {
  public:
    void Load(const fs::path& file, const std::string& name) {
        std::ifstream in(file);
        const json root = json::parse(in);
        file_ = name;
        background_.clear();
        painted_.clear();
        objects_.clear();
        Walk(root, "", kPage, kPage, true);
        CheckReferences();
    }
    const std::vector<Finding>& Findings() const { return findings_; }
    int TextsChecked() const { return texts_; }
    int PartsChecked() const { return parts_; }

  private:
    void Need(const std::string& what, const Rgba& a, const Rgba& b, double needed) {
        const double r = Ratio(a, b);
        if (r + 1e-9 < needed) findings_.push_back({file_ + ": " + what, r, needed});
    }

    // `behind`: the opaque colour this object is drawn over; `page`: the page under all.
    void Walk(const json& object, const std::string& parentPath, Rgba behind, const Rgba& page,
              bool root) {
        if (!object.is_object()) return;
        const std::string name = TextField(object, "name");
        const std::string path = root ? "" : (parentPath.empty() ? name : parentPath + "/" + name);
        const std::string where = path.empty() ? name : path;
        objects_[path] = &object;
        background_[path] = behind;
        Rgba own = behind;

        if (const json* image = Component(object, "Image"); image && !image->contains("sprite")) {
            const auto fill =
                image->contains("color") ? ParseColor((*image)["color"]) : ParseColor("#FFFFFFFF");
            const auto outline =
                ParseColor(image->contains("outlineColor") ? (*image)["outlineColor"] : json());
            const double outlineWidth =
                image->contains("outlineWidth") ? (*image)["outlineWidth"].get<double>() : 0.0;
            if (fill) own = Over(*fill, behind);
            // The visible edge of a card: its outline when it has one, else its fill.
            if (IsCard(object, name, root)) {
                ++parts_;
                const Rgba edge = outline && outlineWidth > 0 ? Over(*outline, behind) : own;
                Need(where + " (card edge)", edge, behind, 3.0);
            }
        }
        painted_[path] = own;
        if (const json* text = Component(object, "Text")) {
            const auto color =
                text->contains("color") ? ParseColor((*text)["color"]) : ParseColor("#323232");
            if (color && color->a > 0) {
                ++texts_;
                Need(where + " (text)", Over(*color, behind), behind, 4.5);
            }
        }
        if (object.contains("children") && object["children"].is_array()) {
            for (const auto& child : object["children"]) Walk(child, path, own, page, false);
        }
    }

    static bool IsCard(const json& object, const std::string& name, bool root) {
        static const std::set<std::string> kCards = {"Card", "Panel", "Edge"};
        if (kCards.count(name)) return true;
        // A template that is laid into a list is a card itself.
        if (!root || !object.contains("rect") || !Component(object, "Image")) return false;
        const json& rect = object["rect"];
        return rect.contains("sizeDelta") && rect["sizeDelta"][1].get<double>() > 0;
    }

    static std::optional<Rgba> ErrorColour(const json& loadingBar) {
        return ParseColor(loadingBar.contains("errorColor") ? loadingBar["errorColor"] : json());
    }

    // Colours that code gives to authored parts.
    void CheckReferences() {
        for (const auto& [path, object] : objects_) {
            if (!object->contains("components")) continue;
            for (const auto& c : (*object)["components"]) {
                const std::string type = TextField(c, "type");
                if (type == "LoadingBar") {
                    const auto error = ErrorColour(c);
                    ASSERT_TRUE(error) << file_ << ": LoadingBar without errorColor";
                    // The parts it tints (the fill, the edge) show where the bar is.
                    for (const auto& image : c.value("imagesToColor", json::array())) {
                        if (!image.is_string()) continue;
                        const std::string part = image.get<std::string>();
                        ++parts_;
                        Need(part + " (error colour)", *error, background_[part], 3.0);
                    }
                    // The track is drawn inside an edge that shows where the bar is.
                    const std::string percent = TextField(c, "loadPercentText");
                    const std::string bar = percent.substr(0, percent.rfind('/'));
                    EXPECT_TRUE(objects_.count(bar + "/Edge"))
                        << file_ << ": " << bar << " has no Edge";
                }
                if (type == "AddonInstallerErrorState") {
                    // The icon takes the bar's error colour: a glyph read like text.
                    const std::string icon = TextField(c, "icon");
                    const std::string bar = TextField(c, "loadingBar");
                    if (!icon.empty() && objects_.count(bar)) {
                        const json* loadingBar = Component(*objects_[bar], "LoadingBar");
                        ASSERT_NE(loadingBar, nullptr) << file_ << ": " << bar;
                        const auto error = ErrorColour(*loadingBar);
                        ASSERT_TRUE(error) << file_ << ": LoadingBar without errorColor";
                        ++texts_;
                        Need(icon + " (error colour)", *error, background_[icon], 4.5);
                    }
                }
                // A state line or note that reads "Update available" in a colour of its own.
                for (const auto& [owner, field] : {std::pair{"AddonInstallStateView", "stateText"},
                                                   std::pair{"AddonInfoLoader", "installedNote"}}) {
                    if (type != owner || TextField(c, field).empty()) continue;
                    const std::string text = TextField(c, field);
                    const auto color =
                        ParseColor(c.contains("updateColor") ? c["updateColor"] : json());
                    ASSERT_TRUE(color) << file_ << ": " << owner << " without updateColor";
                    ++texts_;
                    Need(text + " (update colour)", Over(*color, background_[text]),
                         background_[text], 4.5);
                }
                if (type == "SoundVolumeControllerButton") {
                    const std::string track = TextField(c, "backgroundImage");
                    const std::string under = track.substr(0, track.rfind('/'));
                    for (const char* field : {"onColor", "offColor"}) {
                        const auto color = ParseColor(c.contains(field) ? c[field] : json());
                        ++parts_;
                        ASSERT_TRUE(color) << file_ << ": switch without " << field;
                        Need(track + " (switch " + field + ")", Over(*color, painted_[under]),
                             painted_[under], 3.0);
                    }
                }
            }
        }
    }

    std::string file_;
    std::map<std::string, Rgba> background_;
    std::map<std::string, Rgba> painted_;  // what an object shows behind its children
    std::map<std::string, const json*> objects_;
    std::vector<Finding> findings_;
    int texts_ = 0;
    int parts_ = 0;
};

TEST(ShippedContrastTest, EveryTextAndEveryControlEdgeStandsOutFromItsBackground) {
    ShippedLook look;
    const fs::path templates = fs::path(ADDON_SOURCE_ASSETS) / "templates";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(templates)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        look.Load(entry.path(), fs::relative(entry.path(), templates).string());
    }
    EXPECT_GT(files, 10);
    EXPECT_GT(look.TextsChecked(), 50);
    EXPECT_GT(look.PartsChecked(), 5);
    for (const auto& f : look.Findings()) {
        ADD_FAILURE() << f.where << ": contrast " << f.ratio << ":1, needs " << f.needed << ":1";
    }
}

}  // namespace
