#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "loading/loading_services.h"
#include "platform/files/file_system.h"
#include "support/engine_fixture.h"

namespace app::testing {

// A file system that runs a hook before chosen calls, then does what the wrapped one does.
class HookFileSystem : public platform::FileSystem {
  public:
    using Hook = std::function<void(const std::string& path)>;
    explicit HookFileSystem(platform::FileSystem& inner) : _inner(inner) {}

    Hook beforeRename;
    Hook beforeFsyncFile;
    Hook beforeExists;

    bool Exists(const std::string& path) const override {
        if (beforeExists) beforeExists(path);
        return _inner.Exists(path);
    }
    bool DirectoryExists(const std::string& path) const override {
        return _inner.DirectoryExists(path);
    }
    void Delete(const std::string& path) override { _inner.Delete(path); }
    platform::FileBelow DeleteFileBelow(const std::string& folder,
                                        const std::string& relative) override {
        return _inner.DeleteFileBelow(folder, relative);
    }
    void Rename(const std::string& from, const std::string& to) override {
        if (beforeRename) beforeRename(to);
        _inner.Rename(from, to);
    }
    void Replace(const std::string& from, const std::string& to) override {
        if (beforeRename) beforeRename(to);
        _inner.Replace(from, to);
    }
    std::string DirectoryOf(const std::string& path) const override {
        return _inner.DirectoryOf(path);
    }
    std::string Join(const std::string& dir, const std::string& name) const override {
        return _inner.Join(dir, name);
    }
    std::string RandomFileName() override { return _inner.RandomFileName(); }
    void CreateDirectories(const std::string& path) override { _inner.CreateDirectories(path); }
    void FsyncFile(const std::string& path) override {
        if (beforeFsyncFile) beforeFsyncFile(path);
        _inner.FsyncFile(path);
    }
    void FsyncDirectory(const std::string& path) override { _inner.FsyncDirectory(path); }
    std::optional<platform::FileStamp> Stamp(const std::string& path) const override {
        return _inner.Stamp(path);
    }
    void ReadPieces(const std::string& path, std::uint64_t maxBytes,
                    const std::function<void(std::string_view)>& sink) const override {
        _inner.ReadPieces(path, maxBytes, sink);
    }
    void WriteFile(const std::string& path, const std::string& content) override {
        _inner.WriteFile(path, content);
    }

  private:
    platform::FileSystem& _inner;
};

// The engine harness with its fake services (an in-memory file system that the scripted
// requests write into, recorded analytics) and a recorded log.
class LoadingTest : public engine::testing::EngineTest {
  protected:
    // The loaders live in the fixtures below: the engine stops before they go.
    void TearDown() override { eng.Shutdown(); }

    LoadingServices Services() { return {&paths, &fileSystem, &requests, &analytics}; }

    // Frames until `task` is done. The disk syncs run on threads of their own, so a frame
    // may come before they have finished; real time is given for them between frames.
    template <class T>
    bool RunUntilDone(engine::Task<T>& task, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && !task.IsDone(); ++i) {
            Step();
            if (!task.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return task.IsDone();
    }

    // The files whose name ends in ".temp".
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> out;
        for (const auto& f : fileSystem.Files()) {
            if (f.ends_with(".temp")) out.push_back(f);
        }
        return out;
    }

    engine::ScopedLogSink log;
};

}  // namespace app::testing
