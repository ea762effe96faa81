#include "objectives/FloorModifiers.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"

namespace objectives {
namespace {

void applyFrenzy(frame::GameManager& game) { game.floorState.floorSpeedMult = 1.18; }

void applyArmored(frame::GameManager& game) {
  // Only what the spawner makes from now on; bosses keep their own hit points.
  if (game.spawner) game.spawner->hpMult *= 1.25;
}

void applyGoldrush(frame::GameManager& game) {
  if (game.xpSystem) game.xpSystem->xpMult = 1.6;
  if (game.spawner) {
    game.spawner->baseInterval /= 1.25;
    game.spawner->minInterval /= 1.25;
  }
}

void applyExplosive(frame::GameManager& game) {
  frame::GameManager* g = &game;
  game.floorModUnsub = core::events.on<core::ev::EnemyDied>([g](const core::ev::EnemyDied& e) {
    const enemies::Enemy* enemy = e.enemy.get();
    if (!enemy || enemy->isElite || enemy->isBoss || enemy->isAlly) return;
    if (enemy->kind != enemies::EnemyKind::Chaser) return;
    if (g->effects) g->effects->spawnBurst(enemy->x, enemy->y, 10, "#ff9f2a", 170);
    if (!g->player) return;
    const double dx = g->player->x - enemy->x;
    const double dy = g->player->y - enemy->y;
    if (dx * dx + dy * dy < EXPLOSIVE_RADIUS * EXPLOSIVE_RADIUS) g->player->applyIncomingDamage(EXPLOSIVE_DAMAGE);
  });
}

void applyFog(frame::GameManager& game) { game.floorState.fogActive = true; }

}  // namespace

const std::array<FloorModifierDef, FLOOR_MODIFIER_COUNT> FLOOR_MODIFIERS = {{
    {"frenzy", "modifier.frenzy", "⚡", "Frénésie", "Ennemis +18 % de vitesse", &applyFrenzy},
    {"armored", "modifier.armored", "🛡️", "Blindés", "PV des ennemis +25 %", &applyArmored},
    {"goldrush", "modifier.goldrush", "💰", "Ruée d'or", "XP ×1,6 mais spawns +25 %", &applyGoldrush},
    {"explosive", "modifier.explosive", "💣", "Explosifs", "Les errants explosent à leur mort", &applyExplosive},
    {"fog", "modifier.fog", "🌫️", "Brouillard", "Visibilité réduite autour de vous", &applyFog},
}};

const FloorModifierDef* findFloorModifier(std::string_view id) {
  for (const FloorModifierDef& def : FLOOR_MODIFIERS)
    if (def.id == id) return &def;
  return nullptr;
}

const FloorModifierDef* rollFloorModifier(int floor, const std::function<double()>& random) {
  if (floor < 2 || floor % 3 == 0) return nullptr;
  const double chance = std::min(0.35 + 0.05 * (floor - 2), 0.6);
  const double u = random();
  if (u > chance) return nullptr;
  const double v = random();
  const int index = std::clamp(int(std::floor(v * FLOOR_MODIFIER_COUNT)), 0, FLOOR_MODIFIER_COUNT - 1);
  return &FLOOR_MODIFIERS[index];
}

ui::FloorRuleStatus floorRuleStatus(const FloorModifierDef& def) {
  const std::string key = "floorMod." + std::string(def.id);
  return {std::string(def.iconId), std::string(def.icon), i18n::t(key + ".name", {}, def.name),
          i18n::t(key + ".desc", {}, def.desc)};
}

}  // namespace objectives
