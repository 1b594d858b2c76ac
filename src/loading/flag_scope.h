#pragma once

namespace app {

// Sets a flag for the life of the object and clears it however the scope ends.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : _flag(flag) { _flag = true; }
    ~FlagScope() { _flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& _flag;
};

}  // namespace app
