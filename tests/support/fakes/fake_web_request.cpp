/*
 * Plays back scripted web requests without a network. The factory picks a response by location,
 * copies it into a shared record and hands out a request that reads its script from that record
 * and notes there what happens. A test holding the record can therefore inspect a request after
 * its user has dropped it. The script advances through State(): each read after Send is one step,
 * and the read that ends it in success also fills the sink and feeds the hash.
 */
#include "support/fakes/fake_web_request.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "engine/errors.h"
#include "platform/sha256.h"
#include "support/fakes/fake_file_system.h"

namespace fakes {

using platform::WebRequestState;

FakeResponse FakeResponse::Ok(std::string body, std::vector<float> progress) {
    FakeResponse r;
    r.body = std::move(body);
    r.progress = std::move(progress);
    return r;
}

FakeResponse FakeResponse::Failure(WebRequestState state, std::int64_t code, std::string error) {
    FakeResponse r;
    r.state = state;
    r.responseCode = code;
    r.error = std::move(error);
    return r;
}

FakeResponse FakeResponse::NotFound() {
    return Failure(WebRequestState::ProtocolError, 404, "HTTP/1.1 404 Not Found");
}

FakeResponse FakeResponse::SinkFails(std::exception_ptr error) {
    // Apart from the sink error this is a normal success, so a request that sets no sink ends
    // well.
    FakeResponse r = Ok("never written");
    r.sinkError = std::move(error);
    return r;
}

namespace {

class FakeWebRequest : public platform::WebRequest {
  public:
    FakeWebRequest(std::shared_ptr<FakeWebRequestRecord> record, FakeFileSystem* fs)
        : record_(std::move(record)), fs_(fs) {}
    ~FakeWebRequest() override { record_->released = true; }

    const std::string& Location() const override { return record_->location; }

    // Creates the file empty right away, so it exists before Send and stays empty if the request
    // fails. The path is recorded only after that write succeeded, so State() and Abort() never
    // touch a sink that could not be created.
    void SetFileSink(const std::string& path, bool removeFileOnAbort) override {
        if (record_->sent) throw engine::ArgumentError("The file sink must be set before Send");
        if (record_->response.sinkError) std::rethrow_exception(record_->response.sinkError);
        Write(path, "");
        record_->sinkPath = path;
        record_->removeFileOnAbort = removeFileOnAbort;
    }

    // The body arrives whole, so the hash sees it at once.
    void SetSinkHash(std::shared_ptr<platform::Sha256> hash) override { hash_ = std::move(hash); }
    std::uint64_t BytesInFile() const override { return written_; }
    std::uint64_t BytesExpected() const override { return record_->response.body.size(); }

    void Send() override {
        if (record_->sent) throw engine::ArgumentError("The request was already sent");
        record_->sent = true;
    }

    // Const in the interface although it drives the script, hence the mutable fields. With
    // progress {0.2, 0.6}, the first two reads report InProgress with those values (n = 0, 1) and
    // the third (n = 2) ends the request.
    WebRequestState State() const override {
        // Reads before Send or after the end do not count as polls and change nothing.
        if (finished_ || !record_->sent) return finished_ ? state_ : WebRequestState::InProgress;
        auto& r = record_->response;
        const auto n = static_cast<std::size_t>(record_->polls);
        ++record_->polls;
        if (n < r.progress.size()) {
            progress_ = r.progress[n];
            return WebRequestState::InProgress;
        }
        // Complete() only lifts the hold: called early, it does not skip progress steps that are
        // still to come.
        if (r.hold && !record_->completed) return WebRequestState::InProgress;
        Finish(r.state, r.responseCode, r.error);
        if (r.state == WebRequestState::Success) {
            progress_ = 1.0f;
            if (!record_->sinkPath.empty()) {
                Write(record_->sinkPath, r.body);
                written_ = r.body.size();
                if (hash_) hash_->Update(r.body.data(), r.body.size());
            }
        }
        return state_;
    }

    float DownloadProgress() const override { return progress_; }
    std::string Error() const override { return finished_ ? error_ : ""; }
    std::int64_t ResponseCode() const override { return finished_ ? code_ : 0; }

    // Does nothing once the request has ended, so a finished download keeps its file. It also
    // works before Send, and later State() reads then return ConnectionError.
    void Abort() override {
        if (finished_) return;
        record_->aborted = true;
        Finish(WebRequestState::ConnectionError, 0, "Request aborted");
        if (record_->removeFileOnAbort && !record_->sinkPath.empty()) Remove(record_->sinkPath);
    }

  private:
    void Finish(WebRequestState state, std::int64_t code, const std::string& error) const {
        finished_ = true;
        state_ = state;
        code_ = code;
        error_ = error;
    }

    // Replaces the whole content, so the body overwrites the empty file made by SetFileSink.
    void Write(const std::string& path, const std::string& content) const {
        if (fs_) {
            fs_->WriteFile(path, content);
            return;
        }
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) throw engine::IoError("Cannot create the file '" + path + "'");
        out << content;
    }

    void Remove(const std::string& path) const {
        if (fs_) {
            fs_->Delete(path);
        } else {
            std::remove(path.c_str());
        }
    }

    std::shared_ptr<FakeWebRequestRecord> record_;
    std::shared_ptr<platform::Sha256> hash_;
    mutable std::uint64_t written_ = 0;
    // Not owned; null means the real disk. It must outlive the requests that use it.
    FakeFileSystem* fs_;
    mutable bool finished_ = false;
    mutable WebRequestState state_ = WebRequestState::InProgress;
    mutable std::int64_t code_ = 0;
    mutable std::string error_;
    mutable float progress_ = 0.0f;
};

}  // namespace

FakeWebRequestFactory::FakeWebRequestFactory(FakeFileSystem* fileSystem)
    : fileSystem_(fileSystem) {}

std::unique_ptr<platform::WebRequest> FakeWebRequestFactory::CreateGet(
    const std::string& location) {
    // A registered failure is used up by one call and comes before the record is made, so the
    // failed call does not show up in Requests(). The pointer is copied out first because erase
    // destroys the map's own.
    if (auto it = createFailures_.find(location); it != createFailures_.end()) {
        auto error = it->second;
        createFailures_.erase(it);
        std::rethrow_exception(error);
    }
    auto record = std::make_shared<FakeWebRequestRecord>();
    record->location = location;
    auto it = responses_.find(location);
    // The response is copied, so a later Respond or SetDefault affects new requests only.
    record->response = it != responses_.end() ? it->second : default_;
    requests_.push_back(record);
    return std::make_unique<FakeWebRequest>(record, fileSystem_);
}

void FakeWebRequestFactory::Respond(const std::string& location, FakeResponse response) {
    responses_[location] = std::move(response);
}

void FakeWebRequestFactory::SetDefault(FakeResponse response) {
    default_ = std::move(response);
}

void FakeWebRequestFactory::FailCreate(const std::string& location, std::exception_ptr error) {
    createFailures_[location] = std::move(error);
}

// Null until a CreateGet has succeeded.
std::shared_ptr<FakeWebRequestRecord> FakeWebRequestFactory::Last() const {
    return requests_.empty() ? nullptr : requests_.back();
}

}  // namespace fakes
