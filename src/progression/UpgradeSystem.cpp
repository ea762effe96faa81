// The level-up offer, the pick, the synergy test with its one-time effects, and the build list.
#include "progression/UpgradeSystem.hpp"

#include <algorithm>

#include "core/EventBus.hpp"
#include "core/Events.hpp"
#include "core/JsSemantics.hpp"
#include "i18n/I18n.hpp"

namespace progression {

namespace {

bool classBlocked(const UpgradeContext& ctx, std::string_view id) {
  const player::ClassKind* kind = ctx.classKind();
  return kind &&
         std::find(kind->blockedUpgrades.begin(), kind->blockedUpgrades.end(), id) != kind->blockedUpgrades.end();
}

bool isRare(const UpgradeDef& row) { return row.rarity == Rarity::Rare; }

double weightOf(const UpgradeDef& row) { return isRare(row) ? UpgradeSystem::RARE_WEIGHT : 1.0; }

}  // namespace

int UpgradeSystem::stackCount(std::string_view id) const {
  for (const auto& [takenId, n] : taken)
    if (takenId == id) return n;
  return 0;
}

bool UpgradeSystem::eligible(const UpgradeDef& row) const {
  if (classBlocked(*ctx_, row.id)) return false;
  if (row.maxStacks > 0 && stackCount(row.id) >= row.maxStacks) return false;
  if (row.requiresFn && !row.requiresFn(*ctx_)) return false;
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
  const player::ClassKind* kind = ctx_->classKind();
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
  const std::string classId(ctx_->classId());
  const player::ClassKind* kind = ctx_->classKind();
  const std::string flavour(kind ? classUpgradeLabel(kind->playerClass, row.id) : std::string_view());
  card.name = i18n::t("classUpgrade." + classId + "." + row.id, {}, flavour);
  if (card.name.empty()) card.name = i18n::t(std::string("upgrade.") + row.id + ".name", {}, row.name);
  card.desc = i18n::t(std::string("upgrade.") + row.id + ".desc", {}, row.desc);
  card.icon = row.icon;
  for (const char* tag : row.tags) card.tags.emplace_back(tag);
  card.rarity = row.rarity;
  if (row.maxStacks > 0) card.maxStacks = row.maxStacks;
  card.stacks = stackCount(row.id);
  card.requiresFn = row.requiresFn;
  card.isMaxed = row.isMaxed;
  card.apply = row.apply;
  card.displayTags = displayTags(row);
  return card;
}

void UpgradeSystem::select(const UpgradeCard& card) {
  if (card.apply) card.apply(*ctx_);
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
    if (def.condition) holds = def.condition(*ctx_, counts);
    else if (def.tag) holds = counts.contains(def.tag) && counts.at(def.tag) >= def.threshold;
    tryUnlockSynergy(def, holds);
  }
  applyActiveSynergyEffects();
}

void UpgradeSystem::applyActiveSynergyEffects() {
  UpgradeContext& c = *ctx_;
  for (const auto& def : SYNERGY_DEFS) {
    if (!def.playerEffect || !synergyActive(def.id)) continue;
    if (def.playerTakes && !def.playerTakes(c)) continue;
    if (c.markRun(def.playerMark)) def.playerEffect(c);
  }
  // By index: the list is the run's own and is read afresh.
  for (std::size_t i = 0; i < c.weaponCount(); ++i) {
    for (const auto& def : SYNERGY_DEFS) {
      if (!synergyActive(def.id)) continue;
      for (const auto& effect : def.weaponEffects) {
        if (!effect.give || effect.kind != c.weapon(i).weaponKind) continue;
        if (c.markWeapon(i, def.id)) effect.give(c.weapon(i));
      }
    }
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
    e.maxed = (row->maxStacks > 0 && n >= row->maxStacks) || (row->isMaxed && row->isMaxed(*ctx_));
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
