#pragma once
// An upgrade context without a player, a weapon or a page: plain stats with their caps, hit
// points, the player's tunables and a list of weapon tunables, so that the upgrade, synergy and
// relic rows are tested on what they ask.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "player/PlayerController.hpp"
#include "progression/UpgradeContext.hpp"

namespace fakes {

class FakeUpgradeContext final : public progression::UpgradeContext {
 public:
  explicit FakeUpgradeContext(std::string classIdIn = "bare") : cls(std::move(classIdIn)) {}

  std::string_view classId() const override { return cls; }

  double stat(progression::Stat s) const override { return slotOf(stats, s); }
  double statCap(progression::Stat s) const override {
    switch (s) {
      case progression::Stat::Damage: return caps.damage;
      case progression::Stat::FireRate: return caps.fireRate;
      case progression::Stat::MoveSpeed: return caps.moveSpeed;
      case progression::Stat::Armor: return caps.armor;
    }
    return 0;
  }
  void bumpStat(progression::Stat s, double factor) override {
    if (s == progression::Stat::Armor) return;
    double& v = slotOf(stats, s);
    v = std::min(v * factor, statCap(s));
  }
  void addArmor(double amount) override { stats.armor = std::min(stats.armor + amount, caps.armor); }
  void addMaxHp(double amount) override {
    maxHp += amount;
    hp = std::min(hp + amount, maxHp);
  }
  void healFully() override { hp = maxHp; }
  player::PlayerTunables& playerTunables() override { return tunables; }

  std::size_t weaponCount() const override { return heldWeapons.size(); }
  weapons::Tunables& weapon(std::size_t i) override { return *heldWeapons[i]; }
  const weapons::Tunables& weapon(std::size_t i) const override { return *heldWeapons[i]; }
  void addWeapon(weapons::WeaponKind kind) override {
    give(kind);
    added.push_back(kind);
  }
  bool markWeapon(std::size_t i, std::string_view mark) override {
    if (weaponMarks.size() < heldWeapons.size()) weaponMarks.resize(heldWeapons.size());
    return weaponMarks[i].emplace(mark).second;
  }

  void scaleMagnetRadius(double factor) override { magnetFactor *= factor; }
  void takeEmberCore() override { emberCore = true; }
  bool markRun(std::string_view mark) override { return runMarks.emplace(mark).second; }

  // A held weapon of that kind with its default tunables (the melee ones of the axe).
  template <weapons::WeaponKind K>
  weapons::TunablesOf<K>& give() {
    auto t = std::make_shared<weapons::TunablesOf<K>>();
    if constexpr (K == weapons::WeaponKind::Melee) {
      t->variant = weapons::MeleeVariantId::Blade;
      t->damage = 20;
      t->swingRate = 1.3;
      t->range = 95;
      t->maxRange = 150;
      t->arc = 2.4;
      t->knockback = 34;
    }
    if constexpr (K == weapons::WeaponKind::Pistol) t->projectileSpeed = 520;
    heldWeapons.push_back(t);
    return *t;
  }
  void give(weapons::WeaponKind kind) {
    using weapons::WeaponKind;
    switch (kind) {
      case WeaponKind::Pistol: give<WeaponKind::Pistol>(); break;
      case WeaponKind::Melee: give<WeaponKind::Melee>(); break;
      case WeaponKind::Shield: give<WeaponKind::Shield>(); break;
      case WeaponKind::Tesla: give<WeaponKind::Tesla>(); break;
      case WeaponKind::Orbital: give<WeaponKind::Orbital>(); break;
      case WeaponKind::Molotov: give<WeaponKind::Molotov>(); break;
      case WeaponKind::Mines: give<WeaponKind::Mines>(); break;
      case WeaponKind::Ricochet: give<WeaponKind::Ricochet>(); break;
      case WeaponKind::VortexMines: give<WeaponKind::VortexMines>(); break;
    }
  }

  std::string cls;
  player::PlayerStats stats;
  player::StatCaps caps;
  double maxHp = 100, hp = 100;
  player::PlayerTunables tunables;
  std::vector<std::shared_ptr<weapons::Tunables>> heldWeapons;
  std::vector<std::set<std::string, std::less<>>> weaponMarks;
  std::vector<weapons::WeaponKind> added;  // by addWeapon, in order
  double magnetFactor = 1;
  bool emberCore = false;
  std::set<std::string, std::less<>> runMarks;

 private:
  template <class Stats>
  static auto slotOf(Stats& stats, progression::Stat s) -> decltype((stats.damage)) {
    switch (s) {
      case progression::Stat::Damage: return stats.damage;
      case progression::Stat::FireRate: return stats.fireRate;
      case progression::Stat::MoveSpeed: return stats.moveSpeed;
      case progression::Stat::Armor: return stats.armor;
    }
    return stats.damage;
  }
};

}  // namespace fakes
