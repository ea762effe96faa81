// Every class, with every weapon the arsenal has, plays the same minutes twice and must come
// out the same, draw for draw.
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"
#include "support/PageLoader.hpp"
#include "support/ReferenceFile.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/OrbitalWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace {

struct Played {
  std::string log;
  std::map<core::DamageSource, int> hitsBySource;
  bool vortexLaid = false;
};

Played playSeededRun(const std::string& cls, int seconds) {
  fakes::FakePlatform platform;
  uitest::loadMarkup(platform.dom, uitest::readSourceFile("index.html"));
  // A long fixed stream in place of the page's generator: the run is seeded by it.
  platform.random.values.clear();
  std::uint32_t s = 12345;
  for (int i = 0; i < 4096; ++i) {
    s = s * 1664525u + 1013904223u;
    platform.random.values.push_back((s >> 8) / 16777216.0);
  }
  platform.clock.nowMs = 5000;
  platform.canvas.keepFrames = 0;
  frame::GameManager game(platform.bundle, platform.dom.getElementById("game"));
  game.startRun(cls, "seed", "bulletTime");
  // the test is about the weapons, not about surviving
  probe::player(game).health.maxHp = probe::player(game).health.hp = 1e9;
  auto& p = probe::player(game);
  if (cls != "gunner") probe::weapons(game).push_back(std::make_shared<weapons::Pistol>(p));
  if (cls != "engineer") probe::weapons(game).push_back(std::make_shared<weapons::TeslaWeapon>(p));
  probe::weapons(game).push_back(std::make_shared<weapons::RicochetWeapon>(p));
  probe::weapons(game).push_back(std::make_shared<weapons::OrbitalWeapon>(p));
  probe::weapons(game).push_back(std::make_shared<weapons::MineWeapon>(p));
  auto vortex = std::make_shared<weapons::VortexMineWeapon>(p);
  probe::weapons(game).push_back(vortex);
  probe::weapons(game).push_back(std::make_shared<weapons::MolotovWeapon>(p, platform.random));

  Played out;
  core::events.on<core::ev::EnemyHit>([&](const core::ev::EnemyHit& e) { ++out.hitsBySource[e.source]; });
  std::ostringstream log;
  for (int f = 0; f < seconds * 60; ++f) {
    // four seconds on the move, then four standing so the crowd closes in over the mines
    const int phase = f % 480;
    if (phase == 0) {
      platform.window.key("keydown", "KeyD", "d");
      platform.window.key("keydown", f % 960 ? "KeyS" : "KeyW");
    }
    if (phase == 240) {
      platform.window.key("keyup", "KeyD");
      platform.window.key("keyup", "KeyS");
      platform.window.key("keyup", "KeyW");
    }
    // a dash (or the tank's charge) now and then
    if (f % 150 == 75) probe::input(game)->dashRequested = true;
    platform.timers.runFrame(1000.0 / 60);
    // a level-up waits for its card: take the first one offered
    if (probe::state(game) == frame::GameState::LevelUp)
      probe::pickUpgrade(game, probe::currentRun(game).levelUp.number(),
                         probe::currentRun(game).levelUp.cards().front());
    if (!probe::floor(game).deployed().vortexMines.empty()) out.vortexLaid = true;
    if (f % 600 == 0) {
      log << f << ':' << probe::floor(game).enemies().size() << ',' << probe::run(game).kills << ','
          << probe::run(game).eliteKills << ',' << std::round(p.x * 1000) << ',' << std::round(p.y * 1000) << ','
          << std::round(p.health.hp) << ',' << probe::xp(game).level << ';';
      for (const auto& e : probe::floor(game).enemies()) log << std::round(e->x) << ',' << std::round(e->y) << ' ';
      log << '\n';
    }
  }
  log << "kills " << probe::run(game).kills << " state " << frame::gameStateName(probe::state(game));
  out.log = log.str();
  return out;
}

TEST(SeededClassRun, EachClassReplaysIdenticallyWithItsWeaponAndTheArsenalFiring) {
  struct Case {
    const char* cls;
    core::DamageSource classSource;  // what the class's own weapon reports on its hits
  };
  using core::DamageSource;
  const Case cases[] = {{"bare", DamageSource::Melee},
                        {"blade", DamageSource::Melee},
                        {"gunner", DamageSource::Pistol},
                        {"engineer", DamageSource::Tesla},
                        {"tank", DamageSource::Shield}};
  std::map<DamageSource, int> overall;
  std::ostringstream record;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    // three minutes: long enough that the crowd reaches a mine whatever the floor's objective draws
    const Played a = playSeededRun(c.cls, 180);
    const Played b = playSeededRun(c.cls, 180);
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(a.hitsBySource, b.hitsBySource);
    record << c.cls << '\n' << a.log << '\n';
    for (const auto& [source, n] : a.hitsBySource) record << core::damageSourceName(source) << ' ' << n << '\n';
    EXPECT_GT(a.hitsBySource.count(c.classSource), 0u) << core::damageSourceName(c.classSource);
    EXPECT_TRUE(a.vortexLaid);
    EXPECT_EQ(a.log.find("kills 0 "), std::string::npos);
    for (const auto& [source, n] : a.hitsBySource) overall[source] += n;
  }
  // every damaging weapon struck in these runs (the mines blow only where the crowd reaches
  // them through the blades, in the tank's run behind its charges)
  for (DamageSource source : {DamageSource::Melee, DamageSource::Pistol, DamageSource::Shield, DamageSource::Tesla,
                              DamageSource::Blade, DamageSource::Explosive, DamageSource::Fire})
    EXPECT_GT(overall.count(source), 0u) << core::damageSourceName(source);
  EXPECT_TRUE(fakes::matchesReference("seeded-class-run.txt", record.str()));
}

}  // namespace
