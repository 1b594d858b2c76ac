#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "loading/loading_services.h"
#include "platform/file_system.h"
#include "support/fakes/fake_analytics.h"
#include "support/fakes/fake_file_system.h"
#include "support/fakes/fake_paths.h"
#include "support/fakes/fake_web_request.h"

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

  private:
    platform::FileSystem& _inner;
};

// A headless engine on a manual clock with fake services: an in-memory file system that the
// scripted requests write into, recorded analytics and log.
class LoadingTest : public ::testing::Test {
  protected:
    void TearDown() override { eng.Shutdown(); }

    LoadingServices Services() { return {&paths, &fs, &requests, &analytics}; }

    void Step(double dt = 1.0 / 60.0) {
        clock.Advance(dt);
        eng.RunFrame();
    }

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
        for (const auto& f : fs.Files()) {
            if (f.ends_with(".temp")) out.push_back(f);
        }
        return out;
    }

    engine::ManualClock clock;
    engine::Engine eng{clock};
    engine::ScopedLogSink log;
    fakes::FakeFileSystem fs;
    fakes::FakeWebRequestFactory requests{&fs};
    fakes::FakeAnalytics analytics;
    fakes::FakePaths paths{"/assets", "/data"};
};

}  // namespace app::testing
