// The 35 upgrades. Each effect asks the context: a stat, hit points, a new weapon, or a held
// weapon's or the player's tunables changed in place; every row that improves a held weapon
// requires it.
#include "progression/UpgradePool.hpp"

#include <algorithm>

#include "weapons/MeleeWeapon.hpp"

namespace progression {

namespace {

using weapons::WeaponKind;

bool atCap(const UpgradeContext& c, Stat stat) { return statAtCap(c.stat(stat), c.statCap(stat)); }

bool meleeAtReachCap(const UpgradeContext& c) {
  const auto* m = c.held<WeaponKind::Melee>();
  return m && m->range >= m->maxRange - 0.5 && m->arc >= weapons::MELEE_MAX_ARC - 0.01;
}
bool holdsBladeMelee(const UpgradeContext& c) {
  const auto* m = c.held<WeaponKind::Melee>();
  return m && m->variant == weapons::MeleeVariantId::Blade;
}
bool holdsMelee(const UpgradeContext& c) { return c.holds(WeaponKind::Melee); }
bool holdsPistol(const UpgradeContext& c) { return c.holds(WeaponKind::Pistol); }
bool holdsOrbital(const UpgradeContext& c) { return c.holds(WeaponKind::Orbital); }
bool holdsMolotov(const UpgradeContext& c) { return c.holds(WeaponKind::Molotov); }
bool holdsMines(const UpgradeContext& c) { return c.holds(WeaponKind::Mines); }
bool holdsSaw(const UpgradeContext& c) { return c.holds(WeaponKind::Ricochet); }
bool holdsTesla(const UpgradeContext& c) { return c.holds(WeaponKind::Tesla); }
bool holdsVortexMines(const UpgradeContext& c) { return c.holds(WeaponKind::VortexMines); }

using player::PlayerClass;

bool classIs(const UpgradeContext& c, PlayerClass playerClass) {
  const player::ClassKind* kind = c.classKind();
  return kind && kind->playerClass == playerClass;
}

player::PlayerTunables& tunables(UpgradeContext& c) { return c.playerTunables(); }

}  // namespace

bool statAtCap(double value, double cap) { return value >= cap - 1e-6; }

// clang-format off
const std::array<UpgradeDef, UPGRADE_COUNT> UPGRADE_POOL = {{
    {.id = "damage", .name = "Balles perforantes", .desc = "Dégâts +20 %", .icon = "💥", .tags = {"brutal"},
     .apply = [](UpgradeContext& c) { c.bumpStat(Stat::Damage, 1.2); }},
    {.id = "fireRate", .name = "Gâchette nerveuse", .desc = "Cadence de tir +15 % (plafond ×2,5)", .icon = "🔫",
     .tags = {"tactique"},
     .requiresFn = [](const UpgradeContext& c) { return !atCap(c, Stat::FireRate); },
     .isMaxed = [](const UpgradeContext& c) { return atCap(c, Stat::FireRate); },
     .apply = [](UpgradeContext& c) { c.bumpStat(Stat::FireRate, 1.15); }},
    {.id = "moveSpeed", .name = "Semelles renforcées", .desc = "Vitesse de déplacement +10 % (plafond ×1,5)",
     .icon = "👟", .tags = {"survie"},
     .requiresFn = [](const UpgradeContext& c) { return !atCap(c, Stat::MoveSpeed); },
     .isMaxed = [](const UpgradeContext& c) { return atCap(c, Stat::MoveSpeed); },
     .apply = [](UpgradeContext& c) { c.bumpStat(Stat::MoveSpeed, 1.1); }},
    {.id = "projectileCount", .name = "Canon jumelé", .desc = "+1 projectile par tir", .icon = "🔱",
     .tags = {"tactique"}, .maxStacks = 3,
     .requiresFn = [](const UpgradeContext& c) { return holdsPistol(c); },
     .apply = [](UpgradeContext& c) { if (auto* p = c.held<WeaponKind::Pistol>()) p->projectileCount += 1; }},
    {.id = "range", .name = "Long canon", .desc = "Portée de tir +20 %", .icon = "🎯", .tags = {"tactique"},
     .maxStacks = 2,
     .requiresFn = [](const UpgradeContext& c) { return holdsPistol(c); },
     .apply = [](UpgradeContext& c) { if (auto* p = c.held<WeaponKind::Pistol>()) p->range *= 1.2; }},
    {.id = "sidearm", .name = "Arme de secours", .desc = "Ajoute un pistolet récupéré", .icon = "🔧",
     .tags = {"tactique"}, .maxStacks = 1,
     .requiresFn = [](const UpgradeContext& c) { return !holdsPistol(c); },
     .apply = [](UpgradeContext& c) { c.addWeapon(WeaponKind::Pistol); }},
    {.id = "maxHp", .name = "Plastron de fortune", .desc = "PV max +25, soigne 25 PV", .icon = "🩹",
     .tags = {"survie"},
     .apply = [](UpgradeContext& c) { c.addMaxHp(25); }},
    {.id = "magnet", .name = "Aimant à ferraille", .desc = "Rayon de collecte d'XP +30 %", .icon = "🧲",
     .tags = {"survie"}, .maxStacks = 4,
     .apply = [](UpgradeContext& c) { c.scaleMagnetRadius(1.3); }},
    {.id = "armor", .name = "Plaque de blindage", .desc = "Réduit les dégâts subis de 8 % (plafond 60 %)",
     .icon = "🛡️", .tags = {"survie"},
     .requiresFn = [](const UpgradeContext& c) { return !atCap(c, Stat::Armor); },
     .isMaxed = [](const UpgradeContext& c) { return atCap(c, Stat::Armor); },
     .apply = [](UpgradeContext& c) { c.addArmor(0.08); }},
    {.id = "orbital", .name = "Hache orbitale", .desc = "Une lame de ferraille tourne autour de vous (+1 lame par prise)",
     .icon = "🪓", .tags = {"brutal"}, .maxStacks = 4,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Orbital>()) w->blades += 1;
       else c.addWeapon(WeaponKind::Orbital);
     }},
    {.id = "molotov", .name = "Bouteille incendiaire",
     .desc = "Lance une bouteille qui laisse une flaque de feu (+ zone et cadence par prise)", .icon = "🔥",
     .tags = {"incendiaire"}, .maxStacks = 3,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Molotov>()) {
         w->poolRadius *= 1.2;
         w->interval *= 0.85;
       } else {
         c.addWeapon(WeaponKind::Molotov);
       }
     }},
    {.id = "mines", .name = "Piège de ferraille", .desc = "Pose des mines sous vos pas (+1 mine et cadence par prise)",
     .icon = "💣", .tags = {"tech"}, .maxStacks = 3,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Mines>()) {
         w->maxMines += 1;
         w->interval *= 0.8;
       } else {
         c.addWeapon(WeaponKind::Mines);
       }
     }},
    {.id = "ricochet", .name = "Scie rebondissante", .desc = "Une lame rebondit d'ennemi en ennemi (+1 rebond par prise)",
     .icon = "🪚", .tags = {"tech"}, .maxStacks = 3,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Ricochet>()) {
         w->bounces += 1;
         w->damage *= 1.2;
       } else {
         c.addWeapon(WeaponKind::Ricochet);
       }
     }},
    {.id = "tesla", .name = "Bobine Tesla", .desc = "Décharge électrique qui saute entre les ennemis proches",
     .icon = "⚡", .tags = {"tech"}, .maxStacks = 1,
     .requiresFn = [](const UpgradeContext& c) { return !holdsTesla(c); },
     .apply = [](UpgradeContext& c) { c.addWeapon(WeaponKind::Tesla); }},
    {.id = "damageRare", .name = "Munitions de guerre", .desc = "Dégâts +50 %", .icon = "☄️", .tags = {"brutal"},
     .rarity = Rarity::Rare,
     .apply = [](UpgradeContext& c) { c.bumpStat(Stat::Damage, 1.5); }},
    {.id = "heartRare", .name = "Cœur blindé", .desc = "PV max +50, soin complet", .icon = "❤️🔥",
     .tags = {"survie"}, .rarity = Rarity::Rare,
     .apply = [](UpgradeContext& c) {
       c.addMaxHp(50);
       c.healFully();
     }},
    {.id = "armorRare", .name = "Blindage renforcé", .desc = "Réduit les dégâts subis de 15 % (plafond 60 %)",
     .icon = "🔰", .tags = {"survie"}, .rarity = Rarity::Rare,
     .requiresFn = [](const UpgradeContext& c) { return !atCap(c, Stat::Armor); },
     .isMaxed = [](const UpgradeContext& c) { return atCap(c, Stat::Armor); },
     .apply = [](UpgradeContext& c) { c.addArmor(0.15); }},
    {.id = "orbitalSharp", .name = "Tranchants équilibrés", .desc = "Haches orbitales : dégâts +50 %, rotation +25 %",
     .icon = "🌀", .tags = {"brutal"}, .maxStacks = 2,
     .requiresFn = holdsOrbital,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Orbital>()) {
         w->damage *= 1.5;
         w->rotationSpeed *= 1.25;
       }
     }},
    {.id = "reach", .name = "Manche allongé",
     .desc = "Mêlée : portée +20 %, arc +15 %, recul +20 % (portée plafonnée)", .icon = "🤜", .tags = {"brutal"},
     .maxStacks = 3,
     .requiresFn = [](const UpgradeContext& c) { return holdsMelee(c) && !meleeAtReachCap(c); },
     .isMaxed = [](const UpgradeContext& c) { return holdsMelee(c) && meleeAtReachCap(c); },
     .apply = [](UpgradeContext& c) {
       if (auto* m = c.held<WeaponKind::Melee>()) {
         m->range = std::min(m->range * 1.2, m->maxRange);
         m->arc = std::min(m->arc * 1.15, weapons::MELEE_MAX_ARC);
         m->knockback *= 1.2;
       }
     }},
    {.id = "mineBlast", .name = "Charge creuse", .desc = "Mines : rayon d'explosion +35 %, dégâts +40 %",
     .icon = "🧨", .tags = {"tech"}, .maxStacks = 2,
     .requiresFn = holdsMines,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Mines>()) {
         w->blastRadius *= 1.35;
         w->damage *= 1.4;
       }
     }},
    {.id = "sawTeeth", .name = "Dents au carbure", .desc = "Scie : dégâts +50 %, vitesse +25 %", .icon = "⚙️",
     .tags = {"tech"}, .maxStacks = 2,
     .requiresFn = holdsSaw,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Ricochet>()) {
         w->damage *= 1.5;
         w->speed *= 1.25;
       }
     }},
    {.id = "napalm", .name = "Napalm", .desc = "Molotov : flaques +50 % de durée, dégâts +30 %", .icon = "🛢️",
     .tags = {"incendiaire"}, .maxStacks = 2,
     .requiresFn = holdsMolotov,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Molotov>()) {
         w->poolDuration *= 1.5;
         w->dps *= 1.3;
       }
     }},
    {.id = "teslaConductors", .name = "Conducteurs renforcés", .desc = "Tesla : +1 cible chaînée", .icon = "🔗",
     .tags = {"tech"}, .maxStacks = 3,
     .requiresFn = holdsTesla,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Tesla>()) w->chainTargets += 1;
     }},
    {.id = "teslaSurge", .name = "Surtension", .desc = "Tesla : dégâts +30 %, cadence légèrement réduite",
     .icon = "⚡", .tags = {"tech"}, .maxStacks = 2,
     .requiresFn = holdsTesla,
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::Tesla>()) {
         w->damage *= 1.3;
         w->interval *= 1.1;
       }
     }},
    {.id = "brawlerGuard", .name = "Garde de rue",
     .desc = "Bagarreur : le bonus encerclé s'active à 3 ennemis proches", .icon = "👊", .tags = {"survie"},
     .maxStacks = 1,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Bare); },
     .apply = [](UpgradeContext& c) { tunables(c).brawlerSurroundedThreshold = 3; }},
    {.id = "brawlerCounter", .name = "Contre-attaque",
     .desc = "Bagarreur : après un contact subi, la prochaine frappe aux poings fait +40 %", .icon = "🥊",
     .tags = {"brutal"}, .maxStacks = 1,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Bare); },
     .apply = [](UpgradeContext& c) { tunables(c).brawlerCounterEnabled = true; }},
    {.id = "lumberjackFelling", .name = "Abattage",
     .desc = "Bûcheron : les kills à la hache prolongent l'élan de coupe", .icon = "🪓", .tags = {"brutal"},
     .maxStacks = 2,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Blade) && holdsMelee(c); },
     .apply = [](UpgradeContext& c) {
       tunables(c).lumberjackSurgeDuration += 0.6;
       tunables(c).lumberjackSurgeExtension += 0.8;
     }},
    {.id = "lumberjackHeavyBlade", .name = "Lame lourde", .desc = "Bûcheron : hache dégâts +25 %, cadence -8 %",
     .icon = "🪓", .tags = {"brutal"}, .maxStacks = 2,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Blade) && holdsBladeMelee(c); },
     .apply = [](UpgradeContext& c) {
       if (auto* m = c.held<WeaponKind::Melee>()) {
         m->damage *= 1.25;
         m->swingRate *= 0.92;
       }
     }},
    {.id = "gunnerStable", .name = "Position stable",
     .desc = "Franc-tireur : ligne dégagée +5 % dégâts, portée pistolet +10 %", .icon = "🎯", .tags = {"tactique"},
     .maxStacks = 2,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Gunner) && holdsPistol(c); },
     .apply = [](UpgradeContext& c) {
       tunables(c).focusDamageMult += 0.05;
       if (auto* p = c.held<WeaponKind::Pistol>()) p->range *= 1.1;
     }},
    {.id = "gunnerPriority", .name = "Tir prioritaire",
     .desc = "Franc-tireur : le pistolet cible d'abord élites et boss à portée", .icon = "👑", .tags = {"tactique"},
     .maxStacks = 1,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Gunner) && holdsPistol(c); },
     .apply = [](UpgradeContext& c) { if (auto* p = c.held<WeaponKind::Pistol>()) p->prioritizeThreats = true; }},
    {.id = "vortexMines", .name = "Mines vortex",
     .desc = "Ingénieur : pose des mines qui aspirent et ralentissent les ennemis sans dégâts", .icon = "🌀",
     .tags = {"tech"}, .maxStacks = 3,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Engineer); },
     .apply = [](UpgradeContext& c) {
       if (auto* w = c.held<WeaponKind::VortexMines>()) {
         w->radius *= 1.1;
         w->duration += 0.45;
         w->interval *= 0.95;
       } else {
         c.addWeapon(WeaponKind::VortexMines);
       }
     }},
    {.id = "engineerPolarization", .name = "Polarisation",
     .desc = "Ingénieur : Tesla fait +15 % dégâts aux ennemis pris dans un vortex", .icon = "🧲", .tags = {"tech"},
     .maxStacks = 1,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Engineer) && holdsTesla(c) && holdsVortexMines(c); },
     .apply = [](UpgradeContext& c) { tunables(c).engineerVortexTeslaMult = 1.15; }},
    {.id = "shieldImpact", .name = "Impact renforcé", .desc = "Charge au bouclier : dégâts +20 %, recul +15 %",
     .icon = "🛡️", .tags = {"brutal"}, .maxStacks = 3,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Tank); },
     .apply = [](UpgradeContext& c) {
       tunables(c).shieldChargeDamage *= 1.2;
       tunables(c).shieldChargeKnockback *= 1.15;
     }},
    {.id = "shieldMomentum", .name = "Élan contrôlé",
     .desc = "Charge au bouclier : distance +12 %, largeur de collision +10 %", .icon = "↗️", .tags = {"survie"},
     .maxStacks = 2,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Tank); },
     .apply = [](UpgradeContext& c) {
       tunables(c).shieldChargeDuration *= 1.12;
       tunables(c).shieldChargeWidthMult *= 1.1;
     }},
    {.id = "shieldBulwark", .name = "Mur vivant", .desc = "Charge réussie : invulnérabilité +0.5 s", .icon = "🔰",
     .tags = {"survie"}, .maxStacks = 2,
     .requiresFn = [](const UpgradeContext& c) { return classIs(c, PlayerClass::Tank); },
     .apply = [](UpgradeContext& c) { tunables(c).shieldChargeInvulnDuration += 0.5; }},
}};
// clang-format on

