#pragma once

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds since the page started (performance.now()).
  virtual double now() = 0;
  // Wall-clock milliseconds since the epoch (Date.now()).
  virtual double epochMs() = 0;
};

}  // namespace platform
