#include "objectives/FloorModifiers.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/KeyedRows.hpp"
#include "i18n/I18n.hpp"

namespace objectives {
namespace {

void applyFrenzy(FloorContext& context) { context.setSpeedMult(1.18); }

void applyArmored(FloorContext& context) {
  // Only what the spawner makes from now on; bosses keep their own hit points.
  if (context.spawner()) context.spawner()->hpMult *= 1.25;
}

void applyGoldrush(FloorContext& context) {
  context.setXpMult(1.6);
  if (context.spawner()) {
    context.spawner()->baseInterval /= 1.25;
    context.spawner()->minInterval /= 1.25;
  }
}

void applyExplosive(FloorContext& context) {
  // The floor keeps the listener and releases it before it goes.
  FloorContext* floor = &context;
  context.keepListener(core::events.on<core::ev::EnemyDied>([floor](const core::ev::EnemyDied& e) {
    if (e.isElite || e.isBoss || e.isAlly || e.kind != core::EnemyKind::Chaser) return;
    floor->burst({e.x, e.y}, 10, "#ff9f2a", 170);
    enemies::PlayerTarget* player = floor->player();
    if (!player) return;
    const double dx = player->x() - e.x;
    const double dy = player->y() - e.y;
    if (dx * dx + dy * dy < EXPLOSIVE_RADIUS * EXPLOSIVE_RADIUS) player->applyIncomingDamage(EXPLOSIVE_DAMAGE);
  }));
}

void applyFog(FloorContext& context) { context.setFog(true); }

constexpr std::array<FloorModifierDef, FLOOR_MODIFIER_COUNT> ROWS = {{
    {FloorRule::Frenzy, "modifier.frenzy", "⚡", "Frénésie", "Ennemis +18 % de vitesse", &applyFrenzy},
    {FloorRule::Armored, "modifier.armored", "🛡️", "Blindés", "PV des ennemis +25 %", &applyArmored},
    {FloorRule::Goldrush, "modifier.goldrush", "💰", "Ruée d'or", "XP ×1,6 mais spawns +25 %", &applyGoldrush},
    {FloorRule::Explosive, "modifier.explosive", "💣", "Explosifs", "Les errants explosent à leur mort",
     &applyExplosive},
    {FloorRule::Fog, "modifier.fog", "🌫️", "Brouillard", "Visibilité réduite autour de vous", &applyFog},
}};

static_assert(core::rowsInKeyOrder(ROWS, FLOOR_RULE_COUNT, [](const FloorModifierDef& row) { return row.id; }),
              "a row per floor rule, in the rules' order");

}  // namespace

const std::array<FloorModifierDef, FLOOR_MODIFIER_COUNT> FLOOR_MODIFIERS = ROWS;

const FloorModifierDef& floorModifier(FloorRule rule) { return FLOOR_MODIFIERS[static_cast<std::size_t>(rule)]; }

const FloorModifierDef* rollFloorModifier(int floor, const std::function<double()>& random) {
  if (floor < 2 || floor % 3 == 0) return nullptr;
  const double chance = std::min(0.35 + 0.05 * (floor - 2), 0.6);
  const double u = random();
  if (u > chance) return nullptr;
  const double v = random();
  const int index = std::clamp(int(std::floor(v * FLOOR_MODIFIER_COUNT)), 0, FLOOR_MODIFIER_COUNT - 1);
  return &FLOOR_MODIFIERS[index];
}

FloorRuleStatus floorRuleStatus(const FloorModifierDef& def) {
  const std::string key = "floorMod." + std::string(floorRuleId(def.id));
  return {std::string(def.iconId), std::string(def.icon), i18n::t(key + ".name", {}, def.name),
          i18n::t(key + ".desc", {}, def.desc)};
}

}  // namespace objectives
