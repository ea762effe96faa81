#pragma once
// The five classes: each gives its starting weapon; its passive, dash and look live on the
// player, keyed by the class id.
#include <array>
#include <string_view>

#include "weapons/Weapon.hpp"

namespace player {

class PlayerController;

// What a class equips at run start.
struct ClassLoadout {
  PlayerController& player;
  weapons::WeaponList& weapons;
};

struct ClassDef {
  const char* id;
  const char* name;  // French default texts; the menu reads class.<id>.name and .desc
  const char* desc;
  void (*apply)(ClassLoadout& loadout);
};

// In the order of the menu's class cards; the first row is the fallback.
extern const std::array<ClassDef, 5> CLASS_DEFS;

// The row with that id, else the first ("bare").
const ClassDef& findClass(std::string_view id);

}  // namespace player
