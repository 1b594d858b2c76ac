#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/web_request.h"

namespace fakes {

class FakeFileSystem;

// How a scripted request behaves. It advances on each State() read after Send, which is
// how the loaders poll it (once per frame): the n-th read while the script lasts reports
// InProgress with DownloadProgress() = progress[n]; the read after the last ends it.
struct FakeResponse {
    std::vector<float> progress;
    platform::WebRequestState state = platform::WebRequestState::Success;
    std::int64_t responseCode = 200;
    std::string error;
    std::string body;              // written to the sink when the request ends in Success
    bool hold = false;             // stay in progress after the script until Complete()
    std::exception_ptr sinkError;  // thrown by SetFileSink

    static FakeResponse Ok(std::string body, std::vector<float> progress = {});
    static FakeResponse Failure(platform::WebRequestState state, std::int64_t code,
                                std::string error);
    static FakeResponse NotFound();                           // 404, "HTTP/1.1 404 Not Found"
    static FakeResponse SinkFails(std::exception_ptr error);  // SetFileSink throws error
};

// What happened to one request; outlives the request itself.
struct FakeWebRequestRecord {
    std::string location;
    FakeResponse response;
    std::string sinkPath;
    bool removeFileOnAbort = false;
    bool sent = false;
    bool aborted = false;
    bool released = false;
    bool completed = false;  // a held request was let go
    int polls = 0;
    // Ends a held request at its next poll.
    void Complete() { completed = true; }
};

// Requests follow the response registered for their location (the last one wins), else
// the default (404). Sinks are written into `fileSystem` when given, else onto the disk.
class FakeWebRequestFactory : public platform::WebRequestFactory {
  public:
    explicit FakeWebRequestFactory(FakeFileSystem* fileSystem = nullptr);

    std::unique_ptr<platform::WebRequest> CreateGet(const std::string& location) override;

    void Respond(const std::string& location, FakeResponse response);
    void SetDefault(FakeResponse response);
    // CreateGet for `location` throws `error` (once).
    void FailCreate(const std::string& location, std::exception_ptr error);

    const std::vector<std::shared_ptr<FakeWebRequestRecord>>& Requests() const { return requests_; }
    std::shared_ptr<FakeWebRequestRecord> Last() const;

  private:
    FakeFileSystem* fileSystem_;
    std::map<std::string, FakeResponse> responses_;
    std::map<std::string, std::exception_ptr> createFailures_;
    FakeResponse default_ = FakeResponse::NotFound();
    std::vector<std::shared_ptr<FakeWebRequestRecord>> requests_;
};

}  // namespace fakes
