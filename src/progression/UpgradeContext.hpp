#pragma once
// What the upgrades act on: the run's player, the game object's own weapon list (weapons
// added by a pick are the ones the frame updates), the experience system and the class.
#include <optional>
#include <set>
#include <string>

#include "platform/Random.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class PlayerController;
}

namespace progression {

class XPSystem;

struct UpgradeContext {
  player::PlayerController* player = nullptr;
  weapons::WeaponList* weapons = nullptr;
  XPSystem* xpSystem = nullptr;
  std::string classId;
  // Markers of the one-time player effects of the synergies; made at the first test.
  std::optional<std::set<std::string>> synergyEffects;
  // The platform's generator, for what a weapon draws for show only.
  platform::Random* cosmetic = nullptr;
};

}  // namespace progression
