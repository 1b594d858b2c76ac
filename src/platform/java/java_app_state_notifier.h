#pragma once

#include "platform/app_state_reporter.h"

namespace platform {

class JavaAppCalls;

// The app's passage to the background and back, from the activity's onPause and onResume.
// Java keeps them until asked: Poll, from the main thread once a frame, reports each change in
// order. A failed ask is logged once until one succeeds again.
class JavaAppStateNotifier : public AppStateReporter {
  public:
    explicit JavaAppStateNotifier(JavaAppCalls& calls) : calls_(calls) {}

    void Poll();

  private:
    JavaAppCalls& calls_;
    bool failing_ = false;
};

}  // namespace platform
