/*
 * Finds the locale files of a folder, picks the one to start with and serves texts from it,
 * formatted by ICU. Load lists the files and reads tables until one start pick succeeds;
 * SetSelectedLocale reads further files on demand. Get then looks in the tables of the selected
 * locale, which are cached by code. Codes pass through NormalizeCode before they are compared, so
 * file names, settings and callers may spell them differently. Until Load has run, lookups give
 * the missing translation text.
 */
#include "platform/desktop/desktop_localization.h"

#include <SDL.h>
#include <unicode/localematcher.h>
#include <unicode/locdspnm.h>
#include <unicode/messagepattern.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/asset_files.h"
#include "engine/errors.h"
#include "engine/file_read.h"
#include "engine/json_read.h"
#include "engine/log.h"

namespace platform {

namespace {

// An empty pointer means the document as a whole and is shown as "/". A number at Play in table
// Menu of ru.json reads "ru.json: /Menu/Play: expected a text".
[[noreturn]] void Bad(const std::string& path, const std::string& pointer,
                      const std::string& problem) {
    throw engine::TemplateError(path + ": " + (pointer.empty() ? "/" : pointer) + ": " + problem);
}

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// "pt_BR", "pt-br" and "PT-BR" all read as pt-BR; bogus when it is no language tag.
icu::Locale ToIcuLocale(std::string code) {
    std::replace(code.begin(), code.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(code, status);
    // ICU takes an empty tag for the root locale without an error, so that case is made bogus by
    // hand.
    if (U_FAILURE(status) || code.empty()) locale.setToBogus();
    return locale;
}

// The tag as the locale files and settings write it ("pt-BR"); `code` itself when it is no
// language tag.
std::string NormalizeCode(const std::string& code) {
    const icu::Locale locale = ToIcuLocale(code);
    if (locale.isBogus()) return code;
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = locale.toLanguageTag<std::string>(status);
    return U_FAILURE(status) || tag.empty() ? code : tag;
}

// The index in `supported` that best serves `desired` (best first); -1 when none is close
// enough.
int BestMatch(const std::vector<Locale>& supported, const std::vector<std::string>& desired) {
    std::vector<icu::Locale> have, want;
    // Every supported locale gets an entry, even a bogus one, so that the index ICU returns is
    // also the index in `supported`. Bogus wishes can be dropped, as their positions are not used.
    for (const auto& l : supported) have.push_back(ToIcuLocale(l.code));
    for (const auto& code : desired) {
        icu::Locale l = ToIcuLocale(code);
        if (!l.isBogus()) want.push_back(std::move(l));
    }
    if (have.empty() || want.empty()) return -1;
    UErrorCode status = U_ZERO_ERROR;
    // No default locale is set: when nothing is close enough, the result is index -1, which
    // callers take as "no match".
    const icu::LocaleMatcher matcher = icu::LocaleMatcher::Builder()
                                           .setSupportedLocales(have.begin(), have.end())
                                           .setNoDefaultLocale()
                                           .build(status);
    if (U_FAILURE(status)) return -1;
    icu::Locale::RangeIterator<std::vector<icu::Locale>::const_iterator> it(want.begin(),
                                                                            want.end());
    const auto result = matcher.getBestMatchResult(it, status);
    if (U_FAILURE(status)) return -1;
    return result.getSupportedIndex();
}

// Arguments that the pattern uses as numbers (plural, selectordinal, {x, number}); the
// arguments arrive as texts and these must be handed to ICU as numbers.
std::set<std::string> NumericArguments(const icu::UnicodeString& pattern) {
    std::set<std::string> names;
    UErrorCode status = U_ZERO_ERROR;
    icu::MessagePattern parsed(pattern, nullptr, status);
    // A pattern that does not parse has no numeric arguments here; Format has already refused it
    // by then.
    if (U_FAILURE(status)) return names;
    const int32_t count = parsed.countParts();
    // The parts form one flat list, so arguments nested inside a plural branch are visited too.
    // "{n, plural, other {{m, number} of #}}" gives both n and m.
    for (int32_t i = 0; i + 1 < count; ++i) {
        const auto& part = parsed.getPart(i);
        if (part.getType() != UMSGPAT_PART_TYPE_ARG_START) continue;
        const auto& name = parsed.getPart(i + 1);
        // Arguments are passed by name, so numbered ones such as {0} are passed over.
        if (name.getType() != UMSGPAT_PART_TYPE_ARG_NAME) continue;
        bool numeric = false;
        switch (part.getArgType()) {
            case UMSGPAT_ARG_TYPE_PLURAL:
            case UMSGPAT_ARG_TYPE_SELECTORDINAL:
                numeric = true;
                break;
            // Simple covers every {x, type} form, so the type's own text, the part after the name,
            // has to be compared.
            case UMSGPAT_ARG_TYPE_SIMPLE:
                if (i + 2 < count) {
                    const auto& type = parsed.getPart(i + 2);
                    numeric = type.getType() == UMSGPAT_PART_TYPE_ARG_TYPE &&
                              parsed.getSubstring(type) == icu::UnicodeString(u"number");
                }
                break;
            default:
                break;
        }
        if (numeric) names.insert(ToUtf8(parsed.getSubstring(name)));
    }
    return names;
}

bool ParseNumber(const std::string& text, double& out) {
    // strtod would stop at once on an empty text, right at its terminator, and the test below
    // would accept it as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be used up: "3" is a number, "3 files" is not.
    return end && *end == '\0';
}

}  // namespace

StringTables LoadStringTables(const std::string& path) {
    std::string text;
    try {
        text = engine::ReadAssetFile(path, engine::kMaxAuthoredFileBytes);
    } catch (const engine::FileReadError& e) {
        Bad(path, "", e.Problem());
    }
    nlohmann::json root;
    try {
        // Duplicate keys are refused, as otherwise one of two texts under the same key would
        // vanish silently.
        root = engine::ReadJsonText(text, {.refuseDuplicateKeys = true});
    } catch (const engine::JsonReadError& e) {
        // A problem with a known place keeps its pointer; one without is reported against the
        // whole file.
        if (!e.Pointer().empty()) Bad(path, e.Pointer(), e.what());
        Bad(path, "", std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object()) Bad(path, "", "expected an object of string tables");
    StringTables tables;
    for (const auto& [table, entries] : root.items()) {
        // Building the pointer from json_pointer escapes the names: a table "a/b" shows as "/a~1b"
        // and not as two levels.
        const auto tablePointer = nlohmann::json::json_pointer() / table;
        if (!entries.is_object())
            Bad(path, tablePointer.to_string(), "expected an object of entries");
        auto& out = tables[table];
        for (const auto& [key, text] : entries.items()) {
            const std::string pointer = (tablePointer / key).to_string();
            if (!text.is_string()) Bad(path, pointer, "expected a text");
            // Kept as written: only a text formatted with arguments is read as a pattern.
            out[key] = text.get_ref<const std::string&>();
        }
    }
    return tables;
}

// Each .json file is loaded and the result dropped; only the messages are kept, one per broken
// file since loading stops at its first problem. Message patterns are not parsed here.
std::vector<std::string> CheckStringTables(const std::string& stringsDir) {
    std::vector<std::string> problems;
    if (!engine::IsAssetFolder(stringsDir)) {
        return {stringsDir + ": the strings folder is missing"};
    }
    for (const auto& name : engine::AssetFolderChildren(stringsDir)) {
        const std::filesystem::path file = std::filesystem::path(stringsDir) / name;
        if (file.extension() != ".json") continue;
        try {
            LoadStringTables(file.string());
        } catch (const engine::Error& e) {
            problems.push_back(e.what());
        }
    }
    // Sorted so that the report does not depend on the order in which the folder is listed.
    std::sort(problems.begin(), problems.end());
    return problems;
}

DesktopLocalization::DesktopLocalization(std::string stringsDir, SettingsStore& settings)
    : DesktopLocalization(std::move(stringsDir), settings, PreferredSystemLocales) {}

// The settings are held by reference and must outlive this object.
DesktopLocalization::DesktopLocalization(std::string stringsDir, SettingsStore& settings,
                                         SystemLocales systemLocales)
    : stringsDir_(std::move(stringsDir)),
      settings_(settings),
      systemLocales_(std::move(systemLocales)) {}

engine::Task<void> DesktopLocalization::Initialize() {
    // A second run of Load would append every locale again.
    if (!initialized_) Load();
    co_return;
}

// Lists all files first, then settles the selection. On return there is at least one locale, and
// selected_ points at one whose tables are in tables_; SelectedLocale and Get index locales_ on
// the strength of that.
void DesktopLocalization::Load() {
    std::vector<std::pair<std::string, std::string>> files;  // code, path
    for (const auto& name : engine::AssetFolderChildren(stringsDir_)) {
        const std::filesystem::path file = std::filesystem::path(stringsDir_) / name;
        if (file.extension() != ".json" || !engine::IsAssetFile(file.string())) continue;
        files.emplace_back(NormalizeCode(file.stem().string()), file.string());
    }
    if (!engine::IsAssetFolder(stringsDir_))
        engine::Log::Error("Cannot list the string tables in '" + stringsDir_ + "': no folder");
    std::sort(files.begin(), files.end());
    // Every file is listed; only the start locale's is read now, the others when chosen.
    for (const auto& [code, path] : files) {
        locales_.push_back(Locale{code, NativeName(code)});
        paths_.push_back(path);
    }
    // A start locale whose file cannot be read leaves the list, and the next pick is tried.
    while (!locales_.empty()) {
        const std::string start = PickStartLocale();
        // The search cannot miss, because PickStartLocale returns a code taken from or checked
        // against locales_.
        const auto at = static_cast<std::size_t>(
            std::find_if(locales_.begin(), locales_.end(),
                         [&](const Locale& l) { return l.code == start; }) -
            locales_.begin());
        if (ReadTables(at)) {
            selected_ = at;
            break;
        }
        // Both lists must lose the same index, or later paths would belong to the wrong locales.
        locales_.erase(locales_.begin() + static_cast<std::ptrdiff_t>(at));
        paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (locales_.empty()) {
        engine::Log::Error("No string tables found in '" + stringsDir_ + "'");
        // A stand-by "en" without texts. Its empty entry in tables_ makes ReadTables succeed
        // early, so the empty path is never opened.
        locales_.push_back(Locale{"en", NativeName("en")});
        paths_.emplace_back();
        tables_["en"];
        selected_ = 0;
    }
    initialized_ = true;
}

bool DesktopLocalization::ReadTables(std::size_t index) {
    const std::string& code = locales_[index].code;
    if (tables_.count(code)) return true;
    try {
        // The file is loaded before tables_ gets its entry, so a failed load leaves no empty set
        // that would count as read next time.
        tables_[code] = LoadStringTables(paths_[index]);
        return true;
    } catch (const engine::Error& e) {
        // A broken table set must not take the others with it.
        engine::Log::Error(std::string("Skipping locale file: ") + e.what());
        return false;
    }
}

// Needs a non-empty locales_, since the last resort is its first entry.
std::string DesktopLocalization::PickStartLocale() const {
    auto has = [&](const std::string& code) {
        return std::any_of(locales_.begin(), locales_.end(),
                           [&](const Locale& l) { return l.code == code; });
    };
    // The remembered code must be listed exactly, after normalizing; only the system's wishes go
    // through ICU's matching.
    const std::string remembered = NormalizeCode(settings_.GetString(kSettingsKey, ""));
    if (!remembered.empty() && has(remembered)) return remembered;
    const auto preferred = systemLocales_ ? systemLocales_() : std::vector<std::string>{};
    // With en and ru listed and the system asking for "ru-RU", the best index is 1, hence "ru".
    if (const int best = BestMatch(locales_, preferred); best >= 0) return locales_[best].code;
    if (has("en")) return "en";
    return locales_.front().code;
}

std::optional<Locale> DesktopLocalization::FindLocale(const std::string& code) const {
    const int best = BestMatch(locales_, {code});
    if (best < 0) return std::nullopt;
    return locales_[static_cast<std::size_t>(best)];
}

Locale DesktopLocalization::SelectedLocale() const {
    if (locales_.empty()) return Locale{"en", NativeName("en")};
    return locales_[selected_];
}

// Takes exact codes only, after normalizing: "ru-RU" is refused when just "ru" is listed, so loose
// codes should go through FindLocale first. Throws ArgumentError and keeps the old selection when
// the locale is unknown or unreadable.
void DesktopLocalization::SetSelectedLocale(const Locale& locale) {
    const std::string code = NormalizeCode(locale.code);
    for (std::size_t i = 0; i < locales_.size(); ++i) {
        if (locales_[i].code != code) continue;
        // The same locale is not enough to stop here: a start locale picked from the system's
        // wishes is not yet remembered, and choosing it explicitly must store it.
        if (i == selected_ && settings_.GetString(kSettingsKey, "") == code) return;
        // Read before anything changes, so that a failure leaves selection and setting as they
        // were.
        if (!ReadTables(i)) {
            throw engine::ArgumentError("Locale '" + locale.code +
                                        "' is not available: its string tables cannot be read");
        }
        const bool changed = i != selected_;
        selected_ = i;
        settings_.SetString(kSettingsKey, code);
        // Raised last, so listeners already find the new selection and setting; choosing the
        // current locale again raises nothing.
        if (changed) RaiseLocaleChanged(locales_[i]);
        return;
    }
    throw engine::ArgumentError("Locale '" + locale.code + "' is not available");
}

std::string DesktopLocalization::Get(const std::string& table, const std::string& key,
                                     const LocalizationArguments& arguments) const {
    if (!initialized_) return MissingTranslation(table, key);
    const auto& code = locales_[selected_].code;
    // An overlay entry wins over the locale's own table, even for a key the table lacks.
    const std::string* text = OverlayEntry(code, table, key);
    if (!text) {
        auto localeTables = tables_.find(code);
        if (localeTables == tables_.end()) return MissingTranslation(table, key);
        auto t = localeTables->second.find(table);
        if (t == localeTables->second.end()) return MissingTranslation(table, key);
        auto entry = t->second.find(key);
        if (entry == t->second.end()) return MissingTranslation(table, key);
        text = &entry->second;
    }
    // A text looked up without arguments is no pattern: "Dragon''s Den" stays as written.
    if (arguments.empty()) return *text;
    // A text that cannot be formatted is shown raw, so the player sees the pattern instead of
    // nothing.
    if (auto formatted = Format(*text, code, arguments)) return *formatted;
    engine::Log::Error("Cannot format the text /" + table + "/" + key + " of locale " + code +
                       ": '" + *text + "' is not a valid message pattern; shown as written");
    return *text;
}

std::optional<std::string> DesktopLocalization::Format(const std::string& pattern,
                                                       const std::string& localeCode,
                                                       const LocalizationArguments& arguments) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    icu::Locale locale = icu::Locale::forLanguageTag(localeCode, status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing while status holds a failure, so it must be cleared before the root
        // locale takes over.
        status = U_ZERO_ERROR;
        locale = icu::Locale::getRoot();
    }
    const auto unicodePattern = icu::UnicodeString::fromUTF8(pattern);
    icu::MessageFormat format(unicodePattern, locale, parseError, status);
    if (U_FAILURE(status)) return std::nullopt;
    const auto numeric =
        arguments.empty() ? std::set<std::string>{} : NumericArguments(unicodePattern);
    std::vector<icu::UnicodeString> names;
    std::vector<icu::Formattable> values;
    names.reserve(arguments.size());
    values.reserve(arguments.size());
    // names and values are filled in step, as ICU pairs them by index.
    for (const auto& [name, value] : arguments) {
        names.push_back(icu::UnicodeString::fromUTF8(name));
        double number = 0;
        // With "{n, plural, one {# file} other {# files}}" in English, n = "3" becomes 3.0 and
        // gives "3 files". An argument used as plain {id} stays text, so "007" keeps its zeros.
        if (numeric.count(name) && ParseNumber(value, number)) {
            values.emplace_back(number);
        } else {
            values.emplace_back(icu::UnicodeString::fromUTF8(value));
        }
    }
    icu::UnicodeString result;
    format.format(names.data(), values.data(), static_cast<int32_t>(names.size()), result, status);
    if (U_FAILURE(status)) return std::nullopt;
    return ToUtf8(result);
}

void DesktopLocalization::SettleDefaultLocale() {
    (void)icu::Locale::getDefault();
}

// Gives an empty list when SDL knows no preference; PickStartLocale then falls back to "en" or the
// first locale.
std::vector<std::string> DesktopLocalization::PreferredSystemLocales() {
    std::vector<std::string> out;
    SDL_Locale* list = SDL_GetPreferredLocales();
    if (!list) return out;
    // An entry without a language ends SDL's array. The country may be null: "pt" with "BR" gives
    // "pt-BR", "en" alone stays "en".
    for (SDL_Locale* l = list; l->language; ++l) {
        std::string code = l->language;
        if (l->country) code += std::string("-") + l->country;
        out.push_back(code);
    }
    SDL_free(list);
    return out;
}

// Asks ICU for the locale's name in that same locale, and falls back to the code whenever no name
// can be had, so a language list has no blank rows.
std::string DesktopLocalization::NativeName(const std::string& code) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(code, status);
    if (U_FAILURE(status)) return code;
    UDisplayContext contexts[] = {UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU};
    std::unique_ptr<icu::LocaleDisplayNames> names(
        icu::LocaleDisplayNames::createInstance(locale, contexts, 1));
    if (!names) return code;
    icu::UnicodeString name;
    names->localeDisplayName(locale, name);
    auto text = ToUtf8(name);
    return text.empty() ? code : text;
}

}  // namespace platform
