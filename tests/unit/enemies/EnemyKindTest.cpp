#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "enemies/Bestiary.hpp"
#include "enemies/EnemyKind.hpp"

namespace {

using enemies::EnemyKind;

TEST(EnemyKind, EachKindKeepsItsTextId) {
  struct Case {
    EnemyKind kind;
    const char* id;
  };
  const Case cases[] = {{EnemyKind::Chaser, "chaser"},         {EnemyKind::Spitter, "spitter"},
                        {EnemyKind::Bomber, "bomber"},         {EnemyKind::Relay, "relay"},
                        {EnemyKind::Guardian, "guardian"},     {EnemyKind::Summoner, "summoner"},
                        {EnemyKind::Seeder, "seeder"},         {EnemyKind::Sniper, "sniper"},
                        {EnemyKind::Demolisher, "demolisher"}, {EnemyKind::Anchor, "anchor"}};
  static_assert(std::size(cases) == enemies::ENEMY_KIND_COUNT);
  for (const auto& c : cases) {
    EXPECT_EQ(enemies::kindId(c.kind), c.id);
    std::ostringstream out;
    out << c.kind;
    EXPECT_EQ(out.str(), c.id);
  }
}

TEST(EnemyKind, BestiaryRowsCarryTheKindTheirBehaviourNeeds) {
  struct Case {
    const char* id;
    EnemyKind kind;
  };
  const Case cases[] = {
      {"walker", EnemyKind::Chaser},        {"sprinter", EnemyKind::Chaser},       {"bomber", EnemyKind::Bomber},
      {"spitter", EnemyKind::Spitter},      {"relay", EnemyKind::Relay},           {"seeder", EnemyKind::Seeder},
      {"sniper", EnemyKind::Sniper},        {"demolisher", EnemyKind::Demolisher}, {"brute", EnemyKind::Chaser},
      {"spitterElite", EnemyKind::Spitter}, {"guardian", EnemyKind::Guardian},     {"summoner", EnemyKind::Summoner}};
  for (const auto& c : cases) {
    const enemies::EnemyDef* def = enemies::findEnemyDef(c.id);
    ASSERT_NE(def, nullptr) << c.id;
    EXPECT_EQ(def->kind, c.kind) << c.id;
  }
}

}  // namespace
