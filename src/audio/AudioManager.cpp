/*
 * Turns bus events into short synthesised sounds. The constructor binds the window gestures that
 * create or resume the audio context, the listeners that change volume and mute, and, through
 * subscribeCues, one set of voices per event. An event passes through play, which drops it when
 * muted, throttled or without a running context; otherwise the voices are added to the graph
 * behind master and flushed together. Notes that start later run on page timers and flush on their
 * own. Until ensureContext has made a context, every sounding method returns without effect.
 */
#include "audio/AudioManager.hpp"

#include <algorithm>
#include <cmath>

#include "audio/Mix.hpp"
#include "core/Events.hpp"
#include "platform/PageEvents.hpp"
#include "platform/Platform.hpp"
#include "records/Settings.hpp"

namespace audio {

namespace {

using platform::Wave;
constexpr Wave SINE = Wave::SINE;
constexpr Wave SQUARE = Wave::SQUARE;
constexpr Wave SAW = Wave::SAWTOOTH;
constexpr Wave TRI = Wave::TRIANGLE;

}  // namespace

AudioManager::AudioManager(platform::Platform& platform) : platform_(platform) {
  auto& p = platform_;
  // Read before any context exists, so that ensureContext can create the master gain at the saved
  // level.
  volume = records::Settings(p.storage, p.window).load().sfxVolume;
  p.audio.setAudioSessionType("playback");
  // Browsers hold audio back until the user acts, so each kind of gesture tries. Repeating is
  // cheap: the graph is built once and resumed only when suspended.
  for (const char* type : {"pointerdown", "keydown", "touchstart"})
    windowListeners_.push_back(p.window.addEventListener(type, [this](platform::DomEvent&) { ensureContext(); }));
  // The context can stop while the page is hidden. On return any state other than running is
  // resumed, a wider test than the one for "suspended" in ensureContext, and no context is created
  // here.
  windowListeners_.push_back(p.window.addEventListener("visibilitychange", [this](platform::DomEvent&) {
    auto& pl = platform_;
    if (pl.window.documentHidden() || !ctx || pl.audio.state(ctx) == "running") return;
    pl.audio.resume(ctx, [](bool) {});
  }));
  windowListeners_.push_back(p.window.addEventListener("keydown", [this](platform::DomEvent& e) {
    // Toggled with the music's own flag, by every M (one typed into a field too).
    if (e.code == "KeyM") muted = !muted;
  }));
  // The new level is taken from the event itself, not read back from storage.
  windowListeners_.push_back(p.window.addEventListener(records::Settings::CHANGED_EVENT, [this](platform::DomEvent& e) {
    setVolume(records::Settings::parse(e.detail).sfxVolume);
  }));
  subscribeCues();
  // The desktop webview plays without a gesture, and its audio output takes seconds to start
  // on a busy machine: started once the host shows the whole title menu, it no longer holds
  // up the page between the press and the click of the player's first gesture, nor the menu's
  // own start (the first graph starts the media framework: on a first launch its scan of
  // plug-ins, for which the page's thread waits).
  if (p.window.insideDesktopHost())
    windowListeners_.push_back(
        p.window.addEventListener(platform::HOST_SHOWN_EVENT, [this](platform::DomEvent&) { ensureContext(); }));
}

AudioManager::~AudioManager() {
  auto& p = platform_;
  // The listeners capture this, so they must not outlive the object.
  for (auto id : windowListeners_) p.window.removeEventListener(id);
}

// Builds the chain once: voices into master, master into mix, mix into the output. The player's
// volume and the fixed gain multiply, so a volume of 0.5 gives 0.5 * 2.8 = 1.4. If creation fails,
// ctx stays 0 and the next gesture tries again.
void AudioManager::ensureContext() {
  auto& graph = platform_.audio;
  if (!ctx) {
    ctx = graph.createContext();
    if (!ctx) return;  // no synthesis here: the game goes on silent
    master = graph.createGain(ctx, volume);
    mix = graph.createGain(ctx, EFFECTS_MIX_GAIN);
    graph.connect(master, mix);
    graph.connect(mix, graph.destination(ctx));
  }
  // Also reached right after creation, since a new context may start suspended. Cues are dropped,
  // not queued, until the state reads running.
  if (graph.state(ctx) == "suspended") graph.resume(ctx, [](bool) {});
}

void AudioManager::play(std::string_view key, const std::function<void()>& fn, double throttleMs) {
  auto& p = platform_;
  if (muted || !ctx || p.audio.state(ctx) != "running") return;
  double now = p.clock.now();
  auto it = lastPlayed.find(key);
  // A key with no entry counts as last played at clock zero.
  double last = it == lastPlayed.end() ? 0 : it->second;
  // With a throttle of 40, a cue accepted at 1000 blocks one at 1030 and lets one at 1040 through.
  // A refused cue does not move the stored time, so a dense stream still sounds at intervals
  // instead of staying silent.
  if (throttleMs != 0 && now - last < throttleMs) return;
  lastPlayed.insert_or_assign(std::string(key), now);
  fn();
  p.audio.flush();
}

// Cosmetic: sound never draws from the run random source.
double AudioManager::cosmetic() { return platform_.random.next(); }

// The callback is moved into the timer because it outlives the caller. Mute and throttle were
// tested when the cue began and are not tested again, so a cue's later notes still follow after M
// is pressed.
void AudioManager::later(double ms, std::function<void()> fn) {
  platform_.timers.setTimeout(ms, [this, fn = std::move(fn)] {
    if (!ctx) return;
    fn();
    platform_.audio.flush();
  });
}

// Only adds a voice: the flush is left to play or later. The end frequency is held at 1 or more,
// while the start passes as given.
void AudioManager::blip(double fromFreq, double toFreq, double duration, Wave type, double vol) {
  if (!ctx) return;
  platform_.audio.tone(ctx, master, {type, fromFreq, std::max(toFreq, 1.0), duration, vol});
}

void AudioManager::noise(double duration, double vol, double filterFreq) {
  if (!ctx) return;
  platform_.audio.noise(ctx, master, {duration, vol, filterFreq});
}

// Two rising glides that start an octave apart, 392 and 784, the upper one much fainter, over a
// very short noise burst. All three start together.
void AudioManager::levelUpChime() {
  blip(392, 1175, 0.3, SINE, 0.25);
  blip(784, 1568, 0.22, TRI, 0.07);
  noise(0.05, 0.035, 3000);
}

void AudioManager::setVolume(double v) {
  // The finite test comes first because clamp would let a NaN through. Infinity also gives 0,
  // while 1.4 gives 1. The value is kept even without a master, for ensureContext to use.
  volume = std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0;
  if (master) platform_.audio.setGain(master, volume);
}

void AudioManager::subscribeCues() {
  auto& bus = core::events;
  // A cue that reads nothing of its event.
  auto cue = [this](const char* event, const char* key, double throttle, std::function<void()> voices) {
    // Only the pointer to key is captured, so it must be a literal or other text that lasts as
    // long as the subscription.
    cues_.add(bus.on(event, [this, key, throttle, voices = std::move(voices)] { play(key, voices, throttle); }));
  };
  // Steady notes started one after another by page timers, the first with no delay.
  auto arpeggio = [this](std::vector<double> freqs, double step, double duration, Wave wave, double vol) {
    for (std::size_t i = 0; i < freqs.size(); ++i) {
      double f = freqs[i];
      // With a step of 72, four notes start at 0, 72, 144 and 216 ms. Each timer holds its own
      // copy of the frequency, as the list is gone by then.
      later(step * static_cast<double>(i), [this, f, duration, wave, vol] { blip(f, f, duration, wave, vol); });
    }
  };

  cue("weapon:fired", "shoot", 0, [this] { blip(880, 420, 0.06, SQUARE, 0.16); });
  // Many hits can land together; 40 ms keeps this to about 25 sounds a second.
  cue("enemy:hit", "hit", 40, [this] { blip(620, 400, 0.05, TRI, 0.14); });
  cue("enemy:died", "die", 50, [this] { noise(0.12, 0.16, 900); });
  cue("xp:pickup", "xp", 50, [this] {
    const double r = cosmetic();
    // For r between 0 and 1 the start lies between 1100 and 1400, so the glide always rises to
    // 1500.
    blip(1100 + r * 300, 1500, 0.05, SINE, 0.06);
  });
  cue("player:damaged", "hurt", 0, [this] { blip(140, 55, 0.22, SAW, 0.28); });
  cue("player:dash", "dash", 0, [this] { noise(0.16, 0.12, 2600); });
  cue("player:levelup", "level", 300, [this] { levelUpChime(); });
  cue("synergy:unlocked", "synergy", 0, [this, arpeggio] {
    noise(0.12, 0.08, 1800);
    arpeggio({523, 659, 784, 1046}, 72, 0.14, SINE, 0.2);
  });
  cue("player:died", "dead", 0, [this] { blip(220, 40, 0.9, SAW, 0.3); });
  cue("boss:spawned", "boss", 0, [this] {
    blip(70, 45, 0.9, SAW, 0.34);
    noise(0.6, 0.18, 260);
    // Starts while the first 0.9 s note is still sounding, which prolongs the rumble.
    later(500, [this] { blip(55, 40, 1.1, SAW, 0.3); });
  });
  cue("mobs:fused", "fuse", 0, [this] {
    blip(90, 55, 0.25, TRI, 0.26);
    noise(0.15, 0.12, 500);
  });
  cue("bomber:exploded", "boom", 60, [this] { noise(0.3, 0.3, 550); });
  // Both glides rise by the same ratio, 1.5, the second from a higher start.
  cue("rift:closed", "rift", 0, [this] {
    blip(660, 990, 0.14, SINE, 0.22);
    later(100, [this] { blip(880, 1320, 0.16, SINE, 0.2); });
  });
  cue("floor:cleared", "floor", 0, [arpeggio] { arpeggio({392, 523, 659}, 120, 0.22, SINE, 0.22); });
  cue("boss:enraged", "enrage", 0, [this] {
    blip(90, 180, 0.5, SAW, 0.32);
    noise(0.4, 0.16, 500);
  });
  cue("boss:impact", "bossImpact", 120, [this] {
    noise(0.22, 0.2, 520);
    blip(160, 65, 0.28, SAW, 0.22);
  });
  cue("boss:prism", "prism", 0, [this] {
    blip(360, 1480, 0.32, SINE, 0.2);
    later(100, [this] { blip(880, 1760, 0.2, TRI, 0.16); });
  });
  cue("boss:citadel-open", "citadel", 0, [this] {
    blip(180, 540, 0.34, TRI, 0.22);
    later(120, [this] { blip(680, 920, 0.18, SINE, 0.16); });
  });
  cue("boss:anchors", "anchors", 0, [this] {
    blip(160, 300, 0.28, TRI, 0.2);
    later(90, [this] { blip(240, 480, 0.22, SINE, 0.16); });
  });
  cues_.add(bus.on<core::ev::RhythmCombo>([this](const core::ev::RhythmCombo& e) {
    // This cue reads its event, so it cannot use the helper. A combo of 10 starts at 750, and from
    // 30 on the start stays at 1250. The glide ends at 900, so it rises below a combo of 16 and
    // falls above it.
    const double from = 500 + 25 * std::min(e.combo, 30);
    play(
        "combo", [this, from] { blip(from, 900, 0.1, SINE, 0.16); }, 150);
  }));
  cue("word:letter", "letter", 60, [this] {
    const double r = cosmetic();
    blip(700 + r * 200, 1100, 0.08, SINE, 0.14);
  });
  cue("power:adrenaline", "adrenaline", 0, [arpeggio] {
    arpeggio({523, 659, 784, 1046, 1318}, 60, 0.16, SQUARE, 0.2);
  });
  cue("power:shockwave", "shockwave", 0, [this] {
    noise(0.5, 0.28, 400);
    blip(160, 50, 0.4, SAW, 0.28);
  });
  cue("record:beaten", "record", 0, [arpeggio] { arpeggio({784, 988, 1175, 1568}, 90, 0.18, SINE, 0.22); });
  cue("elite:spawned", "elite", 0, [this] {
    blip(110, 90, 0.35, SAW, 0.26);
    // The same note again, 90 ms before the first one ends.
    later(260, [this] { blip(110, 90, 0.35, SAW, 0.26); });
  });
  // Three falling notes, each starting 20 lower than the one before, the last held longer.
  cue("horde:spawned", "horde", 0, [this] {
    blip(160, 120, 0.25, SAW, 0.24);
    later(180, [this] { blip(140, 100, 0.25, SAW, 0.24); });
    later(360, [this] { blip(120, 80, 0.35, SAW, 0.24); });
  });
  cue("player:healed", "heal", 0, [this] {
    blip(440, 660, 0.1, SINE, 0.2);
    // Picks up at 660, where the first glide ends.
    later(90, [this] { blip(660, 880, 0.12, SINE, 0.2); });
  });
  cue("molotov:thrown", "mthrow", 0, [this] { noise(0.14, 0.1, 3200); });
  cue("rage:started", "rageon", 0, [this] {
    blip(70, 160, 0.6, SAW, 0.3);
    noise(0.45, 0.18, 300);
    later(350, [this] { blip(90, 200, 0.5, SAW, 0.26); });
  });
  cue("rage:ended", "rageoff", 0, [this] { blip(600, 250, 0.45, SINE, 0.18); });
  cue("mine:exploded", "mine", 80, [this] {
    noise(0.25, 0.26, 650);
    blip(420, 90, 0.2, SAW, 0.2);
  });
  cue("boss:summoned", "summon", 0, [this] {
    blip(130, 200, 0.3, TRI, 0.24);
    later(120, [this] { blip(160, 240, 0.25, TRI, 0.2); });
  });
  cue("boss:split", "split", 0, [this] {
    noise(0.35, 0.24, 800);
    blip(440, 220, 0.4, SAW, 0.22);
    // Leaves from the same 440 as the falling note but climbs, so the two pitches move apart.
    later(60, [this] { blip(440, 880, 0.4, SAW, 0.22); });
  });
  cue("zone:eliminated", "zonekill", 0, [this] {
    blip(320, 45, 0.8, SAW, 0.3);
    noise(0.5, 0.22, 350);
  });
  cue("power:bulletTime", "btime", 0, [this] { blip(880, 110, 0.7, SINE, 0.24); });
  cue("power:magnet", "magnet", 0, [this] {
    blip(200, 1400, 0.35, SINE, 0.2);
    later(120, [this] { blip(400, 1800, 0.25, SINE, 0.16); });
  });
  cue("power:ally", "ally", 0, [this] {
    // Equal start and end frequencies give a steady note instead of a glide.
    blip(392, 392, 0.15, TRI, 0.22);
    later(130, [this] { blip(587, 587, 0.22, TRI, 0.22); });
  });
  cue("game:paused", "pause", 0, [this] { blip(440, 330, 0.1, SINE, 0.12); });
  cue("molotov:ignited", "mignite", 0, [this] { noise(0.3, 0.2, 700); });
}

}  // namespace audio
