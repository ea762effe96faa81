#pragma once
// The game object's plain state of the current run and of its current floor. A run start
// replaces the whole run record and a floor build the whole floor record, so nothing of the
// last run or floor can linger.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/BossType.hpp"
#include "core/Math.hpp"
#include "enemies/EnemyRules.hpp"
#include "objectives/CampingPressure.hpp"
#include "objectives/FloorRule.hpp"
#include "progression/Relics.hpp"
#include "records/Contracts.hpp"
#include "records/Leaderboard.hpp"

namespace frame {

struct RunState {
  // Which run this is since the page opened (from 1): the one-shot timers and choice callbacks
  // of a run check it, so nothing of an abandoned run can act on the next one.
  int number = 0;
  std::string playerName;
  std::string equippedPowerId;
  int floor = 0;
  double totalTime = 0;
  int kills = 0, eliteKills = 0, bossKills = 0;
  std::optional<records::DisplayedContract> contract;
  bool contractRewarded = false;
  bool relicEmberCore = false;
  // The relics taken, as they were shown, in pick order.
  std::vector<progression::RelicDef> relics;
  bool floorRecordToasted = false;
  records::Bests bestsAtStart;
  double liveRankTimer = 0;
  double lastLiveRank = INFINITY;
  double thumpCooldown = 0;
  double buffHudTimer = 0;
  double fusionTimer = enemies::FUSION_INTERVAL;
  // the power charges: Adrenaline fills with kills, the second power with time unhurt
  int powerAKills = 0;
  double powerEHitless = 0;
  bool powerEActive = false;
  double powerETimer = 0;
  // The rule that the risk choice forces on the next floor.
  std::optional<objectives::FloorRule> pendingFloorModifier;
  // Levels reached while no card could be offered (the scavenge route's experience comes
  // during the floor clear): each is offered at a later running frame.
  int heldLevelUps = 0;
};

struct FloorState {
  double runTime = 0;  // the floor clock
  int powerAUsesThisFloor = 0, powerEUsesThisFloor = 0;
  int powerAKillsNeeded = 20;
  double powerEHitlessNeeded = 12;
  std::optional<objectives::FloorRule> floorModifier;
  // The type of the boss beaten on this floor, for the relic offer.
  std::optional<core::BossType> defeatedBossType;
  bool riskChoiceOpen = false;
  bool relicChoiceOpen = false;
  double floorSpeedMult = 1;
  bool fogActive = false;
  // Camping pressure: the stillness gauge, its tier and the pressure hordes' timer.
  objectives::CampingPressure camping;
};

}  // namespace frame
