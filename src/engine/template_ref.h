#pragma once

#include <memory>
#include <string>

namespace engine {

class Template;
class TemplateLibrary;

// A reference to a template file, as a component field or a page registry holds it.
// Cheap to copy; the file is parsed and compiled once, on first use, by its library.
class TemplateRef {
  public:
    TemplateRef() = default;

    // Path relative to the library's templates folder, e.g. "pages/start_menu.json";
    // empty when unset.
    const std::string& Path() const;
    bool IsSet() const { return static_cast<bool>(slot_); }
    explicit operator bool() const { return IsSet(); }

    // The compiled template. Throws NullReferenceError when unset or when its library is
    // gone, TemplateError when the file is bad.
    std::shared_ptr<const Template> Get() const;

    // Same file of the same library.
    bool operator==(const TemplateRef& other) const { return slot_ == other.slot_; }

    struct Slot;

  private:
    friend class TemplateLibrary;
    explicit TemplateRef(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<Slot> slot_;
};

}  // namespace engine
