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
    if (queued_ >= maxQueued_) {
        // Full: the thread may have to take the open piece for room.
        ++draining_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return queued_ < maxQueued_; });
        --draining_;
    }
    const char* bytes = static_cast<const char*>(data);
    // The last piece stays open until the next bytes do not fit: only then is there work for
    // the thread, so it is woken once a piece, not once a write.
    bool closed = false;
    if (chunks_.empty() || chunks_.back().size() + size > kPiece) {
        closed = !chunks_.empty();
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
    if (closed) changed_.notify_all();
}

void Sha256Pipe::Drain() {
    std::unique_lock lock(mutex_);
    if (chunks_.empty() && !busy_) return;
    ++draining_;
    changed_.notify_all();  // the open piece is taken too
    changed_.wait(lock, [&] { return chunks_.empty() && !busy_; });
    --draining_;
}

void Sha256Pipe::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] {
            return chunks_.size() > 1 || ((stop_ || draining_ > 0) && !chunks_.empty()) || stop_;
        });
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
