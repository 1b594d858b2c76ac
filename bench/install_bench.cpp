// Installing a packaged file through FileLoader with the frame loop running at 60 fps, next
// to `cp` followed by `sync` of the copy, in the same run (both end with the data on disk).
//
//   install_bench                      Google Benchmark pair, BENCH_INSTALL_MIB (256) MiB,
//                                      BENCH_RUNS (5) alternating rounds
//   install_bench --install ASSETS KEY DATA
//                                      one install (whole-process timing); prints figures
//   install_bench --download URL DATA SHA256 SIZE
//                                      one site download of KEY's file from URL, checked
//                                      against SHA256 and SIZE as the site loader does
//                                      (bench/site_download.sh runs it against curl)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "loading/file_loader.h"
#include "loading/stale_temp_files.h"
#include "platform/analytics.h"
#include "platform/files/desktop_file_system.h"
#include "platform/files/desktop_paths.h"
#include "platform/web/desktop_web_request.h"

// Times the install of one file and, alongside it, the gaps between the engine frames that run
// meanwhile. InstallOnce builds an engine and a loader, starts the load and hands control to
// RunPaced, which runs frames until the task is done and collects their lengths in milliseconds.
// The benchmark, --install and --download share that path and differ in the source they pass and
// the figures they print. The benchmark also samples an engine with no load running and times
// child processes started by Spawn, then reduces the samples with Percentile.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kKey = "addons/big.bin";
// Integer division gives 16,666,666 ns, a fraction of a nanosecond under a sixtieth of a second.
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);

// Discards every report, so reporting adds no work of its own to the timed install. The using
// declaration keeps base overloads of ReportUnhandledException visible, which the override would
// otherwise hide.
class NullAnalytics : public platform::Analytics {
  public:
    using platform::Analytics::ReportUnhandledException;
    void LogEvent(const std::string&, const platform::AnalyticsParameters&) override {}
    void ReportError(const std::string&, const std::string&) override {}
    void ReportUnhandledException(const std::string&, const std::string&) override {}
};

// An unset or empty variable gives the fallback; text that does not start with a number reads as
// 0.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Nearest-rank percentile for q from 0 to 1: five values at 0.5 give 0.5 * 4 + 0.5 = 2.5, cut to
// index 2, the middle one. The vector is taken by value because sorting the caller's would break
// the round-by-round pairing that the benchmark's ratios need.
double Percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(rank, values.size() - 1)];
}

// Frames at 60 fps until `done` holds, as the app's loop runs them: a post from another thread
// (the transfer's or the file sync's end) ends the wait for the next frame early. The figure
// per frame is the time from its start to the next frame's start, as the user sees it.
template <class Done>
void RunPaced(engine::Engine& eng, std::vector<double>& frames, Done done) {
    auto next = Clock::now();
    auto last = next;
    bool first = true;
    while (!done()) {
        const auto start = Clock::now();
        // A sample needs two starts, so the first frame adds none and the last frame's own length
        // is not recorded.
        if (!first) frames.push_back(Seconds(start - last) * 1000.0);
        first = false;
        last = start;
        eng.RunFrame();
        next += kFrame;
        const auto now = Clock::now();
        // After an overrun the schedule restarts from now. A 40 ms frame would otherwise leave
        // next about 23 ms in the past and cause a burst of frames with no wait between them.
        if (next < now) next = now;
        // Asked again after the frame, so work that ended inside RunFrame is not charged an extra
        // wait. The predicate can therefore be called twice per pass.
        if (!done()) eng.WaitForWake(Seconds(next - now));
    }
}

std::vector<double> IdleFrames(int count) {
    engine::MonotonicClock clock;
    engine::Engine eng(clock);
    std::vector<double> frames;
    int n = 0;
    RunPaced(eng, frames, [&] { return n++ > count; });
    eng.Shutdown();
    return frames;
}

