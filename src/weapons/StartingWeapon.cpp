#include "weapons/StartingWeapon.hpp"

#include "weapons/MeleeWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"

namespace weapons {

std::shared_ptr<Weapon> makeStartingWeapon(player::StartingWeapon kind, player::Wielder& wielder) {
  switch (kind) {
    case player::StartingWeapon::Fists: return std::make_shared<MeleeWeapon>(wielder, MeleeVariantId::Fists);
    case player::StartingWeapon::Axe: return std::make_shared<MeleeWeapon>(wielder, MeleeVariantId::Blade);
    case player::StartingWeapon::Pistol: return std::make_shared<Pistol>(wielder);
    case player::StartingWeapon::Tesla: return std::make_shared<TeslaWeapon>(wielder);
    case player::StartingWeapon::Shield: return std::make_shared<ShieldWeapon>(wielder);
  }
  return nullptr;
}

}  // namespace weapons
