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
  std::string id;  // also the suffix of its card's style class
  std::string nameKey, descKey;
  std::string name, desc;  // French defaults, or the translations in a displayed copy
  std::string iconId;
  std::string icon;
  void (*apply)(RelicContext&) = nullptr;
};

}  // namespace progression