// The result starts as a failure, so only a finished load can turn it into a success. The frames
// are in milliseconds, unlike seconds.
struct Install {
    double seconds = 0;
    std::vector<double> frames;
    app::LoadResult result = app::LoadResult::UnknownError;
};

// `source`: how the loader takes the file; empty for the packaged one.
Install InstallOnce(const std::string& assets, const std::string& data,
                    app::FileSource source = {}) {
    // The loader is given pointers to the services below, so they are declared before it and
    // destroyed after it.
    engine::MonotonicClock clock;
    engine::Engine eng(clock);
    platform::DesktopPaths paths(assets, data);
    platform::DesktopFileSystem files;
    platform::DesktopWebRequestFactory requests(assets);
    NullAnalytics analytics;
    app::DeleteStaleTempFiles(data, {"addons"});
    app::FileLoader loader(kKey, {&paths, &files, &requests, &analytics}, std::move(source));
    loader.SetIsOverwriteFile(true);

    Install run;
    // Engine set-up and the temp file clean-up above stay outside the measured time.
    const auto start = Clock::now();
    auto task = loader.Load({});
    RunPaced(eng, run.frames, [&] { return task.IsDone(); });
    run.seconds = Seconds(Clock::now() - start);
    // RunPaced returns only once the task is done, so the result is ready here.
    run.result = task.Result();
    eng.Shutdown();
    return run;
}

// Runs a program found through PATH and blocks until it ends. Returns its exit code, or -1 if it
// could not start or was ended by a signal. The list must not be empty; args is the function's own
// copy, which gives posix_spawnp the writable strings it takes.
int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The time includes starting both processes. A failure throws, so a broken copy's time never
// reaches the medians.
double CpSync(const std::string& from, const std::string& to) {
    const auto start = Clock::now();
    if (Spawn({"cp", from, to}) != 0 || Spawn({"sync", to}) != 0) {
        throw std::runtime_error("cp or sync failed");
    }
    return Seconds(Clock::now() - start);
}

// Random bytes do not compress, so a file system cannot save on writing them. The last chunk is
// cut to what remains.
void WriteRandomFile(const std::string& path, std::size_t bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::vector<char> chunk(1 << 20);
    for (std::size_t done = 0; done < bytes; done += chunk.size()) {
        for (std::size_t got = 0; got < chunk.size();) {
            const auto n = ::getrandom(chunk.data() + got, chunk.size() - got, 0);
            // getrandom may return fewer bytes than asked or -1; only a positive count moves on,
            // otherwise the call is repeated.
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), bytes - done)));
    }
}

void WarmCache(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    // The last, short read fails and ends the loop, but its bytes have been read by then too.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
    }
}

