#pragma once
// The weapon a class starts a run with, built from the kind its row names.
#include <memory>

#include "player/ClassKind.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

// Keeps the wielder for the whole run; the player outlives its weapons.
std::shared_ptr<Weapon> makeStartingWeapon(player::StartingWeapon kind, player::Wielder& wielder);

}  // namespace weapons
