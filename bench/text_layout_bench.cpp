// Wrapping a million characters with the shipped font, 20 px, into 300-pixel lines: one word
// without a space (cut between characters) against ordinary sentences of the same length.
// Compare the medians of BM_WrapLongWord and BM_WrapSentences (goal: at most 2x):
//   build/default/bench/text_layout_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/sdl/text_layout.h"

namespace {

constexpr std::size_t kChars = 1'000'000;
constexpr int kWrap = 300;

const std::string kFontPath =
    (std::filesystem::path(__FILE__).parent_path().parent_path() / "assets/fonts/DejaVuSans.ttf")
        .string();

TTF_Font* Font() {
    static TTF_Font* font = [] {
        if (TTF_Init() != 0) std::abort();
        TTF_Font* f = TTF_OpenFont(kFontPath.c_str(), 20);
        if (!f) std::abort();
        return f;
    }();
    return font;
}

std::string Filled(std::string_view piece) {
    std::string s;
    s.reserve(kChars + piece.size());
    while (s.size() < kChars) s += piece;
    s.resize(kChars);
    return s;
}

void Wrap(benchmark::State& state, const std::string& text) {
    TTF_Font* font = Font();
    std::size_t lines = 0;
    for (auto _ : state) {
        auto out = engine::sdl::LayoutText(font, text, kWrap);
        lines = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_WrapLongWord(benchmark::State& state) {
    static const std::string text = Filled("abcdefghijklmnopqrstuvwxyz");
    Wrap(state, text);
}
BENCHMARK(BM_WrapLongWord)->Unit(benchmark::kMillisecond);

void BM_WrapSentences(benchmark::State& state) {
    static const std::string text =
        Filled("Open the downloaded file with the game, wait until it has copied the add-on. ");
    Wrap(state, text);
}
BENCHMARK(BM_WrapSentences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
