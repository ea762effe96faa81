#include "player/ClassDefs.hpp"

#include <memory>

#include "player/PlayerController.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/ShieldWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"

namespace player {

const std::array<ClassDef, 5> CLASS_DEFS = {{
    {"bare", "Bagarreur", "Coups de poing courts. Gagne de la défense quand il est encerclé.",
     [](ClassLoadout& l) { l.weapons.push_back(std::make_shared<weapons::MeleeWeapon>(l.player, "fists")); }},
    {"blade", "Bûcheron", "Hache large au corps à corps. Un kill à la hache donne un bref élan.",
     [](ClassLoadout& l) { l.weapons.push_back(std::make_shared<weapons::MeleeWeapon>(l.player, "blade")); }},
    {"gunner", "Franc-tireur", "Pistolet fiable. Plus dangereux quand aucune menace n'est proche.",
     [](ClassLoadout& l) { l.weapons.push_back(std::make_shared<weapons::WeaponController>(l.player)); }},
    {"engineer", "Ingénieur", "Chaînes électriques. Les décharges multiples chargent brièvement la bobine.",
     [](ClassLoadout& l) { l.weapons.push_back(std::make_shared<weapons::TeslaWeapon>(l.player)); }},
    {"tank", "Rempart", "Bouclier lourd. Sa charge traverse les hordes et protège s'il percute assez d'ennemis.",
     [](ClassLoadout& l) { l.weapons.push_back(std::make_shared<weapons::ShieldWeapon>(l.player)); }},
}};

const ClassDef& findClass(std::string_view id) {
  for (const auto& c : CLASS_DEFS)
    if (id == c.id) return c;
  return CLASS_DEFS[0];
}

}  // namespace player
