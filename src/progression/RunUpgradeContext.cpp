/*
 * Carries out the upgrades' requests on the run's live objects, so a change is seen at once by
 * whoever shares them. Stat requests are handed to the player, while health, magnet radius and the
 * ember flag are written here directly. New weapons are built around the same player and join the
 * shared list. The mark methods answer true once per mark, which lets a caller give an effect a
 * single time. Without an XP system or a flag, the matching request does nothing.
 */
#include "progression/RunUpgradeContext.hpp"

#include <algorithm>

#include "player/PlayerController.hpp"
#include "progression/XPSystem.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/OrbitalWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace progression {

RunUpgradeContext::RunUpgradeContext(player::PlayerController& player, weapons::WeaponList& weapons, XPSystem* xp,
                                     platform::Random& cosmetic, bool* emberCore)
    : player_(player), weapons_(weapons), xp_(xp), cosmetic_(cosmetic), emberCore_(emberCore) {}

std::string_view RunUpgradeContext::classId() const { return player_.classId; }

double RunUpgradeContext::stat(Stat stat) const { return player_.stat(stat); }

double RunUpgradeContext::statCap(Stat stat) const { return player_.statCap(stat); }

void RunUpgradeContext::bumpStat(Stat stat, double factor) { player_.bumpStat(stat, factor); }

void RunUpgradeContext::addArmor(double amount) { player_.addArmor(amount); }

void RunUpgradeContext::addMaxHp(double amount) {
  auto& h = player_.health;
  // The maximum rises first so that the gain in health is not cut by the old one: 100 of 100 plus
  // 15 becomes 115 of 115, and 60 of 100 becomes 75 of 115.
  h.maxHp += amount;
  h.hp = std::min(h.hp + amount, h.maxHp);
}

void RunUpgradeContext::healFully() { player_.health.hp = player_.health.maxHp; }

player::PlayerTunables& RunUpgradeContext::playerTunables() { return player_; }

// Does not look at what is held: a second call with the same kind adds a second weapon. A new kind
// needs a case here, or w stays null and nothing is added. Appending keeps the indexes of the
// weapons already held.
void RunUpgradeContext::addWeapon(weapons::WeaponKind kind) {
  using weapons::WeaponKind;
  std::shared_ptr<weapons::Weapon> w;
  switch (kind) {
    case WeaponKind::Pistol: w = std::make_shared<weapons::Pistol>(player_); break;
    case WeaponKind::Melee: w = std::make_shared<weapons::MeleeWeapon>(player_); break;
    case WeaponKind::Shield: w = std::make_shared<weapons::ShieldWeapon>(player_); break;
    case WeaponKind::Tesla: w = std::make_shared<weapons::TeslaWeapon>(player_); break;
    case WeaponKind::Orbital: w = std::make_shared<weapons::OrbitalWeapon>(player_); break;
    case WeaponKind::Molotov: w = std::make_shared<weapons::MolotovWeapon>(player_, cosmetic_); break;
    case WeaponKind::Mines: w = std::make_shared<weapons::MineWeapon>(player_); break;
    case WeaponKind::Ricochet: w = std::make_shared<weapons::RicochetWeapon>(player_); break;
    case WeaponKind::VortexMines: w = std::make_shared<weapons::VortexMineWeapon>(player_); break;
  }
  if (w) weapons_.push_back(std::move(w));
}

bool RunUpgradeContext::markWeapon(std::size_t index, std::string_view mark) {
  if (index >= weapons_.size() || !weapons_[index]) return false;
  // The key is a weak pointer, so the marks do not keep a dropped weapon alive. The first mark of
  // a weapon creates its empty set here.
  auto& marks = weaponMarks_[weapons_[index]];
  if (marks.contains(mark)) return false;
  marks.emplace(mark);
  return true;
}

void RunUpgradeContext::scaleMagnetRadius(double factor) {
  if (xp_) xp_->magnetRadius *= factor;
}

void RunUpgradeContext::takeEmberCore() {
  if (emberCore_) *emberCore_ = true;
}

bool RunUpgradeContext::markRun(std::string_view mark) {
  if (runMarks_.contains(mark)) return false;
  runMarks_.emplace(mark);
  return true;
}

}  // namespace progression
