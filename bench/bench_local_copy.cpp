// Copies a packaged file through the web request facility, as the installer does.
//
//   bench_local_copy --copy SRC DST   one copy, for whole-process timing next to `cp SRC DST`
//   bench_local_copy [benchmark flags] in-process comparison with a plain kernel copy
//                                      (BENCH_COPY_MIB sets the file size, default 256)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/web/desktop_web_request.h"

namespace {

// Polls once a millisecond, far more often than a frame, so the copy itself is measured.
bool CopyThroughRequest(const std::string& src, const std::string& dst,
                        std::size_t chunk = platform::WebRequestOptions{}.localChunkBytes) {
    platform::WebRequestOptions options;
    options.localChunkBytes = chunk;
    platform::DesktopWebRequestFactory factory(std::filesystem::path(src).parent_path().string(),
                                               options);
    auto request = factory.CreateGet(src);
    request->SetFileSink(dst, true);
    request->Send();
    while (request->State() == platform::WebRequestState::InProgress) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (request->State() != platform::WebRequestState::Success) {
        std::fprintf(stderr, "copy failed: %s\n", request->Error().c_str());
        return false;
    }
    return true;
}

// What cp does on the same file system: copy_file_range until the end.
bool KernelCopy(const std::string& src, const std::string& dst) {
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = in >= 0 && out >= 0;
    while (ok) {
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1u << 30, 0);
        if (n == 0) break;
        ok = n > 0;
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

struct TestFile {
    std::string dir;
    std::string src;
    std::size_t bytes = 0;

    TestFile() {
        const char* mib = std::getenv("BENCH_COPY_MIB");
        bytes = static_cast<std::size_t>(mib ? std::atoi(mib) : 256) << 20;
        dir = (std::filesystem::temp_directory_path() /
               ("bench-local-copy-" + std::to_string(::getpid())))
                  .string();
        std::filesystem::create_directories(dir);
        src = dir + "/addon.bin";
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7919 >> 3);
        FILE* f = std::fopen(src.c_str(), "wb");
        for (std::size_t done = 0; f && done < bytes; done += block.size()) {
            block[done % block.size()] ^= 1;  // no two blocks alike
            std::fwrite(block.data(), 1, block.size(), f);
        }
        if (f) std::fclose(f);
    }
    ~TestFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

TestFile& File() {
    static TestFile file;
    return file;
}

void BM_WebRequestLocalCopy(benchmark::State& state) {
    auto& file = File();
    const std::string dst = file.dir + "/copy-request.bin";
    for (auto _ : state) {
        ::unlink(dst.c_str());
        if (!CopyThroughRequest(file.src, dst, static_cast<std::size_t>(state.range(0)) << 20)) {
            state.SkipWithError("copy failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}

void BM_KernelCopyLikeCp(benchmark::State& state) {
    auto& file = File();
    const std::string dst = file.dir + "/copy-kernel.bin";
    for (auto _ : state) {
        ::unlink(dst.c_str());
        if (!KernelCopy(file.src, dst)) state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes));
}

// The argument is the request's copy step in MiB (the default is 8).
BENCHMARK(BM_WebRequestLocalCopy)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
    ->Arg(8)
    ->Arg(32)
    ->Arg(128);
BENCHMARK(BM_KernelCopyLikeCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0) {
        const char* chunk = std::getenv("BENCH_CHUNK_MIB");
        return CopyThroughRequest(argv[2], argv[3],
                                  chunk ? static_cast<std::size_t>(std::atoi(chunk)) << 20
                                        : platform::WebRequestOptions{}.localChunkBytes)
                   ? 0
                   : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
