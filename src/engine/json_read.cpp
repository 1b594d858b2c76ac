#include "engine/json_read.h"

#include <utility>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Drops the library's "[json.exception.parse_error.101] " prefix; a huge token stays short.
std::string WithoutPrefix(std::string what) {
    if (auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos) {
        what = what.substr(close + 2);
    }
    return Shortened(what, 200);
}

// Builds the document itself, checking depth and keys on the way: a key given twice is found
// by the object's own insertion, and texts are moved from the lexer, not copied.
class CheckingBuilder {
  public:
    CheckingBuilder(json& root, const JsonReadOptions& options) : root_(root), options_(options) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v) != nullptr; }
    bool string(json::string_t& v) { return Put(std::move(v)) != nullptr; }
    bool binary(json::binary_t& v) { return Put(std::move(v)) != nullptr; }

    bool start_object(std::size_t) { return Open(json::value_t::object); }
    bool end_object() {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(json::value_t::array); }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    bool key(json::string_t& k) {
        Frame& frame = frames_.back();
        auto& members = frame.value->get_ref<json::object_t&>();
        auto [at, added] = members.emplace(std::move(k), nullptr);
        frame.key = &at->first;
        if (!added) {
            if (options_.refuseDuplicateKeys) {
                throw JsonReadError(Pointer(), "the key \"" + at->first + "\" is given twice");
            }
            at->second = nullptr;  // the last one given wins
        }
        member_ = &at->second;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // A number that does not fit is a bad value at a known place, not broken JSON.
        if (e.id == kNumberOverflow) throw JsonReadError(Pointer(true), WithoutPrefix(e.what()));
        throw JsonReadError("", WithoutPrefix(e.what()));
    }

  private:
    struct Frame {
        json* value = nullptr;
        bool isObject = false;
        std::size_t next = 0;              // arrays: index of the next element
        const std::string* key = nullptr;  // objects: the key being read
    };

    // A value at the current place (arrays count it); where it was put.
    template <class Value>
    json* Put(Value&& v) {
        if (frames_.empty()) {
            root_ = json(std::forward<Value>(v));
            return &root_;
        }
        Frame& frame = frames_.back();
        if (frame.isObject) {
            *member_ = json(std::forward<Value>(v));
            return member_;
        }
        ++frame.next;
        auto& items = frame.value->get_ref<json::array_t&>();
        items.emplace_back(std::forward<Value>(v));
        return &items.back();
    }

    bool Open(json::value_t type) {
        if (static_cast<int>(frames_.size()) >= options_.maxDepth) {
            if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().next;
            throw JsonReadError(
                Pointer(), "nested deeper than " + std::to_string(options_.maxDepth) + " levels");
        }
        json* value = Put(type);
        frames_.push_back(Frame{value, type == json::value_t::object, 0, nullptr});
        return true;
    }

    static constexpr int kNumberOverflow = 406;

    // The pointer of the value being read (an array's last counted element), or with
    // `upcoming` of the one about to be read, not yet counted.
    std::string Pointer(bool upcoming = false) const {
        json::json_pointer pointer;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& frame = frames_[i];
            if (frame.isObject) {
                pointer /= frame.key ? *frame.key : std::string();
            } else if (upcoming && i + 1 == frames_.size()) {
                pointer /= frame.next;
            } else if (frame.next > 0) {
                pointer /= frame.next - 1;
            }
        }
        return pointer.to_string();
    }

    json& root_;
    const JsonReadOptions& options_;
    std::vector<Frame> frames_;
    json* member_ = nullptr;  // the value of the object's key being read
};

}  // namespace

json ReadJsonText(std::string_view text, const JsonReadOptions& options) {
    json root;
    CheckingBuilder builder(root, options);
    try {
        json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true,
                        options.allowComments);
    } catch (const json::exception& e) {
        throw JsonReadError("", WithoutPrefix(e.what()));
    }
    return root;
}

}  // namespace engine
