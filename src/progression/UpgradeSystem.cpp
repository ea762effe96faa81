// The level-up offer, the pick, the synergy test with its one-time effects, and the build list.
#include "progression/UpgradeSystem.hpp"

#include <algorithm>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "i18n/I18n.hpp"
#include "player/PlayerController.hpp"
#include "weapons/MeleeWeapon.hpp"
#include "weapons/MineWeapon.hpp"
#include "weapons/MolotovWeapon.hpp"
#include "weapons/Pistol.hpp"
#include "weapons/RicochetWeapon.hpp"
#include "weapons/TeslaWeapon.hpp"
#include "weapons/VortexMineWeapon.hpp"

namespace progression {

namespace {

bool classBlocked(const UpgradeContext& ctx, std::string_view id) {
  const player::ClassKind* kind = player::findClassKind(ctx.classId);
  return kind &&
         std::find(kind->blockedUpgrades.begin(), kind->blockedUpgrades.end(), id) != kind->blockedUpgrades.end();
}

bool isRare(const UpgradeDef& row) { return row.rarity && std::string_view(row.rarity) == "rare"; }

double weightOf(const UpgradeDef& row) { return isRare(row) ? UpgradeSystem::RARE_WEIGHT : 1.0; }

// The weapon effect of one synergy on one weapon, once: false when the weapon's kind takes none.
bool giveWeaponEffect(const SynergyDef& def, weapons::Weapon& w) {
  const std::string_view id = def.id;
  if (id == "tactique3") {
    auto* pistol = dynamic_cast<weapons::WeaponController*>(&w);
    if (!pistol || w.synergyTactique3) return false;
    w.synergyTactique3 = true;
    pistol->range *= 1.1;
    pistol->projectileSpeed *= 1.1;
    return true;
  }
  if (id == "brutal3") {
    auto* m = dynamic_cast<weapons::MeleeWeapon*>(&w);
    if (!m || w.synergyBrutal3) return false;
    w.synergyBrutal3 = true;
    m->range = std::min(m->range + 10, m->maxRange);
    m->knockback *= 1.1;
    return true;
  }
  if (id == "tech3") {
    if (w.synergyTech3) return false;
    if (auto* t = dynamic_cast<weapons::TeslaWeapon*>(&w)) t->chainTargets += 1;
    else if (auto* m = dynamic_cast<weapons::MineWeapon*>(&w)) m->maxMines += 1;
    else if (auto* r = dynamic_cast<weapons::RicochetWeapon*>(&w)) r->bounces += 1;
    else if (auto* v = dynamic_cast<weapons::VortexMineWeapon*>(&w)) v->maxMines += 1;
    else return false;
    w.synergyTech3 = true;
    return true;
  }
  if (id == "incendiaire2") {
    auto* m = dynamic_cast<weapons::MolotovWeapon*>(&w);
    if (!m || w.synergyIncendiaire2) return false;
    w.synergyIncendiaire2 = true;
    m->poolRadius *= 1.12;
    m->dps *= 1.12;
    return true;
  }
  return false;
}

}  // namespace

int UpgradeSystem::stackCount(std::string_view id) const {
  for (const auto& [takenId, n] : taken)
    if (takenId == id) return n;
  return 0;
}

bool UpgradeSystem::eligible(const UpgradeDef& row) const {
  if (classBlocked(ctx, row.id)) return false;
  if (row.maxStacks > 0 && stackCount(row.id) >= row.maxStacks) return false;
  if (row.requiresFn && !row.requiresFn(ctx)) return false;
  return true;
}

std::vector<UpgradeCard> UpgradeSystem::rollChoices(int count, const core::RandomSource& random) {
  std::vector<const UpgradeDef*> remaining;
  for (const auto& row : UPGRADE_POOL)
    if (eligible(row)) remaining.push_back(&row);

  std::vector<const UpgradeDef*> chosen;
  // A pending rare cache turns the first card into a rare one, drawn evenly among the rare rows.
  if (extractionRareCaches > 0) {
    std::vector<std::size_t> rares;
    for (std::size_t i = 0; i < remaining.size(); ++i)
      if (isRare(*remaining[i])) rares.push_back(i);
    if (!rares.empty()) {
      const double r = random();
      auto k = static_cast<std::size_t>(r * static_cast<double>(rares.size()));
      k = std::min(k, rares.size() - 1);
      chosen.push_back(remaining[rares[k]]);
      remaining.erase(remaining.begin() + static_cast<long>(rares[k]));
      --extractionRareCaches;
    }
  }
  // The engineer sees the vortex mines in every offer until the first pick of them.
  const player::ClassKind* kind = player::findClassKind(ctx.classId);
  const char* untilTaken = kind ? kind->offeredUntilTaken : nullptr;
  if (untilTaken && stackCount(untilTaken) == 0 && static_cast<int>(chosen.size()) < count) {
    auto it = std::find_if(remaining.begin(), remaining.end(),
                           [&](const UpgradeDef* row) { return std::string_view(row->id) == untilTaken; });
    if (it != remaining.end()) {
      chosen.push_back(*it);
      remaining.erase(it);
    }
  }
  while (static_cast<int>(chosen.size()) < count && !remaining.empty()) {
    double total = 0;
    for (const auto* row : remaining) total += weightOf(*row);
    const double draw = random();
    double r = draw * total;
    std::size_t pick = remaining.size() - 1;
    for (std::size_t i = 0; i + 1 < remaining.size(); ++i) {
      r -= weightOf(*remaining[i]);
      if (r <= 0) {
        pick = i;
        break;
      }
    }
    chosen.push_back(remaining[pick]);
    remaining.erase(remaining.begin() + static_cast<long>(pick));
  }

  std::vector<UpgradeCard> cards;
  cards.reserve(chosen.size());
  for (const auto* row : chosen) cards.push_back(displayUpgrade(*row));
  return cards;
}

UpgradeCard UpgradeSystem::displayUpgrade(const UpgradeDef& row) const {
  UpgradeCard card;
  card.id = row.id;
  const std::string flavour(classUpgradeLabel(ctx.classId, row.id));
  card.name = i18n::t("classUpgrade." + ctx.classId + "." + row.id, {}, flavour);
  if (card.name.empty()) card.name = i18n::t(std::string("upgrade.") + row.id + ".name", {}, row.name);
  card.desc = i18n::t(std::string("upgrade.") + row.id + ".desc", {}, row.desc);
  card.icon = row.icon;
  for (const char* tag : row.tags) card.tags.emplace_back(tag);
  card.rarity = row.rarity ? row.rarity : "";
  if (row.maxStacks > 0) card.maxStacks = row.maxStacks;
  card.requiresFn = row.requiresFn;
  card.isMaxed = row.isMaxed;
  card.apply = row.apply;
  card.displayTags = displayTags(row);
  return card;
}

void UpgradeSystem::select(const UpgradeCard& card) {
  if (card.apply) card.apply(ctx);
  auto it = std::find_if(taken.begin(), taken.end(), [&](const auto& e) { return e.first == card.id; });
  if (it == taken.end()) taken.emplace_back(card.id, 1);
  else ++it->second;
  lastPicked = card.id;
  updateSynergies();
}

TagCounts UpgradeSystem::tagCounts() const {
  TagCounts counts;
  for (const auto& [id, n] : taken)
    if (const UpgradeDef* row = findUpgrade(id))
      for (const char* tag : row->tags) counts[tag] += n;
  return counts;
}

std::vector<TagProgress> UpgradeSystem::displayTags(const UpgradeDef& row) const {
  const TagCounts counts = tagCounts();
  std::vector<TagProgress> out;
  for (const char* tag : row.tags) out.push_back(tagProgress(tag, counts));
  return out;
}

bool UpgradeSystem::synergyActive(std::string_view id) const {
  return std::find(activeSynergies.begin(), activeSynergies.end(), id) != activeSynergies.end();
}

bool UpgradeSystem::tryUnlockSynergy(const SynergyDef& def, bool condition) {
  if (!condition || synergyActive(def.id)) return false;
  activeSynergies.emplace_back(def.id);
  core::ev::SynergyUnlocked e;
  e.id = def.id;
  e.icon = def.icon;
  e.iconId = def.iconId;
  e.synergyName = i18n::t(std::string("synergy.") + def.id + ".name", {}, def.name);
  e.desc = i18n::t(std::string("synergy.") + def.id + ".desc", {}, def.desc);
  e.label = def.tag ? e.synergyName + " ×" + core::js::numberToString(def.threshold) + " — " + e.desc
                    : e.synergyName + " — " + e.desc;
  core::events.emit(e);
  return true;
}

void UpgradeSystem::updateSynergies() {
  const TagCounts counts = tagCounts();
  for (const auto& def : SYNERGY_DEFS) {
    bool holds = false;
    if (def.condition) holds = def.condition(ctx, counts);
    else if (def.tag) holds = counts.contains(def.tag) && counts.at(def.tag) >= def.threshold;
    tryUnlockSynergy(def, holds);
  }
  applyActiveSynergyEffects();
}

void UpgradeSystem::applyActiveSynergyEffects() {
  if (!ctx.synergyEffects) ctx.synergyEffects.emplace();
  auto& markers = *ctx.synergyEffects;
  auto once = [&](std::string_view synergy, const char* marker) {
    if (!synergyActive(synergy) || markers.contains(marker)) return false;
    markers.insert(marker);
    return true;
  };
  if (ctx.player) {
    auto& p = *ctx.player;
    if (once("survie3", "survie3")) {
      p.addArmor(0.05);
      p.health.maxHp += 10;
      p.health.hp = std::min(p.health.hp + 10, p.health.maxHp);
    }
    // Brutal reaches the tank's charge, its melee.
    const player::ClassKind* kind = player::findClassKind(ctx.classId);
    if (kind && kind->shieldCharge && once("brutal3", "brutal3:tank")) {
      p.shieldChargeDamage *= 1.1;
      p.shieldChargeKnockback *= 1.1;
    }
    if (once("conductorVortex", "conductorVortex")) p.vortexConductorEnabled = true;
    if (once("mobileBastion", "mobileBastion")) p.mobileBastionEnabled = true;
  }
  if (!ctx.weapons) return;
  for (std::size_t i = 0; i < ctx.weapons->size(); ++i) {
    const auto weapon = (*ctx.weapons)[i];
    if (!weapon) continue;
    for (const auto& def : SYNERGY_DEFS)
      if (synergyActive(def.id)) giveWeaponEffect(def, *weapon);
  }
}

std::vector<core::BuffEntry> UpgradeSystem::buffList() const {
  std::vector<core::BuffEntry> rows;
  if (extractionRareCaches > 0) {
    core::BuffEntry cache;
    cache.id = "alert.extraction";
    cache.icon = "✦";
    cache.name = i18n::t("buff.extractionCache", {}, "Cache rare de sortie");
    cache.count = extractionRareCaches;
    rows.push_back(std::move(cache));
  }
  for (const auto& [id, n] : taken) {
    const UpgradeDef* row = findUpgrade(id);
    if (!row) continue;
    const UpgradeCard card = displayUpgrade(*row);
    core::BuffEntry e;
    e.id = id;
    e.icon = card.icon;
    e.name = card.name;
    e.count = n;
    e.maxed = (row->maxStacks > 0 && n >= row->maxStacks) || (row->isMaxed && row->isMaxed(ctx));
    e.isNew = lastPicked && *lastPicked == id;
    rows.push_back(std::move(e));
  }
  for (const auto& id : activeSynergies) {
    const SynergyDef* def = findSynergy(id);
    if (!def) continue;
    core::BuffEntry e;
    e.id = def->iconId;
    e.icon = def->icon;
    e.name = i18n::t("synergy." + id + ".name", {}, def->name);
    e.count = 1;
    e.maxed = true;
    rows.push_back(std::move(e));
  }
  return rows;
}

}  // namespace progression
