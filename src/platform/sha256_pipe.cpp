#include "platform/sha256_pipe.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {
// Small writes are gathered into pieces of about this size before the thread takes them.
constexpr std::size_t kPiece = 1u << 20;
}  // namespace

Sha256Pipe::Sha256Pipe(std::shared_ptr<Sha256> hash, std::size_t maxQueued)
    : hash_(std::move(hash)), maxQueued_(std::max(maxQueued, kPiece)) {}

Sha256Pipe::~Sha256Pipe() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void Sha256Pipe::Feed(const void* data, std::size_t size) {
    if (size == 0) return;
    std::unique_lock lock(mutex_);
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    changed_.wait(lock, [&] { return queued_ < maxQueued_; });
    const char* bytes = static_cast<const char*>(data);
    // The last piece is still open while the thread has not taken it.
    if (chunks_.empty() || chunks_.back().size() + size > kPiece) {
        // Pieces are used again: fresh memory for every piece costs a page fault a page.
        if (free_.empty()) {
            chunks_.emplace_back();
            chunks_.back().reserve(kPiece);
        } else {
            chunks_.push_back(std::move(free_.back()));
            free_.pop_back();
        }
    }
    chunks_.back().append(bytes, size);
    queued_ += size;
    lock.unlock();
    changed_.notify_all();
}

void Sha256Pipe::Drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return chunks_.empty() && !busy_; });
}

void Sha256Pipe::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stop_ || !chunks_.empty(); });
        if (chunks_.empty()) return;  // stopping with nothing left
        std::string piece = std::move(chunks_.front());
        chunks_.pop_front();
        busy_ = true;
        lock.unlock();
        hash_->Update(piece.data(), piece.size());
        lock.lock();
        busy_ = false;
        queued_ -= piece.size();
        piece.clear();
        free_.push_back(std::move(piece));
        changed_.notify_all();
    }
}

}  // namespace platform
