#pragma once
// In-memory fakes of the platform interfaces, and one bundle that installs them all.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.hpp"
#include "support/FakeAudio.hpp"
#include "support/FakeCanvas.hpp"
#include "support/FakeDom.hpp"

namespace fakes {

class FakeWindow : public platform::Window {
 public:
  double width = 800, height = 600, dpr = 1;
  bool viewport = false;
  bool hidden = false;
  bool touch = false;
  std::string search, hostname = "localhost";
  std::vector<std::string> navigations;
  struct Custom {
    std::string type, detail;
  };
  std::vector<Custom> customEvents;  // every dispatched custom event

  double innerWidth() override { return width; }
  double innerHeight() override { return height; }
  double devicePixelRatio() override { return dpr; }
  bool hasVisualViewport() override { return viewport; }
  platform::ListenerId addEventListener(std::string_view type, platform::DomListener listener,
                                        platform::ListenerOptions options = {}) override;
  void removeEventListener(platform::ListenerId id) override { listeners_.erase(id); }
  // Records the event and delivers it to the window's listeners, as the page would.
  void dispatchCustomEvent(std::string_view type, std::string_view detailJson) override;
  bool documentHidden() override { return hidden; }
  bool hasTouch() override { return touch; }
  std::string locationSearch() override { return search; }
  std::string locationHostname() override { return hostname; }
  std::string locationProtocol() override { return protocol; }
  std::string protocol = "http:";
  void navigate(std::string_view url) override { navigations.emplace_back(url); }
  bool insideDesktopHost() override { return desktopHost; }
  bool desktopHost = false;

  platform::DomEvent fire(platform::DomEvent event);
  platform::DomEvent key(const std::string& type, const std::string& code, const std::string& key = "");
  int listenerCount(const std::string& type) const;

 private:
  std::map<platform::ListenerId, std::pair<std::string, platform::DomListener>> listeners_;
  int next_ = 1;
};

class MapStorage : public platform::Storage {
 public:
  std::map<std::string, std::string> items;
  bool failWrites = false;            // a full or unavailable storage
  std::set<std::string> refusedKeys;  // writes and removals refused for these keys alone

  std::optional<std::string> getItem(std::string_view key) override;
  bool setItem(std::string_view key, std::string_view value) override;
  bool removeItem(std::string_view key) override;
  std::vector<std::string> keys() override;
  bool copyItem(std::string_view from, std::string_view to) override;
  int removePrefixed(std::string_view prefix, std::string_view kept) override;
};

class FakeClock : public platform::Clock {
 public:
  double nowMs = 0;
  double epoch = 1'765'000'000'000.0;  // a December 2025 instant
  double now() override { return nowMs; }
  double epochMs() override { return epoch + nowMs; }
};

// Timers on the fake clock: advance() moves time and fires what falls due, in order.
class FakeTimers : public platform::Timers {
 public:
  explicit FakeTimers(FakeClock& clock) : clock_(clock) {}
  platform::TimerId setTimeout(double ms, std::function<void()> cb) override;
  void clearTimeout(platform::TimerId id) override { timers_.erase(id); }
  platform::TimerId setInterval(double ms, std::function<void()> cb) override;
  void clearInterval(platform::TimerId id) override { timers_.erase(id); }
  platform::TimerId requestAnimationFrame(std::function<void(double)> cb) override;
  void cancelAnimationFrame(platform::TimerId id) override { frames_.erase(id); }

  void advance(double ms);
  // Moves the clock by ms and runs the animation frames that were requested before it.
  void runFrame(double ms = 1000.0 / 60);
  std::size_t pendingTimers() const { return timers_.size(); }
  std::size_t pendingFrames() const { return frames_.size(); }

 private:
  struct Timer {
    double due;
    double period;  // 0 for one-shot
    std::function<void()> fn;
  };
  FakeClock& clock_;
  std::map<platform::TimerId, Timer> timers_;
  std::map<platform::TimerId, std::function<void(double)>> frames_;
  int next_ = 1;
};

class FakeGamepads : public platform::Gamepads {
 public:
  std::vector<platform::GamepadState> pads;
  // How many times the pads were read.
  int polls = 0;
  std::vector<platform::GamepadState> poll() override {
    ++polls;
    return pads;
  }
};

// Answers requests from a script; unanswered requests wait in `requests` until answered.
class ScriptedHttp : public platform::Http {
 public:
  struct Pending {
    platform::HttpRequest request;
    std::function<void(const platform::HttpResponse&)> done;
  };
  std::vector<platform::HttpRequest> sent;
  std::deque<Pending> waiting;
  void request(platform::HttpRequest request, std::function<void(const platform::HttpResponse&)> done) override;
  // Answers the oldest waiting request.
  void answer(const platform::HttpResponse& response);
  // A new key each time: 32 hexadecimal digits counting up from 1.
  std::string randomKey() override;
  int keysMade = 0;
};

// Plays back a list of values, then cycles through it; by default a fixed spread.
class SequenceRandom : public platform::Random {
 public:
  std::vector<double> values{0.5, 0.25, 0.75, 0.125, 0.875};
  std::size_t draws = 0;
  double next() override { return values[draws++ % values.size()]; }
};

// Every fake, installed as the current platform for the fixture's life. The bus, the run
// random source and the text tables start clean and are cleaned again afterwards.
struct FakePlatform {
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  FakeCanvasBackend canvas;
  FakeDom dom;
  FakeWindow window;
  MapStorage storage;
  FakeClock clock;
  FakeTimers timers{clock};
  FakeGamepads gamepads;
  ScriptedHttp http;
  SequenceRandom random;
  FakeAudioGraph audio;
  FakeMedia media;
  platform::Platform bundle;
};

}  // namespace fakes
