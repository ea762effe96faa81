#include "player/ClassKind.hpp"

#include "core/KeyedRows.hpp"

namespace player {

namespace {
// The shield carries no sidearm.
constexpr std::array<std::string_view, 1> TANK_BLOCKED_UPGRADES = {"sidearm"};

constexpr std::array<ClassKind, CLASS_COUNT> ROWS = {{
    {.id = "bare",
     .name = "Bagarreur",
     .desc = "Coups de poing courts. Gagne de la défense quand il est encerclé.",
     .weapon = StartingWeapon::Fists,
     .playerClass = PlayerClass::Bare,
     .passive = ClassPassive::Brawler,
     .passiveId = "passive.brawler",
     .passiveIcon = "👊",
     .rig = ClassRig::Fists},
    {.id = "blade",
     .name = "Bûcheron",
     .desc = "Hache large au corps à corps. Un kill à la hache donne un bref élan.",
     .weapon = StartingWeapon::Axe,
     .playerClass = PlayerClass::Blade,
     .passive = ClassPassive::Lumberjack,
     .passiveId = "passive.lumberjack",
     .passiveIcon = "🪓",
     .rig = ClassRig::Axe},
    {.id = "gunner",
     .name = "Franc-tireur",
     .desc = "Pistolet fiable. Plus dangereux quand aucune menace n'est proche.",
     .weapon = StartingWeapon::Pistol,
     .playerClass = PlayerClass::Gunner,
     .passive = ClassPassive::Focus,
     .passiveId = "passive.focus",
     .passiveIcon = "🔫",
     .rig = ClassRig::Barrel},
    {.id = "engineer",
     .name = "Ingénieur",
     .desc = "Chaînes électriques. Les décharges multiples chargent brièvement la bobine.",
     .weapon = StartingWeapon::Tesla,
     .playerClass = PlayerClass::Engineer,
     .passive = ClassPassive::Tesla,
     .passiveId = "passive.tesla",
     .passiveIcon = "⚡",
     .offeredUntilTaken = "vortexMines",
     .classSynergy = "conductorVortex",
     .rig = ClassRig::Coils},
    {.id = "tank",
     .name = "Rempart",
     .desc = "Bouclier lourd. Sa charge traverse les hordes et protège s'il percute assez d'ennemis.",
     .weapon = StartingWeapon::Shield,
     .playerClass = PlayerClass::Tank,
     .passive = ClassPassive::Shield,
     .passiveId = "passive.shield",
     .passiveIcon = "🛡️",
     .shieldCharge = true,
     .blockedUpgrades = TANK_BLOCKED_UPGRADES,
     .classSynergy = "mobileBastion",
     .rig = ClassRig::Shield},
}};

static_assert(core::rowsInKeyOrder(ROWS, CLASS_COUNT, [](const ClassKind& row) { return row.playerClass; }),
              "a row per class, in the classes' order");

}  // namespace

const std::array<ClassKind, CLASS_COUNT> CLASS_DEFS = ROWS;

const ClassKind* findClassKind(std::string_view id) {
  for (const auto& c : CLASS_DEFS)
    if (id == c.id) return &c;
  return nullptr;
}

const ClassKind& findClass(std::string_view id) {
  const ClassKind* c = findClassKind(id);
  return c ? *c : CLASS_DEFS[0];
}

}  // namespace player