const UpgradeDef* findUpgrade(std::string_view id) {
  for (const auto& row : UPGRADE_POOL)
    if (row.id == id) return &row;
  return nullptr;
}

namespace {

struct ClassLabels {
  const char* upgradeId;
  // by class, in the classes' order
  std::array<const char*, player::CLASS_COUNT> names;
};

constexpr std::array<ClassLabels, 9> CLASS_UPGRADE_LABELS = {{
    {"damage", {"Poings durcis", "Frappe lourde", "Munitions affûtées", "Bobines amplifiées", "Impact lourd"}},
    {"fireRate", {"Enchaînement rapide", "Cadence de coupe", "Doigt léger", "Fréquence accrue", "Bras d'acier"}},
    {"moveSpeed", {"Jeu de jambes", "Bottes forestières", "Pas de côté", "Servomoteurs", "Appuis solides"}},
    {"maxHp", {"Menton solide", "Cuir épais", "Gilet usé", "Plaques isolantes", "Carapace renforcée"}},
    {"magnet",
     {"Instinct de survie", "Ramasse-ferraille", "Œil de tireur", "Champ collecteur", "Récupération blindée"}},
    {"armor", {"Garde haute", "Écorce de métal", "Couvert renforcé", "Blindage isolé", "Plaques de rempart"}},
    {"damageRare",
     {"Uppercut brutal", "Coup de merlin", "Cartouches de guerre", "Surtension majeure", "Percée brutale"}},
    {"heartRare", {"Cœur de bagarre", "Cœur de chêne", "Sang-froid", "Noyau renforcé", "Cœur de forteresse"}},
    {"armorRare", {"Garde d'acier", "Armure d'écorce", "Gilet tactique", "Isolation renforcée", "Mur d'acier"}},
}};

}  // namespace

std::string_view classUpgradeLabel(player::PlayerClass playerClass, std::string_view upgradeId) {
  for (const auto& row : CLASS_UPGRADE_LABELS)
    if (row.upgradeId == upgradeId) return row.names[static_cast<std::size_t>(playerClass)];
  return {};
}

}  // namespace progression
