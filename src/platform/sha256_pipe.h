#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sha256.h"

namespace platform {

// Feeds a Sha256 on a thread of its own, so a transfer's thread only copies what it wrote
// instead of hashing it: receiving and hashing then overlap. Feed blocks while `maxQueued`
// bytes are still waiting. Touch the hash only after Drain.
class Sha256Pipe {
  public:
    explicit Sha256Pipe(std::shared_ptr<Sha256> hash, std::size_t maxQueued = 32u << 20);
    ~Sha256Pipe();
    Sha256Pipe(const Sha256Pipe&) = delete;
    Sha256Pipe& operator=(const Sha256Pipe&) = delete;

    void Feed(const void* data, std::size_t size);
    // Returns once everything fed so far is in the hash.
    void Drain();

  private:
    void Run();

    std::shared_ptr<Sha256> hash_;
    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> chunks_;
    std::vector<std::string> free_;  // pieces hashed, kept for the next bytes
    std::size_t queued_ = 0;
    int draining_ = 0;  // Drain or a full Feed is waiting: the open piece may be taken
    bool busy_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace platform
