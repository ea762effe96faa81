#pragma once
// One-shot and repeating timers and animation frames. Ids are never 0, so 0 can mean none.
#include <functional>

namespace platform {

using TimerId = int;

class Timers {
 public:
  virtual ~Timers() = default;
  virtual TimerId setTimeout(double ms, std::function<void()> callback) = 0;
  virtual void clearTimeout(TimerId id) = 0;
  virtual TimerId setInterval(double ms, std::function<void()> callback) = 0;
  virtual void clearInterval(TimerId id) = 0;
  // The callback receives the frame's timestamp in milliseconds on the monotonic clock.
  virtual TimerId requestAnimationFrame(std::function<void(double)> callback) = 0;
  virtual void cancelAnimationFrame(TimerId id) = 0;
};

}  // namespace platform
