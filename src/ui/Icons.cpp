/*
 * Turns an icon id into a cell of one of three atlases, and that cell into HTML. Three tables list
 * the ids in cell order, so an id's place in its table is its position in the picture. The first
 * lookup flattens them into one map, which later lookups share. iconHtml asks getGameIconPosition
 * for the cell and falls back to escaped text when there is none.
 */
#include "ui/Icons.hpp"

#include <array>
#include <unordered_map>

namespace ui {

namespace {

using Cells = std::array<std::string_view, 36>;  // row by row; "" is an empty cell

// The order is the data: "ricochet" at index 12 is column 0, row 2, so "0%" and "40%". Inserting
// or removing an id moves every later one to another cell.
constexpr Cells UPGRADE_CELLS = {
    "damage",
    "fireRate",
    "moveSpeed",
    "projectileCount",
    "range",
    "sidearm",
    "maxHp",
    "magnet",
    "armor",
    "orbital",
    "molotov",
    "mines",
    "ricochet",
    "tesla",
    "damageRare",
    "heartRare",
    "armorRare",
    "orbitalSharp",
    "reach",
    "mineBlast",
    "sawTeeth",
    "napalm",
    "teslaConductors",
    "teslaSurge",
    "brawlerGuard",
    "brawlerCounter",
    "lumberjackFelling",
    "lumberjackHeavyBlade",
    "gunnerStable",
    "gunnerPriority",
    "vortexMines",
    "engineerPolarization",
    "shieldImpact",
    "shieldMomentum",
    "shieldBulwark",
    "",
};

// The empty strings hold places open: the one after "power.allyElite" keeps "passive.brawler" at
// index 6, the start of the second row.
constexpr Cells GAMEPLAY_CELLS = {
    "power.adrenaline",
    "power.bulletTime",
    "power.shockwave",
    "power.magnet",
    "power.allyElite",
    "",
    "passive.brawler",
    "passive.lumberjack",
    "passive.focus",
    "passive.tesla",
    "passive.shield",
    "",
    "synergy.brutal3",
    "synergy.tactique3",
    "synergy.tech3",
    "synergy.survie3",
    "synergy.incendiaire2",
    "synergy.conductorVortex",
    "synergy.mobileBastion",
    "modifier.frenzy",
    "modifier.armored",
    "modifier.goldrush",
    "modifier.explosive",
    "modifier.fog",
    "relic.colossus-plating",
    "relic.prism-lens",
    "relic.ember-core",
    "contract.hunter",
    "contract.elite-hunter",
    "contract.climber",
    "contract.boss-slayer",
    "",
    "",
    "",
    "",
    "",
};

// The source shows four ids to a line, but the atlas still has six to a row: "objective.escort",
// index 4, is in the first row at "80%", "0%".
constexpr Cells UI_CELLS = {
    "objective.rift",    "objective.relay",  "objective.zone",     "objective.word",
    "objective.escort",  "objective.mirror", "objective.inverted", "objective.hazard",
    "objective.boss",    "alert.elite",      "alert.horde",        "alert.bossEnraged",
    "alert.synergy",     "alert.record",     "alert.extraction",   "alert.campingDanger",
    "alert.campingCalm", "alert.tempoFast",  "alert.tempoSlow",    "ui.warning",
    "ui.lock",           "ui.fragments",     "ui.trophy",          "ui.bossArrival",
    "help.controls",     "help.objectives",  "help.powers",        "help.synergies",
    "league.iron",       "league.bronze",    "league.silver",      "league.gold",
    "league.platinum",   "league.neon",      "league.eternal",     "ui.ascension",
};

// The keys and atlas names are views of string literals, so they stay valid for the whole run.
const std::unordered_map<std::string_view, IconPosition>& positions() {
  static const auto MAP = [] {
    std::unordered_map<std::string_view, IconPosition> m;
    auto addAtlas = [&m](std::string_view atlas, const Cells& cells) {
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // Unused cells get no entry, or the empty id would find one.
        if (cells[i].empty()) continue;
        // Index 13 gives column 1 and row 2, so "20%" and "40%"; index 35 gives "100%" for both.
        // emplace keeps the first entry, so an id repeated in a later atlas would not replace it.
        m.emplace(cells[i], IconPosition{atlas, std::to_string(i % 6 * 20) + "%", std::to_string(i / 6 * 20) + "%"});
      }
    };
    addAtlas("upgrade", UPGRADE_CELLS);
    addAtlas("gameplay", GAMEPLAY_CELLS);
    addAtlas("ui", UI_CELLS);
    return m;
  }();
  return MAP;
}

}  // namespace

std::optional<IconPosition> getGameIconPosition(std::string_view id) {
  if (id.empty()) return std::nullopt;
  const auto& map = positions();
  auto it = map.find(id);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

platform::SafeHtml iconHtml(std::string_view id, std::string_view fallback, std::string_view className) {
  auto pos = getGameIconPosition(id);
  if (!pos) return platform::SafeHtml::escape(fallback);
  // The size class brings its own leading space, because the template puts it right after the
  // atlas class.
  std::string sizeClass = className.empty() ? std::string() : " " + std::string(className);
  return platform::SafeHtml::fill(
      R"(<span class="game-picto game-picto--{}{}" style="--picto-x:{};--picto-y:{}" aria-hidden="true"></span>)",
      {pos->atlas, sizeClass, pos->x, pos->y});
}

}  // namespace ui
