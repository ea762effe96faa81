#pragma once
// The second powers in choice order; the first row is the default and the daily run's power.
// Their effects come with the arsenal; the choice screen reads the ids and the default texts.
#include <array>
#include <string_view>

namespace player {

struct PowerDef {
  std::string_view id;
  std::string_view iconId;
  std::string_view name;
  std::string_view desc;
  std::string_view icon;
  double duration = 0;
};

inline constexpr std::array<PowerDef, 4> POWER_POOL = {{
    {"bulletTime", "power.bulletTime", "Bullet Time",
     "Ralentit tout le monde et la musique 4,5 s — vous gardez votre vitesse.", "🕶️", 4.5},
    {"shockwave", "power.shockwave", "Onde de choc",
     "Vague sonore : gros dégâts à tous les ennemis visibles à l'écran.", "💥", 0},
    {"magnet", "power.magnet", "Aimant total", "Attire instantanément tout l'XP et les objets visibles à l'écran.",
     "🧲", 0},
    {"allyElite", "power.allyElite", "Élite allié", "Convertit jusqu'à 3 élites visibles en alliés pendant 20 s.",
     "🤝", 0},
}};

}  // namespace player
