#include "support/FakePlatform.hpp"

#include "core/EventBus.hpp"
#include "core/RunRandom.hpp"
#include "i18n/Dict.hpp"
#include "i18n/I18n.hpp"
#include "records/Settings.hpp"

namespace fakes {

platform::ListenerId FakeWindow::addEventListener(std::string_view type, platform::DomListener listener,
                                                  platform::ListenerOptions) {
  platform::ListenerId id = next_++;
  listeners_[id] = {std::string(type), std::move(listener)};
  return id;
}

void FakeWindow::dispatchCustomEvent(std::string_view type, std::string_view detailJson) {
  customEvents.push_back({std::string(type), std::string(detailJson)});
  platform::DomEvent ev;
  ev.type = type;
  ev.detail = detailJson;
  fire(ev);
}

platform::DomEvent FakeWindow::fire(platform::DomEvent event) {
  std::vector<platform::ListenerId> ids;
  for (const auto& [id, l] : listeners_)
    if (l.first == event.type) ids.push_back(id);
  for (auto id : ids) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) continue;
    auto fn = it->second.second;
    fn(event);
  }
  return event;
}

platform::DomEvent FakeWindow::key(const std::string& type, const std::string& code, const std::string& key) {
  platform::DomEvent ev;
  ev.type = type;
  ev.code = code;
  ev.key = key;
  return fire(ev);
}

int FakeWindow::listenerCount(const std::string& type) const {
  int n = 0;
  for (const auto& [id, l] : listeners_) n += l.first == type;
  return n;
}

std::optional<std::string> MapStorage::getItem(std::string_view key) {
  auto it = items.find(std::string(key));
  if (it == items.end()) return std::nullopt;
  return it->second;
}

bool MapStorage::setItem(std::string_view key, std::string_view value) {
  if (failWrites || refusedKeys.count(std::string(key))) return false;
  items[std::string(key)] = value;
  return true;
}

bool MapStorage::removeItem(std::string_view key) {
  if (failWrites || refusedKeys.count(std::string(key))) return false;
  items.erase(std::string(key));
  return true;
}

std::vector<std::string> MapStorage::keys() {
  std::vector<std::string> out;
  for (const auto& [k, v] : items) out.push_back(k);
  return out;
}

bool MapStorage::copyItem(std::string_view from, std::string_view to) {
  auto value = getItem(from);
  return value && setItem(to, *value);
}

int MapStorage::removePrefixed(std::string_view prefix, std::string_view kept) {
  int left = 0;
  for (const std::string& key : keys())
    if (key.starts_with(prefix) && key != kept && !removeItem(key)) ++left;
  return left;
}

platform::TimerId FakeTimers::setTimeout(double ms, std::function<void()> cb) {
  platform::TimerId id = next_++;
  timers_[id] = Timer{clock_.nowMs + std::max(0.0, ms), 0, std::move(cb)};
  return id;
}

platform::TimerId FakeTimers::setInterval(double ms, std::function<void()> cb) {
  platform::TimerId id = next_++;
  double period = std::max(1.0, ms);
  timers_[id] = Timer{clock_.nowMs + period, period, std::move(cb)};
  return id;
}

platform::TimerId FakeTimers::requestAnimationFrame(std::function<void(double)> cb) {
  platform::TimerId id = next_++;
  frames_[id] = std::move(cb);
  return id;
}

void FakeTimers::advance(double ms) {
  double end = clock_.nowMs + ms;
  for (;;) {
    // the earliest due timer, ties by creation order
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
      if (it->second.due <= end && (best == timers_.end() || it->second.due < best->second.due)) best = it;
    if (best == timers_.end()) break;
    clock_.nowMs = std::max(clock_.nowMs, best->second.due);
    auto fn = best->second.fn;
    if (best->second.period > 0) best->second.due += best->second.period;
    else timers_.erase(best);
    fn();
  }
  clock_.nowMs = end;
}

void FakeTimers::runFrame(double ms) {
  advance(ms);
  auto due = std::move(frames_);
  frames_.clear();
  for (auto& [id, fn] : due) fn(clock_.nowMs);
}

void ScriptedHttp::request(platform::HttpRequest request, std::function<void(const platform::HttpResponse&)> done) {
  sent.push_back(request);
  waiting.push_back({std::move(request), std::move(done)});
}

std::string ScriptedHttp::randomKey() {
  char key[33];
  std::snprintf(key, sizeof key, "%032x", ++keysMade);
  return key;
}

void ScriptedHttp::answer(const platform::HttpResponse& response) {
  if (waiting.empty()) return;
  auto p = std::move(waiting.front());
  waiting.pop_front();
  p.done(response);
}

FakePlatform::FakePlatform()
    : bundle{canvas, dom, window, storage, clock, timers, gamepads, http, random, audio, media} {
  core::events.clear();
  core::setPlatformRandom([this] { return random.next(); });
  core::setRunRandom(nullptr);
  i18n::setDict(nullptr);
  i18n::setLanguageSource([this] { return records::Settings(storage, window).load().language; });
  platform::install(&bundle);
}

FakePlatform::~FakePlatform() {
  core::events.clear();
  core::setPlatformRandom(nullptr);
  core::setRunRandom(nullptr);
  i18n::setDict(nullptr);
  i18n::setLanguageSource(nullptr);
  platform::install(nullptr);
}

}  // namespace fakes
