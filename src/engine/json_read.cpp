#include "engine/json_read.h"

#include <set>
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

// Builds the document through the library's own builder, checking depth and keys on the way.
class CheckingBuilder {
  public:
    CheckingBuilder(json& root, const JsonReadOptions& options) : dom_(root), options_(options) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return Value() && dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return Value() && dom_.binary(v); }

    bool start_object(std::size_t n) { return Open(true) && dom_.start_object(n); }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Open(false) && dom_.start_array(n); }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    bool key(json::string_t& k) {
        Frame& frame = frames_.back();
        frame.key = k;
        if (options_.refuseDuplicateKeys && !frame.keys.insert(k).second) {
            throw JsonReadError(Pointer(), "the key \"" + k + "\" is given twice");
        }
        return dom_.key(k);
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        // A number that does not fit is a bad value at a known place, not broken JSON.
        if (e.id == kNumberOverflow) throw JsonReadError(Pointer(true), WithoutPrefix(e.what()));
        return dom_.parse_error(position, token, e);
    }

  private:
    struct Frame {
        bool isObject = false;
        std::size_t next = 0;  // arrays: index of the next element
        std::string key;       // objects: the key being read
        std::set<std::string> keys;
    };

    // A value starts at the current place: arrays count it.
    bool Value() {
        if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().next;
        return true;
    }

    bool Open(bool isObject) {
        if (static_cast<int>(frames_.size()) >= options_.maxDepth) {
            if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().next;
            throw JsonReadError(
                Pointer(), "nested deeper than " + std::to_string(options_.maxDepth) + " levels");
        }
        Value();
        frames_.push_back(Frame{isObject, 0, {}, {}});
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
                pointer /= frame.key;
            } else if (upcoming && i + 1 == frames_.size()) {
                pointer /= frame.next;
            } else if (frame.next > 0) {
                pointer /= frame.next - 1;
            }
        }
        return pointer.to_string();
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    const JsonReadOptions& options_;
    std::vector<Frame> frames_;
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
