#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "audio/AudioManager.hpp"
#include "audio/Mix.hpp"
#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/Settings.hpp"
#include "support/FakePlatform.hpp"

namespace {

using platform::Wave;

// Emits an event of the cue table by its name, with an empty payload.
void emitByName(std::string_view name) {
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
  for (const auto& [n, fn] : EMITTERS)
    if (name == n) return fn();
  ADD_FAILURE() << "no emitter for " << name;
}

class SoundTest : public ::testing::Test {
 protected:
  SoundTest() {
    fp.clock.nowMs = 10000;
    sound = std::make_unique<audio::AudioManager>(fp.bundle);
  }
  void gesture() { fp.window.key("keydown", "KeyA", "a"); }
  std::size_t voices() const { return fp.audio.tones.size() + fp.audio.noises.size(); }

  fakes::FakePlatform fp;
  std::unique_ptr<audio::AudioManager> sound;
};

TEST_F(SoundTest, IsSilentUntilAKeyClickOrTouchOpensTheContext) {
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(fp.audio.contexts.size(), 0u);
  EXPECT_EQ(voices(), 0u);
  EXPECT_EQ(fp.audio.sessionType, "playback");
  for (const char* type : {"touchstart", "pointerdown"}) {
    platform::DomEvent e{.type = type};
    fp.window.fire(e);
  }
  ASSERT_EQ(fp.audio.contexts.size(), 1u);
  auto master = sound->master;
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

// Inside the desktop host the effects' graph is built while the page settles, not in the first
// gesture: that gesture finds it ready and builds nothing.
TEST_F(SoundTest, InsideTheDesktopHostTheGraphIsReadyBeforeTheFirstGesture) {
  sound.reset();
  fp.window.desktopHost = true;
  sound = std::make_unique<audio::AudioManager>(fp.bundle);
  EXPECT_EQ(fp.audio.contexts.size(), 0u);
  fp.timers.advance(1);
  ASSERT_EQ(fp.audio.contexts.size(), 1u);
  EXPECT_EQ(fp.audio.nodes.at(sound->master).gain, 0.5);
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
  const Case cases[] = {{"enemy:hit", 40},   {"enemy:died", 50},    {"xp:pickup", 50},     {"bomber:exploded", 60},
                        {"word:letter", 60}, {"mine:exploded", 80}, {"boss:impact", 120},  {"player:levelup", 300},
                        {"weapon:fired", 0}, {"player:damaged", 0}, {"zone:eliminated", 0}};
  for (const auto& c : cases) {
    fp.clock.nowMs += 1000;
    std::size_t first = voices();
    emitByName(c.event);
    std::size_t one = voices();
    EXPECT_GT(one, first) << c.event;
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
  fp.timers.advance(216);
  ASSERT_EQ(fp.audio.tones.size(), 4u);
  const double notes[] = {523, 659, 784, 1046};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fp.audio.tones[i].voice.fromFreq, notes[i]);
    EXPECT_EQ(fp.audio.tones[i].voice.toFreq, notes[i]);  // steady
  }
}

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
  platform::DomEvent typing{.type = "keydown", .code = "KeyM", .key = "m", .textEntry = true};
  fp.window.fire(typing);
  EXPECT_TRUE(sound->muted);  // typing an "m" into a field is no mute key
  fp.window.key("keydown", "KeyM", "m");
  EXPECT_FALSE(sound->muted);
}

TEST_F(SoundTest, DropsCuesWhileTheContextIsSuspendedUntilVisibilityResumesIt) {
  fp.audio.initialState = "suspended";
  fp.audio.resumeSucceeds = false;
  gesture();
  core::events.emit<core::ev::WeaponFired>();
  EXPECT_EQ(voices(), 0u);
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
  const Case cases[] = {{0.3, 0.3}, {-1, 0}, {2, 1}, {std::nan(""), 0}, {INFINITY, 0}, {0, 0}};
  for (const auto& c : cases) {
    sound->setVolume(c.in);
    EXPECT_EQ(sound->volume, c.out) << c.in;
    EXPECT_EQ(fp.audio.nodes.at(sound->master).gain, c.out) << c.in;
  }
  core::Settings::update({.sfxVolume = 0.8});
  EXPECT_EQ(sound->volume, 0.8);
}

TEST_F(SoundTest, ABlipBelowOneHertzGlidesToOne) {
  gesture();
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
    fp.timers.advance(1000);
    EXPECT_GT(voices(), before) << e;
  }
}

}  // namespace

TEST_F(SoundTest, EveryVoiceReachesTheOutputThroughTheVolumeThenTheEffectsMixGain) {
  gesture();
  const auto& graph = fp.audio;
  const auto destination = graph.contexts.at(sound->ctx).destination;
  ASSERT_NE(sound->mix, 0);
  EXPECT_EQ(graph.nodes.at(sound->mix).gain, audio::EFFECTS_MIX_GAIN);
  EXPECT_EQ(graph.nodes.at(sound->master).gain, 0.5);  // the setting itself stays as stored
  using Edge = std::pair<platform::AudioNodeId, platform::AudioNodeId>;
  const std::vector<Edge> edges = graph.connections;
  EXPECT_NE(std::find(edges.begin(), edges.end(), Edge{sound->master, sound->mix}), edges.end());
  EXPECT_NE(std::find(edges.begin(), edges.end(), Edge{sound->mix, destination}), edges.end());
  EXPECT_EQ(std::find(edges.begin(), edges.end(), Edge{sound->master, destination}), edges.end());
  core::events.emit<core::ev::WeaponFired>();
  ASSERT_EQ(graph.tones.size(), 1u);
  EXPECT_EQ(graph.tones[0].output, sound->master);
  // a new volume moves the master alone
  core::Settings::update({.sfxVolume = 0.2});
  EXPECT_EQ(graph.nodes.at(sound->master).gain, 0.2);
  EXPECT_EQ(graph.nodes.at(sound->mix).gain, audio::EFFECTS_MIX_GAIN);
}
