/*
 * Keeps one media element per catalogue track and fades between them through target volumes. play
 * picks a track for a state and context, applyTargets gives it the player's volume and the others
 * 0 and starts it, and fadeTick moves the real volumes and pauses what has gone silent. Until the
 * first gesture sets unlocked, a choice is only recorded; onGesture then brings it to life. The
 * jukebox works on the same current track, targets and loop flags, and a call to play ends it.
 */
#include "audio/MusicManager.hpp"

#include <algorithm>
#include <cmath>

#include "core/RunRandom.hpp"
#include "platform/PageEvents.hpp"
#include "platform/Platform.hpp"
#include "records/Settings.hpp"

namespace audio {

namespace {
bool isKeyM(const platform::DomEvent& e) { return e.code == "KeyM"; }

// Copies a context into a form that owns its sector id, so it can be kept after the call. The last
// line needs no test, as only the boss type is left.
HeldContext held(const TrackContext& context) {
  if (const auto* sector = std::get_if<SectorId>(&context)) return HeldSector{std::string(sector->id)};
  if (const auto* section = std::get_if<MenuSection>(&context)) return *section;
  return *std::get_if<core::BossType>(&context);
}
// The way back, for handing a kept context to play. The result may refer to the held string, so
// the held value must outlive it.
TrackContext viewOf(const HeldContext& context) {
  if (const auto* sector = std::get_if<HeldSector>(&context)) return SectorId(sector->id);
  if (const auto* section = std::get_if<MenuSection>(&context)) return *section;
  return *std::get_if<core::BossType>(&context);
}
}  // namespace

MusicManager::MusicManager(platform::Platform& platform) : platform_(platform) {
  auto& p = platform_;
  volume = records::Settings(p.storage, p.window).load().musicVolume;
  // On touch devices one track plays at a time, without overlapping fades, and the playback rate
  // stays at 1.
  exclusivePlayback = p.dom.matchMedia("(pointer: coarse)");
  dynamicRateEnabled = !exclusivePlayback;

  for (const TrackList& list : TRACKS) {
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
      const TrackRow& row = list.rows[r];
      // The callbacks hold an index, not a pointer, because entries can move while the list grows.
      const std::size_t i = tracks.size();
      TrackEntry e;
      e.key = std::string(musicStateName(list.state)) + ":" + std::to_string(r);
      e.state = list.state;
      e.bpm = row.bpm;
      e.title = row.title;
      e.tag = row.tag;
      e.context = row.context;
      e.fallbackDuration = row.duration;
      platform::MediaListeners l;
      l.canPlayThrough = [this, i] { tracks[i].available = true; };
      l.error = [this, i] { onError(i); };
      l.ended = [this, i] { onEnded(i); };
      e.audio = p.media.create(row.src, std::move(l));
      p.media.setLoop(e.audio, true);
      p.media.setPreload(e.audio, "metadata");
      // Starts silent, so the first play fades in.
      p.media.setVolume(e.audio, 0);
      // A changed rate bends the pitch along with the tempo.
      p.media.setPreservesPitch(e.audio, false);
      jukeboxNames.push_back(e.key);  // every row has a title
      tracks.push_back(std::move(e));
    }
  }

  auto gesture = [this](platform::DomEvent&) { onGesture(); };
  windowListeners_.push_back(p.window.addEventListener("pointerdown", gesture, {.passive = true}));
  windowListeners_.push_back(p.window.addEventListener("touchstart", gesture, {.passive = true}));
  windowListeners_.push_back(p.window.addEventListener("keydown", [this](platform::DomEvent& e) {
    // The gesture goes first: an M as the very first key unlocks the music and then mutes it.
    onGesture();
    onKeyDown(e);
  }));
  windowListeners_.push_back(p.window.addEventListener(records::Settings::CHANGED_EVENT, [this](platform::DomEvent& e) {
    volume = records::Settings::parse(e.detail).musicVolume;
    applyTargets();
  }));
  // As the effects' graph (AudioManager): inside the desktop host the graph is built once the
  // host shows the title menu, so the first gesture finds it ready. Nothing plays before that
  // gesture.
  if (p.window.insideDesktopHost())
    windowListeners_.push_back(
        p.window.addEventListener(platform::HOST_SHOWN_EVENT, [this](platform::DomEvent&) { setupAnalysis(); }));
}

MusicManager::~MusicManager() {
  auto& p = platform_;
  for (auto id : windowListeners_) p.window.removeEventListener(id);
  // Both timers call back into this object, so they end with it.
  if (fadeInterval) p.timers.clearInterval(fadeInterval);
  if (rateInterval) p.timers.clearInterval(rateInterval);
}

