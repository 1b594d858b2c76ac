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

// Feeds a Sha256 on a thread of its own, so a transfer's thread only copies what it received
// instead of hashing it: receiving and hashing then overlap. With a sink, a second thread
// writes the same pieces to it while the first hashes them, so the transfer's thread does not
// write either. Feed blocks while `maxQueued` bytes are still waiting. Touch the hash (and the
// sink) only after Drain.
class Sha256Pipe {
  public:
    explicit Sha256Pipe(std::shared_ptr<Sha256> hash, std::size_t maxQueued = 32u << 20);
    ~Sha256Pipe();
    Sha256Pipe(const Sha256Pipe&) = delete;
    Sha256Pipe& operator=(const Sha256Pipe&) = delete;

    void Feed(const void* data, std::size_t size);
    // Returns once everything fed so far is in the hash (and written).
    void Drain();
    // From now on every piece is written to `fd` at its current offset (-1: none; the failure
    // stays readable); a new sink clears the failure. Call while drained.
    void SetSink(int fd);
    // The errno of the first write into the sink that failed (0: none); nothing fed after it
    // is written.
    int Failure();

  private:
    enum Role { kHasher, kWriter };
    // One role's thread: takes the pieces in order, hashes or writes each.
    void Run(Role role);
    // Whether `role` has a piece it may take now (or should end).
    bool Ready(Role role) const;

    std::shared_ptr<Sha256> hash_;
    std::size_t maxQueued_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Pieces not yet both hashed and written; the last one is open while Feed may append.
    std::deque<std::string> chunks_;
    std::size_t next_[2] = {0, 0};   // per role: the index in chunks_ of its next piece
    bool sealed_ = false;            // a role took the last piece: Feed starts a new one
    std::vector<std::string> free_;  // pieces done, kept for the next bytes
    std::size_t queued_ = 0;
    int sinkFd_ = -1;
    int failure_ = 0;
    int draining_ = 0;  // Drain or a full Feed is waiting: the open piece may be taken
    bool stop_ = false;
    std::thread threads_[2];
};

}  // namespace platform
