// Every damaging weapon takes the beat multiplier once per attack event: the number of calls
// moves the on-beat combo, so it is counted here on the beat, where each call raises it by one.
#include <functional>
#include <memory>

#include "WeaponTestSupport.hpp"
#include "audio/RhythmClock.hpp"
#include "core/RunRandom.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/OrbitalWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/Projectile.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace {

using weapontest::at;

// Plays tables of short weapon scenarios and counts a side effect of attacking: requests for the
// beat multiplier in one test, draws from the run's random source in the other. A case's `play`
// builds a weapon, steps it with a hand-picked dt and lets it act on the shared `player` and
// `deployed`; the loop below the table then compares the count with the case's figure. Counter and
// `deployed` start anew for each case, so the figures are not running totals, but `player` carries
// over.
class BeatMultiplierTest : public weapontest::WeaponTest {};

TEST_F(BeatMultiplierTest, CallsPerAttackEventAsEachWeaponCountsThem) {
  struct Case {
    const char* what;
    // The weapon is built inside the call and dies with it, so its timers and cooldowns never leak
    // into the next case.
    std::function<void(player::PlayerController&, weapons::Deployed&)> play;
    int calls;
  };
  // two targets side by side in reach of everything
  auto pair = [] { return weapons::TargetList{at(30, 0), at(30, 20)}; };
  const Case cases[] = {
      {"a swing of the axe, two targets struck",
       [&](auto& p, auto& s) {
         weapons::MeleeWeapon w(p, weapons::MeleeVariantId::Blade);
         w.update(0.016, pair(), s, beat);
       },
       1},
      {"a jab of the fists, two targets struck",
       [&](auto& p, auto& s) {
         weapons::MeleeWeapon w(p, weapons::MeleeVariantId::Fists);
         w.update(0.016, pair(), s, beat);
       },
       1},
      {"a shield strike",
       [&](auto& p, auto& s) {
         weapons::ShieldWeapon w(p);
         w.update(0.016, pair(), s, beat);
       },
       1},
      {"a Tesla chain of three links",
       [&](auto& p, auto& s) {
         weapons::TeslaWeapon w(p);
         // The list runs outward so that the chain has a next link to jump to; three hits still
         // share one multiplier.
         w.update(0.016, weapons::TargetList{at(50, 0), at(100, 0), at(150, 0)}, s, beat);
       },
       1},
      {"a saw: one per strike",
       [&](auto& p, auto& s) {
         weapons::RicochetWeapon w(p);
         // Kept in a local for the whole flight: a saw holds only a weak reference to its target,
         // and a list rebuilt per frame would leave it retargeting instead of striking.
         const auto targets = weapons::TargetList{at(50, 0), at(100, 0), at(150, 0)};
         // 120 frames make 2 s, enough for the wait before the throw and the three strikes it is
         // good for.
         for (int f = 0; f < 120; ++f) w.update(1.0 / 60, targets, s, beat);
       },
       3},
      {"orbital blades: one per contact",
       [&](auto& p, auto& s) {
         weapons::OrbitalWeapon w(p);
         // Two blades sit half a turn apart, at x = 72 and x = -72, and the 1 ms step barely turns
         // them, so each touches its own target.
         w.blades = 2;
         w.update(0.001, weapons::TargetList{at(72, 0), at(-72, 0)}, s, beat);
       },
       2},
      {"a mine blast reaching two targets",
       [&](auto& p, auto& s) {
         weapons::MineWeapon w(p);
         // Placed by hand with its arming already run out, so the first step sets it off; 0.016 s
         // is too short for the weapon to lay one itself.
         s.mines.push_back({0, 0, 0, std::nullopt, 0});
         w.update(0.016, pair(), s, beat);
       },
       1},
      {"a vortex field never",
       [&](auto& p, auto& s) {
         weapons::VortexMineWeapon w(p);
         s.vortexMines.push_back({0, 0, 0, 2.5, 0, 0});
         w.update(0.016, pair(), s, beat);
       },
       0},
      {"burn ticks, even over empty ground",
       [&](auto& p, auto& s) {
         weapons::MolotovWeapon w(p, platform.random);
         w.cooldown = 100;
         s.pools.push_back({500, 500, 3, 0});
         // Each 0.4 s step brings one tick, and the empty list shows that a tick asks for the
         // multiplier before anyone is found to burn.
         for (int f = 0; f < 3; ++f) w.update(0.4, {}, s, beat);
       },
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    onBeat();
    // Mines, pools or saws left by the previous case would otherwise act in this one.
    deployed = {};
    c.play(player, deployed);
    EXPECT_EQ(beatCalls(), c.calls);
  }
}

TEST_F(BeatMultiplierTest, RunRandomDrawsPerWeaponAction) {
  int draws = 0;
  // A constant 0.5 keeps the scenarios repeatable, while the counter sees each draw made from the
  // run's source.
  core::setRunRandom([&] {
    ++draws;
    return 0.5;
  });
  struct Case {
    const char* what;
    std::function<void(player::PlayerController&, weapons::Deployed&)> play;
    int draws;
  };
  auto three = [] { return weapons::TargetList{at(50, 0), at(100, 0), at(150, 0)}; };
  const Case cases[] = {
      {"a swing: none",
       [&](auto& p, auto& s) {
         weapons::MeleeWeapon(p, weapons::MeleeVariantId::Blade).update(0.016, three(), s, beat);
       },
       0},
      {"a shield strike: none", [&](auto& p, auto& s) { weapons::ShieldWeapon(p).update(0.016, three(), s, beat); }, 0},
      {"a Tesla chain: one per link, for its arc",
       [&](auto& p, auto& s) { weapons::TeslaWeapon(p).update(0.016, three(), s, beat); }, 3},
      {"a saw's throw and strikes: none",
       [&](auto& p, auto& s) {
         weapons::RicochetWeapon w(p);
         const auto targets = three();
         for (int f = 0; f < 120; ++f) w.update(1.0 / 60, targets, s, beat);
       },
       0},
      {"orbital contacts: none",
       [&](auto& p, auto& s) { weapons::OrbitalWeapon(p).update(0.016, weapons::TargetList{at(72, 0)}, s, beat); }, 0},
      {"laying and blowing a mine: none",
       [&](auto& p, auto& s) {
         weapons::MineWeapon w(p);
         // One step both lays the mine and ages it, 0.7 - 1 = -0.3, so it is armed by the time the
         // targets appear in the next.
         w.update(1, {}, s, beat);
         w.update(1, three(), s, beat);
       },
       0},
      {"laying a vortex mine: one, for its spin",
       [&](auto& p, auto& s) {
         weapons::VortexMineWeapon w(p);
         w.update(2.2, three(), s, beat);
       },
       1},
      {"a bottle: the pick, then u, then v; its pool's ticks none",
       [&](auto& p, auto& s) {
         weapons::MolotovWeapon w(p, platform.random);
         const auto targets = three();
         // The 3.5 s cooldown after a throw outlasts these 2 s, so a second bottle cannot add
         // three more draws.
         for (int f = 0; f < 120; ++f) w.update(1.0 / 60, targets, s, beat);
       },
       3},
      {"a pistol volley and its impact without a crit chance: none",
       [&](auto& p, auto& s) {
         weapons::Pistol w(p);
         const auto targets = three();
         w.update(0.016, targets, s, beat);
         // The pistol is updated once for a single volley; from here the shots are moved and
         // tested by hand for half a second.
         for (int f = 0; f < 30; ++f)
           for (auto& b : s.shots) {
             b->update(1.0 / 60);
             // A shot may die in its own update, and a dead one must not strike.
             if (!b->dead) b->checkHit(targets);
           }
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    draws = 0;
    deployed = {};
    c.play(player, deployed);
    EXPECT_EQ(draws, c.draws);
  }
}

}  // namespace
