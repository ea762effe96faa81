// The chosen super powers: each acts on the run through its power context when used.
#include "player/Powers.hpp"

#include <cmath>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "i18n/I18n.hpp"
#include "player/PowerContext.hpp"

namespace player {

namespace {

constexpr double BULLET_TIME_SCALE = 0.4;
constexpr double SHOCKWAVE_DAMAGE = 140;
constexpr double SHOCKWAVE_MARGIN = 40;
constexpr int ALLY_MAX = 3;
constexpr double ALLY_DURATION = 20;
constexpr const char* ALLY_COLOR = "#4fffb8";

// The same factor, 0.4, slows the world and the music so the two stay in step; the scale is set at
// once, while the music slides there over 200 ms.
bool activateBulletTime(PowerContext& run) {
  run.setTimeScale(BULLET_TIME_SCALE);
  run.rampMusicRate(BULLET_TIME_SCALE, 200);
  run.shake(0.2);
  run.toast("BULLET TIME", 1800, "power.bulletTime");
  core::events.emit<core::ev::PowerBulletTime>();
  return true;
}

void deactivateBulletTime(PowerContext& run) {
  run.setTimeScale(1);
  // Adrenaline is asked about when the power ends, not when it starts, so a change in between
  // still gives the right rate: 1.25 with it, 1 without.
  run.rampMusicRate(run.adrenalineActive() ? 1.25 : 1, 500);
}

bool activateShockwave(PowerContext& run) {
  const double reach = run.screenReach(SHOCKWAVE_MARGIN);
  const core::Vec2 at = run.playerPoint();
  enemies::EnemyList& list = run.enemies();
  int hits = 0;
  // By index: a kill's listeners may touch the list.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // A copy of the list's pointer, so a listener that removes the enemy during takeDamage does
    // not destroy it while this pass still uses it.
    const auto e = list[i];
    if (!e || e->dead) continue;
    const double dx = e->x - at.x, dy = e->y - at.y;
    // Squared distances avoid a root; an enemy exactly at the reach is still hit.
    if (dx * dx + dy * dy > reach * reach) continue;
    e->takeDamage(SHOCKWAVE_DAMAGE);
    ++hits;
  }
  run.accentBurst(at, 40, 340);
  run.shake(0.6);
  run.toast(i18n::t("toast.shockwave", {{"hits", hits}}, "💥 ONDE DE CHOC — {hits} touchés"), 2000, "power.shockwave");
  core::events.emit<core::ev::PowerShockwave>();
  return true;
}

bool activateMagnet(PowerContext& run) {
  run.magnetizeAll();
  run.toast(i18n::t("toast.magnet", {}, "🧲 AIMANT TOTAL"), 1600, "power.magnet");
  core::events.emit<core::ev::PowerMagnet>();
  return true;
}

bool activateAllyElite(PowerContext& run) {
  int count = 0;
  // Takes the first three eligible elites in list order, not the nearest. Existing allies are
  // passed over, so a second use converts others and renews no running timer. Iterators are enough
  // here because the body only sets fields and kills nothing.
  for (const auto& e : run.enemies()) {
    if (count >= ALLY_MAX) break;
    if (!e || !e->isElite || e->isBoss || e->isAlly || e->dead) continue;
    e->isAlly = true;
    e->allyTimer = ALLY_DURATION;
    e->allyAttackCooldown = 0;
    e->color = ALLY_COLOR;
    ++count;
  }
  // Without a convert the use is cancelled: false keeps the charge, and PowerAlly is not emitted.
  if (count == 0) {
    run.toast(i18n::t("toast.noElite", {}, "🔍 Aucun élite à convertir"), 1600, "ui.warning");
    return false;
  }
  run.toast(i18n::t("toast.alliedElites", {{"count", count}}, "🤝 {count} ÉLITE(S) RALLIÉ(S) !"), 2000,
            "power.allyElite");
  core::events.emit<core::ev::PowerAlly>();
  return true;
}

}  // namespace

// Values follow the field order of PowerDef, where duration comes before desc. The ally row has
// duration 0 though its effect lasts 20 s: the time is kept in each enemy's allyTimer, so there is
// nothing to deactivate.
const std::array<PowerDef, 4> POWER_POOL = {{
    {"bulletTime", "power.bulletTime", "Bullet Time", "🕶️", 4.5,
     "Ralentit tout le monde et la musique 4,5 s — vous gardez votre vitesse.", activateBulletTime,
     deactivateBulletTime},
    {"shockwave", "power.shockwave", "Onde de choc", "💥", 0,
     "Vague sonore : gros dégâts à tous les ennemis visibles à l'écran.", activateShockwave, nullptr},
    {"magnet", "power.magnet", "Aimant total", "🧲", 0,
     "Attire instantanément tout l'XP et les objets visibles à l'écran.", activateMagnet, nullptr},
    {"allyElite", "power.allyElite", "Élite allié", "🤝", 0,
     "Convertit jusqu'à 3 élites visibles en alliés pendant 20 s.", activateAllyElite, nullptr},
}};

const PowerDef* findPower(std::string_view id) {
  for (const auto& p : POWER_POOL)
    if (id == p.id) return &p;
  return nullptr;
}

}  // namespace player
