#pragma once
// The close-range weapons of two classes: the lumberjack's wide, slow axe ("blade") and the
// brawler's short, quick fists ("fists"). A swing aims at the nearest target in reach and
// strikes everything in the axe's arc or the fists' jab corridor.
#include <string>

#include "weapons/Weapon.hpp"

namespace player {
class Wielder;
}

namespace weapons {

struct MeleeVariant {
  MeleeVariantId id;
  double damage;
  double swingRate;  // swings per second before the player's fire rate
  double range;      // px, added to each target's radius
  double maxRange;   // the most that upgrades may give
  double arc;        // rad; the fists' takes no part in their hit test
  double knockback;  // px
  const char* color;
};

inline constexpr MeleeVariant MELEE_VARIANTS[] = {
    {MeleeVariantId::Blade, 20, 1.3, 95, 150, 2.4, 34, "#c9d6e2"},
    {MeleeVariantId::Fists, 6, 2.6, 52, 90, 0.9, 22, "#e8c39e"},
};
// The widest arc that upgrades may give.
inline constexpr double MELEE_MAX_ARC = 3.2;

const MeleeVariant& meleeVariant(MeleeVariantId id);

class MeleeWeapon : public WeaponOf<MeleeTunables> {
 public:
  MeleeWeapon(player::Wielder& player, MeleeVariantId variant = MeleeVariantId::Blade);

  void update(double dt, const TargetList& targets, Deployed& deployed, audio::RhythmClock& beat) override;
  void draw(platform::Canvas2D& ctx, const Deployed& deployed) override;

  double currentDamage() const;
  double currentInterval() const;
  bool isFists() const { return variant == MeleeVariantId::Fists; }

  std::string color;
  double cooldown = 0;
  double swingTimer = 0;
  double swingDuration = 0.16;
  double swingAngle = 0;
  int swingSide = 1;  // flipped before every swing

 private:
  void drawAxe(platform::Canvas2D& ctx, double k) const;
  void drawFists(platform::Canvas2D& ctx, double k) const;
  player::Wielder& player_;
};

}  // namespace weapons
