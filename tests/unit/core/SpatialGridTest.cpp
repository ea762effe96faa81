// The grid must find exactly what a scan of the whole list finds: the separation's pushes and
// the bullets' first target, case by case, against brute-force references.
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "audio/RhythmClock.hpp"
#include "core/CombatTarget.hpp"
#include "core/RunRandom.hpp"
#include "core/SpatialGrid.hpp"
#include "enemies/Enemy.hpp"
#include "enemies/EnemyRules.hpp"
#include "support/FakePlatform.hpp"
#include "weapons/Projectile.hpp"
#include "weapons/TargetGrid.hpp"

namespace {

using enemies::Enemy;
using enemies::EnemyList;

// A small run-free generator, so that the layouts are the same on every machine.
struct Lcg {
  std::uint64_t s;
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) / 9007199254740992.0;
  }
};

struct Layout {
  const char* name;
  int count;
  double spread;  // half side of the square they stand in
  std::uint64_t seed;
  double bossShare;  // share of bosses, which push without being pushed
};

const Layout LAYOUTS[] = {
    {"empty", 0, 100, 1, 0},
    {"one", 1, 100, 2, 0},
    {"a tight crowd", 120, 60, 3, 0},
    {"a wide field", 300, 900, 4, 0},
    {"around the cell lines", 80, 40, 5, 0},
    {"with bosses", 150, 150, 6, 0.1},
    {"far from the origin", 60, 50, 7, 0},
};

EnemyList makeCrowd(const Layout& l, double ox = 0, double oy = 0) {
  Lcg rng{l.seed};
  EnemyList list;
  for (int i = 0; i < l.count; ++i) {
    enemies::EnemyOptions o;
    o.x = ox + (rng.next() * 2 - 1) * l.spread;
    o.y = oy + (rng.next() * 2 - 1) * l.spread;
    // some stand exactly on cell lines or on top of one another
    if (i % 7 == 0) o.x = std::round(o.x / 32) * 32;
    if (i % 11 == 0 && i > 0) o.y = list.back()->y, o.x = list.back()->x;
    o.radius = 6 + rng.next() * 20;
    auto e = std::make_shared<Enemy>(o);
    e->isBoss = rng.next() < l.bossShare;
    list.push_back(e);
  }
  return list;
}

