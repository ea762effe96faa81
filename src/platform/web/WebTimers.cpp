#include <map>

#include "platform/web/WebPlatform.hpp"
#include "platform/web/WebTimersGlue.hpp"

namespace webplatform {

namespace {
struct Timer {
  std::function<void()> fn;
  bool repeat = false;
};
std::map<int, Timer> timers;
std::map<int, std::function<void(double)>> frames;
int nextId = 1;
}  // namespace

double WebClock::now() { return kl_now(); }
double WebClock::epochMs() { return kl_epoch_ms(); }
double WebRandom::next() { return kl_math_random(); }

platform::TimerId WebTimers::setTimeout(double ms, std::function<void()> callback) {
  int id = nextId++;
  timers[id] = Timer{std::move(callback), false};
  kl_timer_timeout(id, ms);
  return id;
}

void WebTimers::clearTimeout(platform::TimerId id) {
  kl_timer_cancel(id);
  timers.erase(id);
}

platform::TimerId WebTimers::setInterval(double ms, std::function<void()> callback) {
  int id = nextId++;
  timers[id] = Timer{std::move(callback), true};
  kl_timer_interval(id, ms);
  return id;
}

void WebTimers::clearInterval(platform::TimerId id) { clearTimeout(id); }

platform::TimerId WebTimers::requestAnimationFrame(std::function<void(double)> callback) {
  int id = nextId++;
  frames[id] = std::move(callback);
  kl_frame_request(id);
  return id;
}

void WebTimers::cancelAnimationFrame(platform::TimerId id) {
  kl_timer_cancel(id);
  frames.erase(id);
}

}  // namespace webplatform

extern "C" void kl_fire_timer(int id) {
  using namespace webplatform;
  auto it = timers.find(id);
  if (it == timers.end()) return;
  if (it->second.repeat) {
    auto fn = it->second.fn;  // the callback may clear its own interval
    fn();
  } else {
    auto fn = std::move(it->second.fn);
    timers.erase(it);
    fn();
  }
}

extern "C" void kl_fire_frame(int id, double timestamp) {
  using namespace webplatform;
  auto it = frames.find(id);
  if (it == frames.end()) return;
  auto fn = std::move(it->second);
  frames.erase(it);
  fn(timestamp);
}
