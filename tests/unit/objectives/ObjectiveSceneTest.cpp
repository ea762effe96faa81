// What the objectives tell about themselves without being asked for their type: the gate, the
// boss beaten, and the developer scene each kind writes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunRandom.hpp"
#include "objectives/AscensionGate.hpp"
#include "objectives/BossObjective.hpp"
#include "objectives/EscortObjective.hpp"
#include "objectives/RiftObjective.hpp"
#include "objectives/ZoneObjective.hpp"
#include "support/BossTypeText.hpp"
#include "support/FakeFloorContext.hpp"
#include "support/FakePlatform.hpp"

namespace {

// Every field as text, records as "key.field".
class RecordingWriter final : public objectives::SceneWriter {
 public:
  void number(std::string_view key, double value) override { fields[std::string(key)] = std::to_string(value); }
  void flag(std::string_view key, bool value) override { fields[std::string(key)] = value ? "true" : "false"; }
  void text(std::string_view key, std::string_view value) override { fields[std::string(key)] = std::string(value); }
  void record(std::string_view key, std::initializer_list<std::pair<std::string_view, double>> values) override {
    for (const auto& [name, value] : values) fields[std::string(key) + "." + std::string(name)] = std::to_string(value);
  }
  std::map<std::string, std::string> fields;
};

std::map<std::string, std::string> sceneOf(const objectives::FloorObjective& o) {
  RecordingWriter w;
  o.describe(w);
  return w.fields;
}

class ObjectiveSceneTest : public ::testing::Test {
 protected:
  ~ObjectiveSceneTest() override { core::setRunRandom(); }
  // The run's draws take these numbers in turn, then `rest` for ever.
  static void script(std::vector<double> values, double rest = 0.5) {
    core::setRunRandom([values = std::move(values), rest, i = std::size_t(0)]() mutable {
      return i < values.size() ? values[i++] : rest;
    });
  }
  fakes::FakePlatform platform;  // the objectives read the clock and their texts
};

TEST_F(ObjectiveSceneTest, OnlyTheGateIsTheGate) {
  script({}, 0.3);
  fakes::FakeFloorContext floor(1);
  objectives::AscensionGate gate(floor, 1);
  objectives::RiftObjective rift(floor, 1);
  objectives::BossObjective boss(floor, 3);
  EXPECT_TRUE(gate.isGate());
  EXPECT_FALSE(rift.isGate());
  EXPECT_FALSE(boss.isGate());
  EXPECT_FALSE(gate.bossType());
  EXPECT_FALSE(rift.bossType());
}

TEST_F(ObjectiveSceneTest, TheBossObjectiveNamesItsBossOnceItHasCome) {
  fakes::FakeFloorContext floor(3);
  script({0.25});
  objectives::BossObjective boss(floor, 3);
  EXPECT_FALSE(boss.bossType());
  const auto waiting = sceneOf(boss);
  EXPECT_EQ(waiting.at("bossHere"), "false");
  EXPECT_EQ(waiting.at("delay"), std::to_string(80.0));
  EXPECT_FALSE(waiting.contains("bossHp"));
  boss.update(80);
  ASSERT_TRUE(boss.boss);
  EXPECT_EQ(boss.bossType(), boss.boss->bossType);
  const auto here = sceneOf(boss);
  EXPECT_EQ(here.at("bossHere"), "true");
  EXPECT_EQ(here.at("bossMaxHp"), std::to_string(boss.boss->maxHp));
  EXPECT_EQ(here.at("bossHp"), std::to_string(boss.bossHp()));
}

TEST_F(ObjectiveSceneTest, GateEscortAndZoneWriteWhatAPlayerSees) {
  script({}, 0.3);
  fakes::FakeFloorContext floor(1);
  objectives::AscensionGate gate(floor, 1);
  const auto g = sceneOf(gate);
  EXPECT_EQ(g.at("kind"), "ascension");
  EXPECT_EQ(g.at("gate.x"), std::to_string(gate.gate.x));
  EXPECT_EQ(g.at("gate.r"), std::to_string(gate.gate.radius));
  EXPECT_EQ(g.at("secured"), "false");
  EXPECT_EQ(g.at("timeRemaining"), std::to_string(20.0));

  objectives::EscortObjective escort(floor, 1);
  const auto e = sceneOf(escort);
  EXPECT_EQ(e.at("survivor.hp"), std::to_string(escort.escort.hp));
  EXPECT_EQ(e.at("waypoint.x"), std::to_string(escort.extraction().x));
  EXPECT_EQ(e.at("currentPoint"), std::to_string(0.0));

  objectives::ZoneObjective zone(floor, 1);
  zone.update(2);
  const auto z = sceneOf(zone);
  EXPECT_EQ(z.at("zone.r"), std::to_string(zone.radius()));
  EXPECT_EQ(z.at("timeLeft"), std::to_string(zone.duration - 2));

  objectives::RiftObjective rift(floor, 1);
  EXPECT_TRUE(sceneOf(rift).empty());
}

}  // namespace
