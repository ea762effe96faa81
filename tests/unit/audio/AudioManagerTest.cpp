/*
 * Checks how game events become sounds: tests emit on the global event bus and read the tones,
 * noises, nodes and connections that a fake platform's audio graph recorded. The fixture owns that
 * platform and a manager built on it, and most tests must first send a key press, because without
 * one no context exists and cues are dropped. Time comes from two sources that tests move
 * separately: the fake clock, which throttles are measured against, and the page timers, which
 * start the delayed voices. The last test turns expected and heard voices into text with the same
 * helpers and compares them as sorted lists.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioManager.hpp"
#include "audio/Mix.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "platform/PageEvents.hpp"
#include "records/Settings.hpp"
#include "support/FakePlatform.hpp"

namespace {

using platform::Wave;

// Emits an event of the cue table by its name, with an empty payload.
void emitByName(std::string_view name) {
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // built once, on the first call. Payloads are default-constructed, so a cue that reads a field
  // sees its default: "rhythm:combo" is emitted with combo 0.
  static const std::pair<const char*, void (*)()> EMITTERS[] = {
      {"weapon:fired", [] { core::events.emit<core::ev::WeaponFired>(); }},
      {"enemy:hit", [] { core::events.emit<core::ev::EnemyHit>(); }},
      {"enemy:died", [] { core::events.emit<core::ev::EnemyDied>(); }},
      {"xp:pickup", [] { core::events.emit<core::ev::XpPickup>(); }},
      {"player:damaged", [] { core::events.emit<core::ev::PlayerDamaged>(); }},
      {"player:dash", [] { core::events.emit<core::ev::PlayerDash>(); }},
      {"player:levelup", [] { core::events.emit<core::ev::PlayerLevelUp>(); }},
      {"synergy:unlocked", [] { core::events.emit<core::ev::SynergyUnlocked>(); }},
      {"player:died", [] { core::events.emit<core::ev::PlayerDied>(); }},
      {"boss:spawned", [] { core::events.emit<core::ev::BossSpawned>(); }},
      {"mobs:fused", [] { core::events.emit<core::ev::MobsFused>(); }},
      {"bomber:exploded", [] { core::events.emit<core::ev::BomberExploded>(); }},
      {"rift:closed", [] { core::events.emit<core::ev::RiftClosed>(); }},
      {"floor:cleared", [] { core::events.emit<core::ev::FloorCleared>(); }},
      {"boss:enraged", [] { core::events.emit<core::ev::BossEnraged>(); }},
      {"boss:impact", [] { core::events.emit<core::ev::BossImpact>(); }},
      {"boss:prism", [] { core::events.emit<core::ev::BossPrism>(); }},
      {"boss:citadel-open", [] { core::events.emit<core::ev::BossCitadelOpen>(); }},
      {"boss:anchors", [] { core::events.emit<core::ev::BossAnchors>(); }},
      {"word:letter", [] { core::events.emit<core::ev::WordLetter>(); }},
      {"power:adrenaline", [] { core::events.emit<core::ev::PowerAdrenaline>(); }},
      {"power:shockwave", [] { core::events.emit<core::ev::PowerShockwave>(); }},
      {"record:beaten", [] { core::events.emit<core::ev::RecordBeaten>(); }},
      {"elite:spawned", [] { core::events.emit<core::ev::EliteSpawned>(); }},
      {"horde:spawned", [] { core::events.emit<core::ev::HordeSpawned>(); }},
      {"player:healed", [] { core::events.emit<core::ev::PlayerHealed>(); }},
      {"molotov:thrown", [] { core::events.emit<core::ev::MolotovThrown>(); }},
      {"rage:started", [] { core::events.emit<core::ev::RageStarted>(); }},
      {"rage:ended", [] { core::events.emit<core::ev::RageEnded>(); }},
      {"mine:exploded", [] { core::events.emit<core::ev::MineExploded>(); }},
      {"boss:summoned", [] { core::events.emit<core::ev::BossSummoned>(); }},
      {"boss:split", [] { core::events.emit<core::ev::BossSplit>(); }},
      {"zone:eliminated", [] { core::events.emit<core::ev::ZoneEliminated>(); }},
      {"power:bulletTime", [] { core::events.emit<core::ev::PowerBulletTime>(); }},
      {"power:magnet", [] { core::events.emit<core::ev::PowerMagnet>(); }},
      {"power:ally", [] { core::events.emit<core::ev::PowerAlly>(); }},
      {"game:paused", [] { core::events.emit<core::ev::GamePaused>(); }},
      {"molotov:ignited", [] { core::events.emit<core::ev::MolotovIgnited>(); }},
      {"rhythm:combo", [] { core::events.emit<core::ev::RhythmCombo>(); }},
  };
  // Names are compared as text, one by one, and the first match is emitted before returning.
  for (const auto& [n, fn] : EMITTERS)
    if (name == n) return fn();
  // An unknown name must fail loudly, or a typo in a test's table would look like a cue that makes
  // no sound. The failure is not fatal, so the calling test goes on to its other rows.
  ADD_FAILURE() << "no emitter for " << name;
}

// A manager on a fake platform, with no gesture sent yet, so each test starts silent and chooses
// when and how the context opens.
class SoundTest : public ::testing::Test {
 protected:
  // The clock is set before the manager is built, so whatever the manager reads of it already sees
  // 10000 ms.
  SoundTest() {
    fp.clock.nowMs = 10000;
    sound = std::make_unique<audio::AudioManager>(fp.bundle);
  }
  // Any key opens the context, but "m" would also toggle muting, so another letter is used.
  void gesture() { fp.window.key("keydown", "KeyA", "a"); }
  // Counts voices that have started, tones and noises together. A delayed voice is counted only
  // once its timer has fired, so tests compare the count before and after an emit.
  std::size_t voices() const { return fp.audio.tones.size() + fp.audio.noises.size(); }

  // Declared before the manager so that it is destroyed after it: members go in reverse order, and
  // the manager was built on this platform's bundle.
  fakes::FakePlatform fp;
  std::unique_ptr<audio::AudioManager> sound;
};

TEST_F(SoundTest, IsSilentUntilAKeyClickOrTouchOpensTheContext) {
  // A cue before any gesture must neither open a context nor be kept for later: the tone count
  // further down is exactly one, from the second shot.
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(fp.audio.contexts.size(), 0u);
  EXPECT_EQ(voices(), 0u);
  EXPECT_EQ(fp.audio.sessionType, "playback");
  // One touch can raise both of these events, so they are fired in a row: the first opens the
  // context and the second must find it instead of opening another.
  for (const char* type : {"touchstart", "pointerdown"}) {
    platform::DomEvent e{.type = type};
    fp.window.fire(e);
  }
  ASSERT_EQ(fp.audio.contexts.size(), 1u);
  auto master = sound->master;
  // The default volume, since no setting has been stored or changed at this point.
  EXPECT_EQ(fp.audio.nodes.at(master).gain, 0.5);
  core::events.emit<core::ev::WeaponFired>();
  ASSERT_EQ(fp.audio.tones.size(), 1u);
  const auto& t = fp.audio.tones[0];
  EXPECT_EQ(t.output, master);
  EXPECT_EQ(t.voice.wave, Wave::SQUARE);
  EXPECT_EQ(t.voice.fromFreq, 880);
  EXPECT_EQ(t.voice.toFreq, 420);
  EXPECT_EQ(t.voice.duration, 0.06);
  EXPECT_EQ(t.voice.volume, 0.16);
  EXPECT_EQ(fp.audio.flushes, 1);  // one batch per cue
}

// Inside the desktop host the effects' graph is built once the host shows the title menu, not
// in the first gesture (which finds it ready and builds nothing) nor while the page builds it.
TEST_F(SoundTest, InsideTheDesktopHostTheGraphIsReadyOnceTheMenuIsShown) {
  // The fixture's manager was built outside the host. It is destroyed first because a plain
  // assignment would build the new manager while the old one still existed, and the host flag is
  // set in between so the new one sees it from its construction.
  sound.reset();
  fp.window.desktopHost = true;
  sound = std::make_unique<audio::AudioManager>(fp.bundle);
  // A second of page timers passes without the host's event, which shows that the graph waits for
  // that event and not for a delay.
  fp.timers.advance(1000);
  EXPECT_EQ(fp.audio.contexts.size(), 0u);
  fp.window.fire(platform::DomEvent{.type = std::string(platform::HOST_SHOWN_EVENT)});
  ASSERT_EQ(fp.audio.contexts.size(), 1u);
  EXPECT_EQ(fp.audio.nodes.at(sound->master).gain, 0.5);
  // Comparing node counts as well as contexts catches a gesture that reuses the context but builds
  // a second set of gains in it.
  const std::size_t nodes = fp.audio.nodes.size();
  fp.window.fire(platform::DomEvent{.type = "pointerdown"});
  EXPECT_EQ(fp.audio.contexts.size(), 1u);
  EXPECT_EQ(fp.audio.nodes.size(), nodes);
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(fp.audio.tones.size(), 1u);
}

TEST_F(SoundTest, AMissingGraphLeavesTheGameSilentAndRunning) {
  fp.audio.available = false;
  gesture();
  // The first of these cues sounds at once and the second only through timers, so advancing them
  // checks that the delayed callbacks also cope with having no graph.
  core::events.emit<core::ev::PlayerDied>();
  core::events.emit<core::ev::FloorCleared>();
  fp.timers.advance(1000);
  EXPECT_EQ(voices(), 0u);
}

TEST_F(SoundTest, ThrottlesCountFromTheLastAcceptedTrigger) {
  gesture();
  struct Case {
    double atMs;
    bool sounds;
  };
  // The window is 40 ms. The hit at 45 sounds because it is 45 ms after the accepted one at 0;
  // were the dropped hit at 30 to count, only 15 ms would have passed. The hit at 80 is 35 ms
  // after 45 and is dropped, while 85 is exactly 40 ms after it and sounds, so the window's end is
  // inclusive.
  const Case hits[] = {{0, true}, {30, false}, {45, true}, {80, false}, {85, true}};
  double start = fp.clock.nowMs;
  for (const auto& c : hits) {
    fp.clock.nowMs = start + c.atMs;
    std::size_t before = fp.audio.tones.size();
    core::events.emit(core::ev::EnemyHit{});
    EXPECT_EQ(fp.audio.tones.size() > before, c.sounds) << c.atMs;
  }
}

TEST_F(SoundTest, EveryThrottledCueHasItsOwnWindow) {
  gesture();
  struct Case {
    const char* event;
    double throttle;
  };
  // A throttle of 0 marks a cue that may repeat freely. No timers are advanced in this test, so
  // the events listed need at least one voice that starts within the emit itself.
  const Case cases[] = {{"enemy:hit", 40},   {"enemy:died", 50},    {"xp:pickup", 50},     {"bomber:exploded", 60},
                        {"word:letter", 60}, {"mine:exploded", 80}, {"boss:impact", 120},  {"player:levelup", 300},
                        {"weapon:fired", 0}, {"player:damaged", 0}, {"zone:eliminated", 0}};
  for (const auto& c : cases) {
    // Clears the longest window in the table, 300 ms, so a row does not depend on the one before
    // it.
    fp.clock.nowMs += 1000;
    std::size_t first = voices();
    emitByName(c.event);
    std::size_t one = voices();
    EXPECT_GT(one, first) << c.event;
    // Stops one millisecond short of the window: for "enemy:hit" the repeat comes at 39 ms and
    // must be silent, then the next at 40 ms must sound. Cues without a throttle step by 1 ms, and
    // both repeats must sound.
    fp.clock.nowMs += c.throttle > 0 ? c.throttle - 1 : 1;
    emitByName(c.event);
    EXPECT_EQ(voices() > one, c.throttle == 0) << c.event;
    fp.clock.nowMs += 1;
    std::size_t two = voices();
    emitByName(c.event);
    EXPECT_GT(voices(), two) << c.event;
  }
}

TEST_F(SoundTest, TheComboRaisesItsNoteAndCapsAtThirty) {
  gesture();
  struct Case {
    int combo;
    double from;
  };
  // The start pitch follows 500 + 25 * combo, with the combo capped at 30: 5 gives 625, 10 gives
  // 750, and both 30 and 45 give 1250. The glide's end stays at 900, so low combos rise and high
  // ones fall.
  const Case cases[] = {{5, 625}, {10, 750}, {30, 1250}, {45, 1250}};
  for (const auto& c : cases) {
    fp.clock.nowMs += 200;
    core::events.emit(core::ev::RhythmCombo{.combo = c.combo});
    ASSERT_FALSE(fp.audio.tones.empty());
    EXPECT_EQ(fp.audio.tones.back().voice.fromFreq, c.from) << c.combo;
    EXPECT_EQ(fp.audio.tones.back().voice.toFreq, 900);
  }
}

TEST_F(SoundTest, ArpeggiosStartOnTimersAfterTheImmediateVoices) {
  gesture();
  core::events.emit(core::ev::SynergyUnlocked{});
  EXPECT_EQ(fp.audio.noises.size(), 1u);
  EXPECT_EQ(fp.audio.tones.size(), 0u);  // even the first note waits for its timer
  fp.timers.advance(0);
  EXPECT_EQ(fp.audio.tones.size(), 1u);
  // The notes are 72 ms apart, at 0, 72, 144 and 216 ms, so this advance lands exactly on the last
  // one.
  fp.timers.advance(216);
  // Fatal on purpose: the loop below indexes four tones and would read past the end if fewer had
  // sounded.
  ASSERT_EQ(fp.audio.tones.size(), 4u);
  const double notes[] = {523, 659, 784, 1046};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fp.audio.tones[i].voice.fromFreq, notes[i]);
    EXPECT_EQ(fp.audio.tones[i].voice.toFreq, notes[i]);  // steady
  }
}

// Muting is tested against a cue with voices on both sides of the key press: one tone at once and
// another 500 ms later. The mute applies when a cue is triggered, not when an already scheduled
// voice comes due.
TEST_F(SoundTest, MutingLetsScheduledVoicesPlayOutAndDropsNewCues) {
  gesture();
  core::events.emit(core::ev::BossSpawned{});
  EXPECT_EQ(fp.audio.tones.size(), 1u);
  fp.window.key("keydown", "KeyM", "m");
  EXPECT_TRUE(sound->muted);
  fp.timers.advance(500);
  EXPECT_EQ(fp.audio.tones.size(), 2u);  // the +500 ms voice still sounds
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(fp.audio.tones.size(), 2u);
  // The same key event flagged as coming from a text field. It is sent twice, so the toggle is
  // seen in both directions.
  platform::DomEvent typing{.type = "keydown", .code = "KeyM", .key = "m", .textEntry = true};
  fp.window.fire(typing);
  EXPECT_FALSE(sound->muted);  // an "m" typed into the name field counts too
  fp.window.fire(typing);
  EXPECT_TRUE(sound->muted);
}

TEST_F(SoundTest, DropsCuesWhileTheContextIsSuspendedUntilVisibilityResumesIt) {
  // Both settings are needed: the context opens suspended, and the gesture's attempt to resume it
  // fails, leaving a context that exists but cannot play.
  fp.audio.initialState = "suspended";
  fp.audio.resumeSucceeds = false;
  gesture();
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(voices(), 0u);
  // Were a dropped cue recorded as played, its throttle window could swallow the first real one
  // after the context resumes. The shot used here has no throttle, so the later voice count alone
  // would not show that.
  EXPECT_TRUE(sound->lastPlayed.empty());  // nothing recorded for a dropped cue
  fp.audio.resumeSucceeds = true;
  fp.window.fire(platform::DomEvent{.type = "visibilitychange"});
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(voices(), 1u);
}

TEST_F(SoundTest, SetVolumeClampsAndTakesWhatIsNotANumberAsZero) {
  gesture();
  struct Case {
    double in, out;
  };
  // Finite values are clamped to 0..1, so 2 becomes 1, but infinity becomes 0 like NaN instead of
  // being clamped to full volume.
  const Case cases[] = {{0.3, 0.3}, {-1, 0}, {2, 1}, {std::nan(""), 0}, {INFINITY, 0}, {0, 0}};
  for (const auto& c : cases) {
    sound->setVolume(c.in);
    EXPECT_EQ(sound->volume, c.out) << c.in;
    EXPECT_EQ(fp.audio.nodes.at(sound->master).gain, c.out) << c.in;
  }
  // The manager is not called here: a separate settings object on the same storage and window
  // saves the value, and the manager must pick up the change by itself.
  records::Settings(fp.storage, fp.window).update({.sfxVolume = 0.8});
  EXPECT_EQ(sound->volume, 0.8);
}

TEST_F(SoundTest, ABlipBelowOneHertzGlidesToOne) {
  gesture();
  // Only the end of the glide is raised, from 0.2 to 1.
  sound->blip(100, 0.2, 0.1, Wave::SINE, 0.1);
  EXPECT_EQ(fp.audio.tones.back().voice.toFreq, 1);
}

TEST_F(SoundTest, TheLevelUpChimeAndEventsWithoutACue) {
  gesture();
  core::events.emit<core::ev::PlayerLevelUp>();
  EXPECT_EQ(fp.audio.tones.size(), 2u);
  EXPECT_EQ(fp.audio.noises.size(), 1u);
  EXPECT_EQ(fp.audio.tones[0].voice.fromFreq, 392);
  EXPECT_EQ(fp.audio.tones[0].voice.toFreq, 1175);
  EXPECT_EQ(fp.audio.noises[0].voice.filterFreq, 3000);
  // Counted after the chime, so the four events below must add nothing to it. They have no cue,
  // and emitting them must be harmless.
  std::size_t before = voices();
  core::events.emit(core::ev::ShieldBulwark{});
  core::events.emit(core::ev::ShieldImpact{});
  core::events.emit(core::ev::XpGained{});
  core::events.emit(core::ev::DemolisherExploded{});
  EXPECT_EQ(voices(), before);
}

TEST_F(SoundTest, EveryCueOfTheTableSounds) {
  gesture();
  const char* events[] = {
      "weapon:fired",     "enemy:hit",       "enemy:died",        "xp:pickup",        "player:damaged",
      "player:dash",      "player:levelup",  "synergy:unlocked",  "player:died",      "boss:spawned",
      "mobs:fused",       "bomber:exploded", "rift:closed",       "floor:cleared",    "boss:enraged",
      "boss:impact",      "boss:prism",      "boss:citadel-open", "boss:anchors",     "word:letter",
      "power:adrenaline", "power:shockwave", "record:beaten",     "elite:spawned",    "horde:spawned",
      "player:healed",    "molotov:thrown",  "rage:started",      "rage:ended",       "mine:exploded",
      "boss:summoned",    "boss:split",      "zone:eliminated",   "power:bulletTime", "power:magnet",
      "power:ally",       "game:paused",     "molotov:ignited"};
  for (const char* e : events) {
    std::size_t before = voices();
    emitByName(e);
    // Some cues, such as "floor:cleared", have no immediate voice at all; without running the
    // timers they would look silent.
    fp.timers.advance(1000);
    EXPECT_GT(voices(), before) << e;
  }
}

TEST_F(SoundTest, EveryVoiceReachesTheOutputThroughTheVolumeThenTheEffectsMixGain) {
  gesture();
  // A reference, not a copy, so the checks after the later emit and the settings change read the
  // graph as it is by then.
  const auto& graph = fp.audio;
  const auto destination = graph.contexts.at(sound->ctx).destination;
  ASSERT_NE(sound->mix, 0);
  EXPECT_EQ(graph.nodes.at(sound->mix).gain, audio::EFFECTS_MIX_GAIN);
  EXPECT_EQ(graph.nodes.at(sound->master).gain, 0.5);  // the setting itself stays as stored
  using Edge = std::pair<platform::AudioNodeId, platform::AudioNodeId>;
  // The path must be master, then mix, then destination. The third check matters as much as the
  // first two: a direct edge from master to destination would let the voices reach the output a
  // second time, past the mix gain.
  const std::vector<Edge> edges = graph.connections;
  EXPECT_NE(std::find(edges.begin(), edges.end(), Edge{sound->master, sound->mix}), edges.end());
  EXPECT_NE(std::find(edges.begin(), edges.end(), Edge{sound->mix, destination}), edges.end());
  EXPECT_EQ(std::find(edges.begin(), edges.end(), Edge{sound->master, destination}), edges.end());
  core::events.emit<core::ev::WeaponFired>();
  ASSERT_EQ(graph.tones.size(), 1u);
  EXPECT_EQ(graph.tones[0].output, sound->master);
  // a new volume moves the master alone
  records::Settings(fp.storage, fp.window).update({.sfxVolume = 0.2});
  EXPECT_EQ(graph.nodes.at(sound->master).gain, 0.2);
  EXPECT_EQ(graph.nodes.at(sound->mix).gain, audio::EFFECTS_MIX_GAIN);
}

// A voice as the graph heard it: when it started ("now", or "+N ms" on a page timer), then
// what it was. Cues are compared as sorted lists of these, so a failure names the voice.
constexpr double NOW = -1;

// Keeps "now" apart from "+0 ms": a voice started within the emit and one started by a timer with
// no delay are different schedules, and a cue that swaps them must fail. The marker is negative,
// so no real delay can equal it.
std::string describe(double at, const std::string& what) {
  std::ostringstream out;
  if (at == NOW) out << "now ";
  else out << "+" << at << " ms ";
  out << what;
  return out.str();
}

// Names the wave for the failure text. With no default case, a compiler can warn when an
// enumerator is added; the fallback after the switch only serves values outside the enumeration.
const char* waveName(Wave w) {
  switch (w) {
    case Wave::SINE: return "sine";
    case Wave::SQUARE: return "square";
    case Wave::SAWTOOTH: return "sawtooth";
    case Wave::TRIANGLE: return "triangle";
  }
  return "?";
}

// Both the expected table and the recorded voices go through this function, so equal voices give
// equal text, for example "now blip 880->420 Hz 0.06 s square 0.16". The stream's default
// precision is six significant digits, so smaller differences do not show.
std::string blip(double from, double to, double duration, Wave wave, double volume, double at = NOW) {
  std::ostringstream out;
  out << "blip " << from << "->" << to << " Hz " << duration << " s " << waveName(wave) << " " << volume;
  return describe(at, out.str());
}

// The counterpart for noises, with the same rule that both sides of the comparison use it, as in
// "now noise 0.12 s 0.16 low-pass 900 Hz".
std::string noise(double duration, double volume, double filter, double at = NOW) {
  std::ostringstream out;
  out << "noise " << duration << " s " << volume << " low-pass " << filter << " Hz";
  return describe(at, out.str());
}

// Steady notes started `step` ms apart, the first on a timer with no delay.
std::vector<std::string> arpeggio(std::vector<double> freqs, double step, double duration, Wave wave, double volume) {
  // Each note keeps its pitch, so start and end are the same frequency. Three notes with a step of
  // 120 are expected at +0, +120 and +240 ms; the first is never "now".
  std::vector<std::string> out;
  for (std::size_t i = 0; i < freqs.size(); ++i)
    out.push_back(blip(freqs[i], freqs[i], duration, wave, volume, step * static_cast<double>(i)));
  return out;
}

// The first list is taken by value, so it can be extended and returned without changing the
// caller's.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(SoundTest, EveryCueSchedulesTheNotesOfTheTable) {
  constexpr Wave SINE = Wave::SINE, SQUARE = Wave::SQUARE, SAW = Wave::SAWTOOTH, TRI = Wave::TRIANGLE;
  // A fixed draw makes these pitches repeatable, so the table can hold exact numbers: with 0.5,
  // "xp:pickup" starts at 1250 Hz and "word:letter" at 800.
  fp.random.values = {0.5};  // the cosmetic draws of "xp" and "letter"
  gesture();
  struct Cue {
    const char* event;
    std::vector<std::string> voices;
  };
  // Voices within a row may stand in any order, since both lists are sorted before they are
  // compared. A last argument after the volume is the delay in milliseconds; without one the voice
  // must start within the emit.
  const Cue cues[] = {
      {"weapon:fired", {blip(880, 420, 0.06, SQUARE, 0.16)}},
      {"enemy:hit", {blip(620, 400, 0.05, TRI, 0.14)}},
      {"enemy:died", {noise(0.12, 0.16, 900)}},
      {"xp:pickup", {blip(1250, 1500, 0.05, SINE, 0.06)}},
      {"player:damaged", {blip(140, 55, 0.22, SAW, 0.28)}},
      {"player:dash", {noise(0.16, 0.12, 2600)}},
      {"player:levelup",
       {blip(392, 1175, 0.3, SINE, 0.25), blip(784, 1568, 0.22, TRI, 0.07), noise(0.05, 0.035, 3000)}},
      {"synergy:unlocked", join({noise(0.12, 0.08, 1800)}, arpeggio({523, 659, 784, 1046}, 72, 0.14, SINE, 0.2))},
      {"player:died", {blip(220, 40, 0.9, SAW, 0.3)}},
      {"boss:spawned", {blip(70, 45, 0.9, SAW, 0.34), noise(0.6, 0.18, 260), blip(55, 40, 1.1, SAW, 0.3, 500)}},
      {"mobs:fused", {blip(90, 55, 0.25, TRI, 0.26), noise(0.15, 0.12, 500)}},
      {"bomber:exploded", {noise(0.3, 0.3, 550)}},
      {"rift:closed", {blip(660, 990, 0.14, SINE, 0.22), blip(880, 1320, 0.16, SINE, 0.2, 100)}},
      {"floor:cleared", arpeggio({392, 523, 659}, 120, 0.22, SINE, 0.22)},
      {"boss:enraged", {blip(90, 180, 0.5, SAW, 0.32), noise(0.4, 0.16, 500)}},
      {"boss:impact", {noise(0.22, 0.2, 520), blip(160, 65, 0.28, SAW, 0.22)}},
      {"boss:prism", {blip(360, 1480, 0.32, SINE, 0.2), blip(880, 1760, 0.2, TRI, 0.16, 100)}},
      {"boss:citadel-open", {blip(180, 540, 0.34, TRI, 0.22), blip(680, 920, 0.18, SINE, 0.16, 120)}},
      {"boss:anchors", {blip(160, 300, 0.28, TRI, 0.2), blip(240, 480, 0.22, SINE, 0.16, 90)}},
      {"rhythm:combo", {blip(500, 900, 0.1, SINE, 0.16)}},  // combo 0
      {"word:letter", {blip(800, 1100, 0.08, SINE, 0.14)}},
      {"power:adrenaline", arpeggio({523, 659, 784, 1046, 1318}, 60, 0.16, SQUARE, 0.2)},
      {"power:shockwave", {noise(0.5, 0.28, 400), blip(160, 50, 0.4, SAW, 0.28)}},
      {"record:beaten", arpeggio({784, 988, 1175, 1568}, 90, 0.18, SINE, 0.22)},
      {"elite:spawned", {blip(110, 90, 0.35, SAW, 0.26), blip(110, 90, 0.35, SAW, 0.26, 260)}},
      {"horde:spawned",
       {blip(160, 120, 0.25, SAW, 0.24), blip(140, 100, 0.25, SAW, 0.24, 180), blip(120, 80, 0.35, SAW, 0.24, 360)}},
      {"player:healed", {blip(440, 660, 0.1, SINE, 0.2), blip(660, 880, 0.12, SINE, 0.2, 90)}},
      {"molotov:thrown", {noise(0.14, 0.1, 3200)}},
      {"rage:started", {blip(70, 160, 0.6, SAW, 0.3), noise(0.45, 0.18, 300), blip(90, 200, 0.5, SAW, 0.26, 350)}},
      {"rage:ended", {blip(600, 250, 0.45, SINE, 0.18)}},
      {"mine:exploded", {noise(0.25, 0.26, 650), blip(420, 90, 0.2, SAW, 0.2)}},
      {"boss:summoned", {blip(130, 200, 0.3, TRI, 0.24), blip(160, 240, 0.25, TRI, 0.2, 120)}},
      {"boss:split", {noise(0.35, 0.24, 800), blip(440, 220, 0.4, SAW, 0.22), blip(440, 880, 0.4, SAW, 0.22, 60)}},
      {"zone:eliminated", {blip(320, 45, 0.8, SAW, 0.3), noise(0.5, 0.22, 350)}},
      {"power:bulletTime", {blip(880, 110, 0.7, SINE, 0.24)}},
      {"power:magnet", {blip(200, 1400, 0.35, SINE, 0.2), blip(400, 1800, 0.25, SINE, 0.16, 120)}},
      {"power:ally", {blip(392, 392, 0.15, TRI, 0.22), blip(587, 587, 0.22, TRI, 0.22, 130)}},
      {"game:paused", {blip(440, 330, 0.1, SINE, 0.12)}},
      {"molotov:ignited", {noise(0.3, 0.2, 700)}},
  };
  for (const auto& c : cues) {
    fp.clock.nowMs += 1000;  // clear of every throttle
    // The recordings are emptied together with the two counters below being reset, since those
    // counters are positions in these lists.
    fp.audio.tones.clear();
    fp.audio.noises.clear();
    std::vector<std::string> heard;
    std::size_t tones = 0, noises = 0;
    // what sounded since the last look, stamped with when
    auto listen = [&](double at) {
      // The counters persist between looks, so each call picks up only the voices added since the
      // previous one and no voice is listed twice.
      for (; tones < fp.audio.tones.size(); ++tones) {
        const auto& v = fp.audio.tones[tones].voice;
        heard.push_back(blip(v.fromFreq, v.toFreq, v.duration, v.wave, v.volume, at));
      }
      for (; noises < fp.audio.noises.size(); ++noises) {
        const auto& v = fp.audio.noises[noises].voice;
        heard.push_back(noise(v.duration, v.volume, v.filterFreq, at));
      }
    };
    emitByName(c.event);
    // Must come before any timer runs, or voices with no delay would be stamped as immediate.
    listen(NOW);
    fp.timers.advance(0);
    listen(0);
    // Steps of one millisecond give each delayed voice its exact time; a single advance of 1000
    // would stamp them all alike. The longest delay in the table is 500 ms, so a voice that comes
    // too late, up to a second, is still caught as a mismatch.
    for (int ms = 1; ms <= 1000; ++ms) {
      fp.timers.advance(1);
      listen(ms);
    }
    std::vector<std::string> expected = c.voices;
    // Sorting is needed because a look lists tones before noises, whatever order they started in.
    // Repeated entries are kept, so a voice played twice by mistake still fails the comparison.
    std::sort(expected.begin(), expected.end());
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, expected) << c.event;
  }
}

}  // namespace
