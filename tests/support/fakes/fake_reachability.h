/*
 * Reports the network state given at construction or by the latest Set, and counts the reads. Both
 * fields are atomic, so a test can change the state while another thread polls it.
 */
#pragma once

#include <atomic>

#include "platform/reachability.h"

namespace fakes {

class FakeReachability : public platform::Reachability {
  public:
    explicit FakeReachability(
        platform::NetworkReachability value = platform::NetworkReachability::ViaLocalNetwork)
        : value_(value) {}
    platform::NetworkReachability Current() const override {
        ++reads_;
        return value_;
    }
    void Set(platform::NetworkReachability value) { value_ = value; }
    int Reads() const { return reads_; }

  private:
    std::atomic<platform::NetworkReachability> value_;
    mutable std::atomic<int> reads_{0};
};

}  // namespace fakes
