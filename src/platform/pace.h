// A gate for what a long run does now and then rather than at every step: looking at the
// keyboard, showing the screen, drawing a running count. due() says whether the interval has
// passed since it last said so (or since restart). It reads the clock only every few calls:
// the number of calls between readings adapts so that readings come about ten times per
// interval, up to 64 calls, so a run of short steps pays for almost no clock readings, and a
// run of long steps still finds the moment within about a tenth of the interval (after at
// most 64 steps when its steps grow long suddenly).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace q7 {

class Pace {
 public:
  using Clock = std::chrono::steady_clock;
  // now gives the time; tests hand in a clock of their own.
  explicit Pace(Clock::duration interval, Clock::time_point (*now)() = &Clock::now)
      : interval_(interval), now_(now) {}

  bool due() {
    if (--left_ > 0) return false;
    const Clock::time_point now = now_();
    const Clock::duration step = now - lastReading_;
    lastReading_ = now;
    // Aim at a reading every tenth of the interval: at most twice as many calls as last time,
    // and at once as few as the last ones took to fill a tenth.
    const Clock::duration tenth = interval_ / 10;
    if (step < tenth / 2) {
      stride_ = std::min(stride_ * 2, kMaxStride);
    } else if (step > tenth * 2) {
      const auto fewer = static_cast<uint64_t>(stride_) * static_cast<uint64_t>(tenth.count()) /
                         static_cast<uint64_t>(step.count());
      stride_ = static_cast<uint32_t>(std::max<uint64_t>(1, fewer));
    }
    left_ = stride_;
    if (now - last_ < interval_) return false;
    last_ = now;
    return true;
  }
  // Starts the interval again from now (the work was just done by other means), reading the
  // clock at the next call again: what follows may take longer per call.
  void restart() {
    last_ = lastReading_ = now_();
    stride_ = left_ = 1;
  }

 private:
  static constexpr uint32_t kMaxStride = 64;
  Clock::duration interval_;
  Clock::time_point (*now_)();
  Clock::time_point last_{};
  Clock::time_point lastReading_{};
  uint32_t stride_ = 1;
  uint32_t left_ = 1;
};

}  // namespace q7
