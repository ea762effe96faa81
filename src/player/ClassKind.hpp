#pragma once
// The five classes as type objects: each row gives the starting weapon, the passive, the dash
// or shield charge, what the level-up does for the class and the rig drawn around the body.
// Code that behaves by class reads these fields; nothing else compares class ids.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace player {

// The five classes by name, in the order of CLASS_DEFS. The id text is for what asks for text:
// the page's start hook, the menu's cards and portraits, the stored unlocks, the translation keys.
enum class PlayerClass : std::uint8_t { Bare, Blade, Gunner, Engineer, Tank };
inline constexpr std::size_t CLASS_COUNT = 5;

// The weapon a class starts with, as a kind: weapons/StartingWeapon.hpp builds it.
enum class StartingWeapon { Fists, Axe, Pistol, Tesla, Shield };

// The class's own passive; its timers and flags live in the player's ClassPassives.
enum class ClassPassive { None, Brawler, Lumberjack, Focus, Tesla, Shield };

// What is drawn around the body (the shield over it).
enum class ClassRig { None, Fists, Axe, Barrel, Coils, Shield };

struct ClassKind {
  const char* id;
  const char* name;  // French default texts; the menu reads class.<id>.name and .desc
  const char* desc;
  StartingWeapon weapon;
  PlayerClass playerClass;

  ClassPassive passive = ClassPassive::None;
  // The passive's buff line: picture id and symbol.
  const char* passiveId = nullptr;
  const char* passiveIcon = nullptr;
  // The shield charge replaces the dash: free, no cooldown, a HUD that never cools.
  bool shieldCharge = false;
  // Level-up rows this class is never offered.
  std::span<const std::string_view> blockedUpgrades = {};
  // Offered at every level-up until first taken.
  const char* offeredUntilTaken = nullptr;
  // The class synergy only this class can hold.
  const char* classSynergy = nullptr;
  ClassRig rig = ClassRig::None;
};

// The menu's row type; the same rows.
using ClassDef = ClassKind;

// In the order of the menu's class cards; the first row is the fallback.
extern const std::array<ClassKind, CLASS_COUNT> CLASS_DEFS;

// The row with that id, else the first ("bare").
const ClassKind& findClass(std::string_view id);
// The row with that id, else none: an unknown class has no passive, rig or class rules.
const ClassKind* findClassKind(std::string_view id);

}  // namespace player
