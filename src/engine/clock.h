#pragma once

namespace engine {

// Source of real time for the frame loop: monotonic in the app, manual in tests.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed origin.
    virtual double Now() const = 0;
    virtual void SleepFor(double seconds) = 0;
    // False when sleeping does not pass time (a test's clock): the loop then never waits.
    virtual bool Sleeps() const { return true; }
};

class MonotonicClock : public Clock {
  public:
    double Now() const override;
    void SleepFor(double seconds) override;
};

// Time moves only when a test says so; sleeping does not advance it.
class ManualClock : public Clock {
  public:
    double Now() const override { return now_; }
    void SleepFor(double) override {}
    bool Sleeps() const override { return false; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double now) { now_ = now; }

  private:
    double now_ = 0.0;
};

}  // namespace engine