void BM_InstallVsCpSync(benchmark::State& state) {
    const std::size_t mib = static_cast<std::size_t>(EnvInt("BENCH_INSTALL_MIB", 256));
    // The process id keeps runs at the same time in separate folders.
    const fs::path work =
        fs::temp_directory_path() / ("install-bench-" + std::to_string(::getpid()));
    const std::string assets = (work / "assets").string();
    const std::string data = (work / "data").string();
    const std::string source = assets + "/" + kKey;
    const std::string cpTarget = (work / "cp-copy.bin").string();
    WriteRandomFile(source, mib << 20);
    fs::create_directories(data);
    WarmCache(source);  // both sides read the source from the page cache
    Spawn({"sync"});

    std::vector<double> idle, copying, ours, theirs;
    bool ok = true;
    for (auto _ : state) {
        auto idleRun = IdleFrames(60);
        idle.insert(idle.end(), idleRun.begin(), idleRun.end());

        // Both targets go first, so each side creates a new file in every round; removing a
        // missing one is no error.
        fs::remove(data + "/" + kKey);
        fs::remove(cpTarget);
        // Flushes what is still unwritten, so the timed install does not compete with it; the sync
        // before CpSync does the same for cp.
        Spawn({"sync"});
        const Install run = InstallOnce(assets, data);
        ok = ok && run.result == app::LoadResult::Success;
        copying.insert(copying.end(), run.frames.begin(), run.frames.end());
        ours.push_back(run.seconds);
        state.SetIterationTime(run.seconds);

        Spawn({"sync"});
        theirs.push_back(CpSync(source, cpTarget));
    }
    if (!ok) state.SkipWithError("an install did not succeed");
    // Checks the last round's file, and must come before the folder is removed.
    if (Spawn({"cmp", "-s", source, data + "/" + kKey}) != 0) {
        state.SkipWithError("the installed file differs from the source");
    }
    fs::remove_all(work);

    const double oursMedian = Percentile(ours, 0.5);
    const double cpMedian = Percentile(theirs, 0.5);
    std::vector<double> ratios;
    // Each round is compared with itself, so a slow spell of the disk weighs on both sides. Above
    // 1 the install was faster: cp 1.2 s against 1.0 s gives 1.2.
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(theirs[i] / ours[i]);
    state.counters["ours_s"] = oursMedian;
    state.counters["cp_sync_s"] = cpMedian;
    state.counters["ours_MiBps"] = static_cast<double>(mib) / oursMedian;
    state.counters["cp_sync_MiBps"] = static_cast<double>(mib) / cpMedian;
    state.counters["throughput_vs_cp"] = Percentile(ratios, 0.5);
    const double idleP99 = Percentile(idle, 0.99);
    const double copyP99 = Percentile(copying, 0.99);
    state.counters["idle_p99_ms"] = idleP99;
    state.counters["copy_p99_ms"] = copyP99;
    state.counters["p99_vs_idle"] = copyP99 / idleP99;
    state.counters["copy_max_ms"] = *std::max_element(copying.begin(), copying.end());
    state.counters["copy_frames"] = static_cast<double>(copying.size());
}
// BENCH_RUNS is read at static initialisation, before main. UseManualTime makes the library report
// the install's time alone, not the whole round.
BENCHMARK(BM_InstallVsCpSync)
    ->Iterations(EnvInt("BENCH_RUNS", 5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Exit codes: 0 for success, 1 for a failed install, 2 for wrong arguments.
int InstallCommand(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s --install ASSETS KEY DATA\n", argv[0]);
        return 2;
    }
    // The key is fixed in the loader above; ASSETS/KEY must name the same file.
    if (std::string(argv[3]) != kKey) {
        std::fprintf(stderr, "KEY must be %s\n", kKey);
        return 2;
    }
    const Install run = InstallOnce(argv[2], argv[4]);
    // An install that ends within its first frame has no samples; the percentile and the maximum
    // then print as 0.
    std::printf("%s %.3f s, %zu frames, p99 %.2f ms, max %.2f ms\n",
                app::LoadResultName(run.result), run.seconds, run.frames.size(),
                Percentile(run.frames, 0.99),
                run.frames.empty() ? 0.0 : *std::max_element(run.frames.begin(), run.frames.end()));
    return run.result == app::LoadResult::Success ? 0 : 1;
}

int DownloadCommand(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s --download URL DATA SHA256 SIZE\n", argv[0]);
        return 2;
    }
    app::FileSource source;
    source.location = argv[2];
    // BENCH_NO_CHECK=1: the same download unchecked, to show what the check costs.
    if (EnvInt("BENCH_NO_CHECK", 0) == 0) {
        source.expected = app::ExpectedFile{argv[4], std::stoull(argv[5])};
    }
    source.resumable = true;
    const std::string data = argv[3];
    // The data folder also stands in for the assets root, since the file comes from
    // source.location.
    const Install run = InstallOnce(data, data, std::move(source));
    std::printf("%s %.3f s, %zu frames, p99 %.2f ms\n", app::LoadResultName(run.result),
                run.seconds, run.frames.size(), Percentile(run.frames, 0.99));
    return run.result == app::LoadResult::Success ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Both modes return before the benchmark library sees the arguments.
    if (argc > 1 && std::string(argv[1]) == "--install") return InstallCommand(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--download") return DownloadCommand(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
