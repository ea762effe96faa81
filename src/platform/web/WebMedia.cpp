/*
 * Plays media elements through js/media.js, naming each by an id handed out here. Settings and
 * queries are direct calls, while news comes back through two entry points. kl_media_event() finds
 * an element's listeners by media id, and kl_media_settled() finds the callback of one play() call
 * by its token, so several plays of the same element stay apart.
 */
#include <map>
#include <string>
#include <utility>

#include "platform/web/WebMediaGlue.hpp"
#include "platform/web/WebPlatform.hpp"

namespace webplatform {

namespace {
std::map<int, platform::MediaListeners> listeners;
std::map<int, std::function<void(bool)>> plays;
int nextMedia = 1;
int nextToken = 1;
}  // namespace

platform::MediaId WebMedia::create(std::string_view src, platform::MediaListeners l) {
  int id = nextMedia++;
  // In place before the element exists, so an early event is not lost.
  listeners[id] = std::move(l);
  kl_media_create(id, std::string(src).c_str());
  return id;
}

void WebMedia::setLoop(platform::MediaId id, bool loop) { kl_media_set_loop(id, loop ? 1 : 0); }
void WebMedia::setPreload(platform::MediaId id, std::string_view p) {
  kl_media_set_preload(id, std::string(p).c_str());
}
void WebMedia::setPreservesPitch(platform::MediaId id, bool p) { kl_media_set_preserves_pitch(id, p ? 1 : 0); }
void WebMedia::setVolume(platform::MediaId id, double v) { kl_media_set_volume(id, v); }
double WebMedia::volume(platform::MediaId id) { return kl_media_volume(id); }
void WebMedia::setPlaybackRate(platform::MediaId id, double r) { kl_media_set_rate(id, r); }
double WebMedia::playbackRate(platform::MediaId id) { return kl_media_rate(id); }

void WebMedia::play(platform::MediaId id, std::function<void(bool)> settled) {
  int token = nextToken++;
  // Kept until the library reports this token, then run once with the outcome.
  plays[token] = std::move(settled);
  kl_media_play(id, token);
}

void WebMedia::pause(platform::MediaId id) { kl_media_pause(id); }
bool WebMedia::paused(platform::MediaId id) { return kl_media_paused(id) != 0; }
double WebMedia::currentTime(platform::MediaId id) { return kl_media_current_time(id); }
void WebMedia::setCurrentTime(platform::MediaId id, double s) { kl_media_set_current_time(id, s); }
double WebMedia::duration(platform::MediaId id) { return kl_media_duration(id); }
double WebMedia::startLag() { return kl_media_start_lag(); }

}  // namespace webplatform

extern "C" void kl_media_event(int id, int kind) {
  using namespace webplatform;
  auto it = listeners.find(id);
  if (it == listeners.end()) return;
  platform::MediaListeners& l = it->second;
  // The listener may call back into the media (choosing another track): take it out first.
  std::function<void()> fn;
  // Taking the callable out makes this a one-time event: a second report finds it empty and does
  // nothing. The error listener works the same way.
  if (kind == 0) fn = std::exchange(l.canPlayThrough, nullptr);
  if (kind == 1) fn = std::exchange(l.error, nullptr);
  // Copied, not taken, so it fires at each end of the media; the copy also keeps the callable
  // alive if the listeners change while it runs.
  if (kind == 2) fn = l.ended;
  if (fn) fn();
}

extern "C" void kl_media_settled(int token, int ok) {
  using namespace webplatform;
  auto it = plays.find(token);
  if (it == plays.end()) return;
  auto done = std::move(it->second);
  // Erased before done runs, so done may call play() again.
  plays.erase(it);
  done(ok != 0);
}