// The pass as a plain map of cells, walked the same way.
void referenceSeparation(EnemyList& enemies) {
  const double cell = 32;
  auto index = [&](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
  std::unordered_map<std::int64_t, std::vector<Enemy*>> grid;
  for (const auto& e : enemies) grid[core::SpatialGrid::cellKey(index(e->x), index(e->y))].push_back(e.get());
  for (const auto& e : enemies) {
    const std::int64_t cx = index(e->x), cy = index(e->y);
    for (std::int64_t ox = -1; ox <= 1; ++ox)
      for (std::int64_t oy = -1; oy <= 1; ++oy) {
        auto it = grid.find(core::SpatialGrid::cellKey(cx + ox, cy + oy));
        if (it == grid.end()) continue;
        for (Enemy* other : it->second) {
          if (other == e.get()) continue;
          // the push as it stood before the squared test
          Enemy& me = *e;
          const double dx = me.x - other->x, dy = me.y - other->y;
          const double d = std::hypot(dx, dy);
          const double minDist = me.radius + other->radius;
          if (!(d > 0 && d < minDist)) continue;
          const double overlap = minDist - d, ux = dx / d, uy = dy / d;
          double mine = 0.5, theirs = 0.5;
          if (me.isBoss && !other->isBoss) mine = 0, theirs = 1;
          else if (other->isBoss && !me.isBoss) mine = 1, theirs = 0;
          me.x += ux * overlap * mine;
          me.y += uy * overlap * mine;
          other->x -= ux * overlap * theirs;
          other->y -= uy * overlap * theirs;
        }
      }
  }
}

class SpatialGridTest : public ::testing::Test {
 protected:
  SpatialGridTest() {
    core::setRunRandom([] { return 0.5; });
  }
  fakes::FakePlatform platform;
  audio::RhythmClock beat{platform.clock};
};

TEST_F(SpatialGridTest, SeparationMovesEveryEnemyExactlyAsTheScanOfItsCells) {
  for (const Layout& l : LAYOUTS) {
    const double ox = std::string(l.name) == "far from the origin" ? 1e7 : 0;
    EnemyList viaGrid = makeCrowd(l, ox, -ox);
    EnemyList viaScan = makeCrowd(l, ox, -ox);
    for (int pass = 0; pass < 3; ++pass) {
      enemies::resolveEnemySeparation(viaGrid);
      referenceSeparation(viaScan);
    }
    ASSERT_EQ(viaGrid.size(), viaScan.size());
    for (std::size_t i = 0; i < viaGrid.size(); ++i) {
      EXPECT_EQ(viaGrid[i]->x, viaScan[i]->x) << l.name << " #" << i;
      EXPECT_EQ(viaGrid[i]->y, viaScan[i]->y) << l.name << " #" << i;
    }
  }
}

struct Target : core::CombatTarget {
  Target(double px, double py, double r) {
    x = px;
    y = py;
    radius = r;
  }
  bool takeDamage(double, const core::DamageMeta*) override {
    ++hits;
    return false;
  }
  int hits = 0;
};

TEST_F(SpatialGridTest, BulletsStrikeTheSameFirstTargetAsTheWholeList) {
  struct Case {
    const char* name;
    int targets;
    double spread;
    std::uint64_t seed;
    double deadShare;
  };
  const Case cases[] = {
      {"no target", 0, 100, 11, 0},     {"sparse", 40, 800, 12, 0},           {"dense", 400, 200, 13, 0},
      {"half dead", 300, 250, 14, 0.5}, {"wide and narrow", 200, 400, 15, 0},
  };
  for (const Case& c : cases) {
    Lcg rng{c.seed};
    weapons::TargetList targets;
    for (int i = 0; i < c.targets; ++i) {
      const double x = (rng.next() * 2 - 1) * c.spread, y = (rng.next() * 2 - 1) * c.spread;
      // now and then a wide one, like a boss or a cache
      const double r = i % 17 == 0 ? 60 + rng.next() * 40 : 8 + rng.next() * 18;
      auto t = std::make_shared<Target>(x, y, r);
      t->dead = rng.next() < c.deadShare;
      targets.push_back(t);
    }
    weapons::TargetGrid grid;
    grid.fill(targets);
    for (int s = 0; s < 400; ++s) {
      weapons::ProjectileOptions o;
      o.x = (rng.next() * 2 - 1) * (c.spread + 50);
      o.y = (rng.next() * 2 - 1) * (c.spread + 50);
      weapons::Projectile viaList(o, beat), viaGrid(o, beat);
      auto a = viaList.checkHit(targets);
      // the struck target is not killed, so both bullets see the same list
      auto b = viaGrid.checkHit(grid);
      EXPECT_EQ(a, b) << c.name << " shot " << s;
      EXPECT_EQ(viaList.dead, viaGrid.dead) << c.name << " shot " << s;
    }
  }
}

TEST(SpatialGrid, KeepsTheOrderOfAddingWithinACellAndFindsNothingElsewhere) {
  core::SpatialGrid grid(10);
  grid.clear();
  const double points[][2] = {{5, 5}, {15, 5}, {9.99, 0}, {0, 0}, {-0.01, 5}, {5, 5}};
  for (int i = 0; i < 6; ++i) grid.add(i, points[i][0], points[i][1]);
  grid.build();
  auto cell = [&](std::int64_t cx, std::int64_t cy) {
    std::vector<int> out;
    grid.forEachInCell(cx, cy, [&](int i) { out.push_back(i); });
    return out;
  };
  EXPECT_EQ(cell(0, 0), (std::vector<int>{0, 2, 3, 5}));
  EXPECT_EQ(cell(1, 0), (std::vector<int>{1}));
  EXPECT_EQ(cell(-1, 0), (std::vector<int>{4}));
  EXPECT_TRUE(cell(3, 3).empty());
  // a refill forgets the last one
  grid.clear();
  grid.add(7, 35, 35);
  grid.build();
  EXPECT_TRUE(cell(0, 0).empty());
  EXPECT_EQ(cell(3, 3), (std::vector<int>{7}));
}

}  // namespace
