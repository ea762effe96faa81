#pragma once
// What an upgrade, synergy or relic row may ask of the run it is built in, as operations: the
// class, the player's capped stats and hit points, the player's class and relic tunables, the
// held weapons' tunables by kind, a new weapon, the collect radius, the ember core and the
// one-time marks of the synergies. The run implements it (RunUpgradeContext); a row never
// reaches the player or the weapon list itself.
#include <cstddef>
#include <string_view>

#include "player/ClassKind.hpp"
#include "player/PlayerTunables.hpp"
#include "weapons/Tunables.hpp"

namespace progression {

using player::Stat;

class UpgradeContext {
 public:
  virtual ~UpgradeContext() = default;

  // ---- the class ----
  virtual std::string_view classId() const = 0;
  // The class's row; none for an id that no class has.
  const player::ClassKind* classKind() const { return player::findClassKind(classId()); }

  // ---- the player ----
  virtual double stat(Stat stat) const = 0;
  virtual double statCap(Stat stat) const = 0;
  // Damage, fire rate or move speed times factor, held at its cap.
  virtual void bumpStat(Stat stat, double factor) = 0;
  // Armour adds up, held at its cap.
  virtual void addArmor(double amount) = 0;
  // Maximum and current hit points up by amount, the current ones held at the new maximum.
  virtual void addMaxHp(double amount) = 0;
  virtual void healFully() = 0;
  virtual player::PlayerTunables& playerTunables() = 0;

  // ---- the weapons, in the list's order ----
  virtual std::size_t weaponCount() const = 0;
  virtual weapons::Tunables& weapon(std::size_t index) = 0;
  virtual const weapons::Tunables& weapon(std::size_t index) const = 0;
  // A new weapon of that kind at the end of the list, built on the player.
  virtual void addWeapon(weapons::WeaponKind kind) = 0;
  // True the first time the mark is set on that weapon, false after.
  virtual bool markWeapon(std::size_t index, std::string_view mark) = 0;

  // The first held weapon's tunables of kind K, or none.
  template <weapons::WeaponKind K>
  weapons::TunablesOf<K>* held() {
    for (std::size_t i = 0; i < weaponCount(); ++i)
      if (auto* t = weapons::tunablesAs<K>(weapon(i))) return t;
    return nullptr;
  }
  template <weapons::WeaponKind K>
  const weapons::TunablesOf<K>* held() const {
    for (std::size_t i = 0; i < weaponCount(); ++i)
      if (const auto* t = weapons::tunablesAs<K>(weapon(i))) return t;
    return nullptr;
  }
  bool holds(weapons::WeaponKind kind) const {
    for (std::size_t i = 0; i < weaponCount(); ++i)
      if (weapon(i).weaponKind == kind) return true;
    return false;
  }
  // f on the tunables of every held weapon of kind K, in list order.
  template <weapons::WeaponKind K, class F>
  void eachHeld(F&& f) {
    for (std::size_t i = 0; i < weaponCount(); ++i)
      if (auto* t = weapons::tunablesAs<K>(weapon(i))) f(*t);
  }

  // ---- the rest of the run ----
  // The experience crystals' collect radius times factor.
  virtual void scaleMagnetRadius(double factor) = 0;
  // The ember core's burst at every kill from now on.
  virtual void takeEmberCore() = 0;
  // True the first time the run's one-time mark is set, false after.
  virtual bool markRun(std::string_view mark) = 0;
};

}  // namespace progression
