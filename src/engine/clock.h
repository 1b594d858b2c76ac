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
    // Called as each frame begins, before the frame reads the time.
    virtual void BeginFrame() {}
    // The wall clock behind Now() (the same clock unless Now() is stepped).
    virtual double RealNow() const { return Now(); }
    // The loop slept this long with nothing to run.
    virtual void Slept(double) {}
};

class MonotonicClock : public Clock {
  public:
    double Now() const override;
    void SleepFor(double seconds) override;
};

// Time that moves by the same step every frame, however long the frame took, so a script
// that holds a key for a while walks as far on a slow machine as on a fast one. It never runs
// ahead of `real` (a frame that comes early sleeps until its time), so whatever happens on
// other threads in real time has had at least as long as the script waited.
class FixedStepClock : public Clock {
  public:
    FixedStepClock(Clock& real, double step);
    double Now() const override { return now_; }
    void SleepFor(double seconds) override { real_.SleepFor(seconds); }
    void BeginFrame() override;
    double RealNow() const override { return real_.Now() - origin_; }
    // An idle stretch passes as it did: the next frame is not held to one step after it.
    void Slept(double seconds) override { now_ += seconds; }
    double Step() const { return step_; }

  private:
    Clock& real_;
    double step_;
    double origin_;
    double now_ = 0.0;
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
