#pragma once

// What the harnesses share. A harness catches only the error types its reader promises for
// bad input; anything else (a sanitizer report, a crash, an exception of another type) ends
// the run, and libFuzzer keeps the input that caused it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class TypeRegistry;
}

namespace fuzz {

// The input as text, bytes unchanged.
std::string Text(const std::uint8_t* data, std::size_t size);

// A copy of the shipped asset folder, made once per run in a temporary folder of its own
// (removed at exit), so a harness may put its input where a reader of files looks for it.
const std::string& AssetCopy();
// An empty folder of this run, removed at exit.
const std::string& ScratchFolder();

// Writes `text` to `path` whole, replacing what was there.
void WriteFile(const std::string& path, std::string_view text);

// Every type an authored file may name, registered once.
const engine::TypeRegistry& AllTypes();

// A picture the ad data readers accepted is one the stand-ins can show: an asset of the
// asset copy. A finding otherwise.
void CheckAdPicture(const std::string& picture);

// A broken promise of the reader that the sanitizers cannot see: reported, then abort.
[[noreturn]] void Finding(const std::string& what);

}  // namespace fuzz