TrackEntry* MusicManager::track(std::string_view key) {
  for (auto& t : tracks)
    if (t.key == key) return &t;
  return nullptr;
}

TrackEntry* MusicManager::current() { return currentName ? track(*currentName) : nullptr; }

void MusicManager::onGesture() {
  auto& graph = platform_.audio;
  bool first = !unlocked;
  // Read before setupAnalysis may create a context, so a first gesture without one takes the
  // second branch below, where applyTargets does any resuming. With a suspended context the
  // targets wait for the resume; if that fails, the next gesture tries again.
  bool suspended = audioCtx && graph.state(audioCtx) == "suspended";
  unlocked = true;
  if (first) setupAnalysis();
  if (suspended) {
    graph.resume(audioCtx, [this](bool ok) {
      if (ok) applyTargets();
    });
  } else if (first) {
    applyTargets();
  }
}

void MusicManager::onKeyDown(const platform::DomEvent& e) {
  // Every M counts, a held one's repeats and one typed into the name field too.
  if (!isKeyM(e)) return;
  muted = !muted;
  applyTargets();
}

void MusicManager::onError(std::size_t index) {
  TrackEntry& e = tracks[index];
  // Takes the track out of the choice in play. Asking for rotation gets past the early return
  // there, and if no track of the state is left the music fades to silence.
  e.available = false;
  if (currentName && *currentName == e.key) {
    // A copy, because play replaces currentContext while the view is in use.
    std::optional<HeldContext> ctx = currentContext;
    play(e.state, true, ctx ? std::optional<TrackContext>(viewOf(*ctx)) : std::nullopt);
  }
}

void MusicManager::onEnded(std::size_t index) {
  // The key test ignores a late report from a track that is no longer selected.
  if (jukeboxActive_ && currentName && *currentName == tracks[index].key) jukeboxNext();
}

void MusicManager::play(MusicState state, bool rotate, std::optional<TrackContext> context) {
  auto& media = platform_.media;
  // Done before the early return, so every request ends the jukebox. That mode leaves its own
  // value in currentState, so a request for a game state then makes a fresh choice.
  jukeboxActive_ = false;
  jukeboxPaused = true;
  for (auto& t : tracks) media.setLoop(t.audio, true);

  const auto* sector = context ? std::get_if<SectorId>(&*context) : nullptr;
  // An empty sector id counts as no context.
  if (sector && sector->id.empty()) context.reset();
  TrackEntry* cur = current();
  // The same state without a context, or with that of the playing track, leaves the music alone.
  // The comparison is with the track's own context, not the last one requested.
  if (currentState && *currentState == state && !rotate &&
      (!context || (cur && cur->context && *cur->context == *context)))
    return;

  std::vector<TrackEntry*> stateCandidates;
  for (auto& t : tracks)
    if (t.state == state && t.available != false) stateCandidates.push_back(&t);
  std::vector<TrackEntry*> candidates;
  // Three steps: tracks made for this context, then tracks with none, then any of the state. A
  // sector without its own track thus gets a general one first.
  if (context) {
    for (auto* t : stateCandidates)
      if (t->context && *t->context == *context) candidates.push_back(t);
  }
  if (candidates.empty()) {
    for (auto* t : stateCandidates)
      if (!t->context) candidates.push_back(t);
  }
  if (candidates.empty()) candidates = stateCandidates;

  std::optional<HeldContext> ctxCopy = context ? std::optional<HeldContext>(held(*context)) : std::nullopt;
  if (candidates.empty()) {
    currentState = state;
    currentContext = ctxCopy;
    currentName.reset();
    applyTargets();
    return;
  }

  std::vector<TrackEntry*> pool = candidates;
  // Leaves out the current track only when another remains, so the pool is never empty.
  if (rotate && candidates.size() >= 2) {
    pool.clear();
    for (auto* t : candidates)
      if (t != cur) pool.push_back(t);
  }
  // Drawn even for a pool of one, so the sequence advances by one whatever the pool size.
  const double draw = core::random();
  // A draw of 0.7 from three tracks gives floor(2.1) = 2. The upper limit covers a draw that
  // rounds up to the pool size.
  std::size_t at = std::min(pool.size() - 1, static_cast<std::size_t>(std::floor(draw * pool.size())));
  TrackEntry* chosen = pool[at];

  currentState = state;
  currentContext = ctxCopy;
  if (chosen == cur) {
    applyTargets();
    return;
  }
  currentName = chosen->key;
  // The rate belongs to each element, so the new track takes it over before it starts.
  applyRate();
  applyTargets();
}

