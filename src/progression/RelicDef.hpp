#pragma once
// A boss relic's row, and the parts of the game object its effect reaches.
#include <string>

#include "weapons/Weapon.hpp"

namespace player {
class PlayerController;
}

namespace progression {

// The parts of the game object a relic acts on.
struct RelicContext {
  player::PlayerController* player = nullptr;
  weapons::WeaponList* weapons = nullptr;
  bool* relicEmberCore = nullptr;
};

struct RelicDef {
  std::string id;
  std::string iconId;
  std::string nameKey, descKey;
  std::string icon;
  std::string name, desc;  // French defaults, or the translations in a displayed copy
  void (*apply)(RelicContext&) = nullptr;
};

}  // namespace progression
