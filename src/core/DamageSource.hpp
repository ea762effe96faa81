#pragma once
// Where a hit on an enemy comes from: the weapon family that dealt it, or none.
#include <cstdint>
#include <string_view>

namespace core {

enum class DamageSource : std::uint8_t { Generic, Pistol, Melee, Blade, Tesla, Shield, Fire, Explosive };

inline constexpr DamageSource DAMAGE_SOURCES[] = {
    DamageSource::Generic, DamageSource::Pistol, DamageSource::Melee, DamageSource::Blade,
    DamageSource::Tesla,   DamageSource::Shield, DamageSource::Fire,  DamageSource::Explosive,
};

// Its name in logs and test messages: "generic", "pistol", ...
constexpr std::string_view damageSourceName(DamageSource source) {
  switch (source) {
    case DamageSource::Pistol: return "pistol";
    case DamageSource::Melee: return "melee";
    case DamageSource::Blade: return "blade";
    case DamageSource::Tesla: return "tesla";
    case DamageSource::Shield: return "shield";
    case DamageSource::Fire: return "fire";
    case DamageSource::Explosive: return "explosive";
    case DamageSource::Generic: break;
  }
  return "generic";
}

}  // namespace core