void MusicManager::applyTargets() {
  // Browsers refuse playback before a gesture; the choice stays recorded for onGesture.
  if (!unlocked) return;
  auto& p = platform_;
  if (audioCtx && p.audio.state(audioCtx) == "suspended") p.audio.resume(audioCtx, [](bool) {});
  TrackEntry* cur = current();
  bool silentJukebox = jukeboxActive_ && jukeboxPaused;
  // At most one track gets a target above 0.
  for (auto& t : tracks) t.target = (!muted && &t == cur && !silentJukebox) ? volume : 0;
  // The outgoing track stops at once here instead of fading, while the incoming one still fades
  // in.
  if (exclusivePlayback) {
    for (auto& t : tracks) {
      if (t.target == 0 && !p.media.paused(t.audio)) {
        p.media.pause(t.audio);
        p.media.setVolume(t.audio, 0);
      }
    }
  }
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    TrackEntry& t = tracks[i];
    // playPending prevents a second start while the first is unanswered. It is cleared on success
    // and on failure alike, so a later call can try again.
    if (t.target > 0 && t.available != false && p.media.paused(t.audio) && !t.playPending) {
      hearThroughAnalysis(t);
      t.playPending = true;
      p.media.play(t.audio, [this, i](bool) { tracks[i].playPending = false; });
    }
  }
  startFader();
}

void MusicManager::startFader() {
  // One timer serves all fades; a running one picks up new targets on its next tick.
  if (fadeInterval) return;
  fadeInterval = platform_.timers.setInterval(FADE_TICK_MS, [this] { fadeTick(); });
}

void MusicManager::fadeTick() {
  auto& p = platform_;
  bool settled = true;
  for (auto& t : tracks) {
    double v = p.media.volume(t.audio);
    double d = t.target - v;
    if (std::abs(d) > FADE_STEP) {
      p.media.setVolume(t.audio, std::clamp(v + (d > 0 ? FADE_STEP : -FADE_STEP), 0.0, 1.0));
      settled = false;
    } else {
      // Within one step the volume lands exactly on its target, and only then is a silent track
      // paused. The timer ends on the first tick in which no track needed a full step.
      p.media.setVolume(t.audio, t.target);
      if (t.target == 0 && !p.media.paused(t.audio)) p.media.pause(t.audio);
    }
  }
  if (settled) {
    p.timers.clearInterval(fadeInterval);
    fadeInterval = 0;
  }
}

// Acts on the element and leaves its target alone, so an applyTargets call in the meantime starts
// it again.
void MusicManager::setPaused(bool paused) {
  TrackEntry* cur = current();
  if (!cur) return;
  auto& media = platform_.media;
  if (paused) {
    media.pause(cur->audio);
  } else if (unlocked && !muted && cur->available != false) {
    media.play(cur->audio, [](bool) {});
  }
}

void MusicManager::setPlaybackRate(double r) {
  // The target is set too, or a running ramp would pull the rate back.
  rate = rateTarget = r;
  applyRate();
}

void MusicManager::rampPlaybackRate(double target, double durationMs) {
  if (!dynamicRateEnabled) {
    setPlaybackRate(1);
    return;
  }
  rateTarget = target;
  // The duration spans three time constants: 900 ms gives 0.3 s, and about 95 % of the change is
  // done after 900 ms. The minimum of 80 keeps the divisor in rateStep above zero.
  rateTau = std::max(durationMs, 80.0) / 3000.0;
  if (rateInterval) return;
  auto& p = platform_;
  lastRateTick = p.clock.now();
  rateInterval = p.timers.setInterval(RATE_TICK_MS, [this] { rateStep(); });
}

void MusicManager::rateStep() {
  auto& p = platform_;
  double now = p.clock.now();
  double dt = (now - lastRateTick) / 1000.0;
  lastRateTick = now;
  // Uses the time really elapsed, so late ticks follow the same curve. With 0.1 s and a constant
  // of 0.3, k is about 0.28, and a ramp from 1 to 0.5 moves to about 0.86.
  double k = 1 - std::exp(-dt / rateTau);
  rate += (rateTarget - rate) * k;
  // The curve only approaches its target, so a small remainder is closed in one step to let the
  // timer end.
  if (std::abs(rateTarget - rate) < 0.004) {
    rate = rateTarget;
    p.timers.clearInterval(rateInterval);
    rateInterval = 0;
  }
  applyRate();
}

void MusicManager::applyRate() {
  // Only the value sent is held at 0.25 or more; rate itself keeps the lower number.
  if (TrackEntry* cur = current()) platform_.media.setPlaybackRate(cur->audio, std::max(0.25, rate));
}

}  // namespace audio
