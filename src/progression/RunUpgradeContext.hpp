#pragma once
// The run's upgrade context: the operations of UpgradeContext over the run's player, its weapon
// list (the one the frame updates), its experience system and its ember-core flag.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/Random.hpp"
#include "progression/UpgradeContext.hpp"
#include "weapons/Weapon.hpp"

namespace player {
class PlayerController;
}

namespace progression {

class XPSystem;

class RunUpgradeContext final : public UpgradeContext {
 public:
  // Keeps what it is given for the run; all of it outlives the context. The cosmetic
  // generator is for what a new weapon draws for show only.
  RunUpgradeContext(player::PlayerController& player, weapons::WeaponList& weapons, XPSystem* xp,
                    platform::Random& cosmetic, bool* emberCore = nullptr);

  std::string_view classId() const override;
  double stat(Stat stat) const override;
  double statCap(Stat stat) const override;
  void bumpStat(Stat stat, double factor) override;
  void addArmor(double amount) override;
  void addMaxHp(double amount) override;
  void healFully() override;
  player::PlayerTunables& playerTunables() override;

  std::size_t weaponCount() const override { return weapons_.size(); }
  weapons::Tunables& weapon(std::size_t index) override { return weapons_[index]->tunables(); }
  const weapons::Tunables& weapon(std::size_t index) const override { return weapons_[index]->tunables(); }
  void addWeapon(weapons::WeaponKind kind) override;
  bool markWeapon(std::size_t index, std::string_view mark) override;

  void scaleMagnetRadius(double factor) override;
  void takeEmberCore() override;
  bool markRun(std::string_view mark) override;

 private:
  player::PlayerController& player_;
  weapons::WeaponList& weapons_;
  XPSystem* xp_;
  platform::Random& cosmetic_;
  bool* emberCore_;
  std::set<std::string, std::less<>> runMarks_;
  // By identity: owner comparison, so a weapon dropped and another built at its address never
  // shares its marks.
  std::map<std::weak_ptr<const weapons::Weapon>, std::set<std::string, std::less<>>, std::owner_less<>> weaponMarks_;
};

}  // namespace progression
