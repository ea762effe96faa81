#pragma once
// The five classes in menu order (row 0 is the fallback). Their starting equipment comes
// with the arsenal; the menu reads only the ids and the default texts.
#include <array>
#include <string_view>

namespace player {

struct ClassDef {
  std::string_view id;
  std::string_view name;
  std::string_view desc;
  std::string_view icon;
};

inline constexpr std::array<ClassDef, 5> CLASS_DEFS = {{
    {"bare", "Bagarreur", "Coups de poing courts. Gagne de la défense quand il est encerclé.", "👊"},
    {"blade", "Bûcheron", "Hache large au corps à corps. Un kill à la hache donne un bref élan.", "🪓"},
    {"gunner", "Franc-tireur", "Pistolet fiable. Plus dangereux quand aucune menace n'est proche.", "🔫"},
    {"engineer", "Ingénieur", "Chaînes électriques. Les décharges multiples chargent brièvement la bobine.", "⚡"},
    {"tank", "Rempart", "Bouclier lourd. Sa charge traverse les hordes et protège s'il percute assez d'ennemis.",
     "🛡️"},
}};

}  // namespace player
