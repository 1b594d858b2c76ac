#include "platform/sha256_pipe.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace platform {

namespace {
// Small writes are gathered into pieces of about this size before the threads take them.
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
    for (auto& thread : threads_) {
        if (thread.joinable()) thread.join();
    }
}

void Sha256Pipe::Feed(const void* data, std::size_t size) {
    if (size == 0) return;
    std::unique_lock lock(mutex_);
    if (!threads_[kHasher].joinable()) {
        threads_[kHasher] = std::thread([this] { Run(kHasher); });
        threads_[kWriter] = std::thread([this] { Run(kWriter); });
    }
    if (queued_ >= maxQueued_) {
        // Full: the threads may have to take the open piece for room.
        ++draining_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return queued_ < maxQueued_; });
        --draining_;
    }
    const char* bytes = static_cast<const char*>(data);
    // The last piece stays open until the next bytes do not fit: only then is there work for
    // the threads, so they are woken once a piece, not once a write.
    bool closed = false;
    if (chunks_.empty() || sealed_ || chunks_.back().size() + size > kPiece) {
        closed = !chunks_.empty();
        sealed_ = false;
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
    if (chunks_.empty()) return;
    ++draining_;
    changed_.notify_all();  // the open piece is taken too
    changed_.wait(lock, [&] { return chunks_.empty(); });
    --draining_;
}

void Sha256Pipe::SetSink(int fd) {
    std::lock_guard lock(mutex_);
    sinkFd_ = fd;
    if (fd >= 0) failure_ = 0;
}

int Sha256Pipe::Failure() {
    std::lock_guard lock(mutex_);
    return failure_;
}

bool Sha256Pipe::Ready(Role role) const {
    const std::size_t next = next_[role];
    // Closed pieces always; the open one only when someone waits for it or at the end.
    if (next + 1 < chunks_.size()) return true;
    if (next < chunks_.size()) return stop_ || draining_ > 0;
    return stop_;
}

void Sha256Pipe::Run(Role role) {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return Ready(role); });
        if (next_[role] >= chunks_.size()) return;  // stopping with nothing left
        // A deque's elements stay in place while others are added or removed at its ends.
        const std::string& piece = chunks_[next_[role]];
        if (next_[role] + 1 == chunks_.size()) sealed_ = true;  // Feed must not append to it
        const int fd = failure_ == 0 ? sinkFd_ : -1;
        lock.unlock();
        int failed = 0;
        if (role == kHasher) {
            hash_->Update(piece.data(), piece.size());
        } else {
            for (std::size_t done = 0; fd >= 0 && done < piece.size();) {
                const ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    failed = errno;
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
        }
        lock.lock();
        if (failed != 0 && failure_ == 0) failure_ = failed;
        ++next_[role];
        // The front piece is done once both have passed it.
        while (!chunks_.empty() && next_[kHasher] > 0 && next_[kWriter] > 0) {
            queued_ -= chunks_.front().size();
            chunks_.front().clear();
            free_.push_back(std::move(chunks_.front()));
            chunks_.pop_front();
            --next_[kHasher];
            --next_[kWriter];
        }
        changed_.notify_all();
    }
}

}  // namespace platform
