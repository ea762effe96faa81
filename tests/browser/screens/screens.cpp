// A test-only module: the real page and stylesheet with the game object built as the page
// builds it, and one entry that puts a chosen in-run screen up with sample data, so that a
// browser test can look at it and take its picture.
#include <string>

#include "frame/DevMode.hpp"
#include "frame/GameManager.hpp"
#include "i18n/I18n.hpp"
#include "platform/web/WebPlatform.hpp"
#include "player/ClassKind.hpp"
#include "progression/Relics.hpp"
#include "progression/UpgradePool.hpp"
#include "records/Contracts.hpp"
#include "records/Leaderboard.hpp"
#include "support/GameProbe.hpp"
#include "ui/UIManager.hpp"

namespace {
frame::GameManager* theGame = nullptr;
std::string lastPick;
int comboShown = 7;  // the sample HUD's combo

const std::vector<player::PowerDef> POWERS = {
    {"bulletTime", "power.bulletTime", "Bullet Time", "🕶️", 0, "Ralentit le temps 4,5 s.", nullptr, nullptr},
    {"shockwave", "power.shockwave", "Onde de choc", "💥", 0, "Repousse et blesse autour de vous.", nullptr, nullptr},
    {"magnet", "power.magnet", "Aimant total", "🧲", 0, "Attire tous les cristaux.", nullptr, nullptr},
    {"allyElite", "power.allyElite", "Élite allié", "🤝", 0, "Rallie les élites proches.", nullptr, nullptr},
};

void sampleHud(ui::UIManager& ui) {
  objectives::ObjectiveStatus status;
  status.title = "FAILLES";
  status.detail = "2 / 3 fermées";
  status.progress = 0.66;
  objectives::FloorRuleStatus rule{"modifier.frenzy", "⚡", "Frénésie", "ennemis plus rapides"};
  ui.setObjective(status, &rule, "objective.rift");
  comboShown = 7;
  ui.setCombo(comboShown, 1.34);
  ui.setPowerCharges({true, 1, false, 0.45});
  ui.setLiveRank({3, 12, 6, 2, ui::FloorBestInfo{"Ada", 83}, 47, false});
  ui.setTimer(127);
  ui.renderBuffs({{"damage", "🗡", "Dégâts", 2, false, false},
                  {"armor", "🛡", "Armure", 3, true, false},
                  {"tesla", "⚡", "Tesla", 1, false, true}});
  ui.showBossBar("LE COLOSSE");
  ui.setBossHP(0.62);
}
}  // namespace

extern "C" const char* kl_screens_last_pick() { return lastPick.c_str(); }

extern "C" void kl_screens_show(const char* which) {
  auto& game = *theGame;
  auto& ui = *probe::ui(game);
  const std::string name = which;
  lastPick.clear();
  if (name == "combo-up") {
    // The combo climbs by one on the HUD as it stands.
    ui.setCombo(++comboShown, 1.34);
    return;
  }
  // Over whatever is up: the longest floor toast, or the boss's banner.
  if (name == "over-toast") {
    ui.showToast("Sous-sol de récupération · ÉTAGE 1 — Fermez les failles · Frénésie : ennemis plus rapides", 600000,
                 "modifier.frenzy");
    return;
  }
  if (name == "over-banner") {
    ui::BossArrivalInfo boss;
    boss.name = "LE COLOSSE";
    boss.sector = "Sous-sol de récupération";
    ui.showBossArrival(boss);
    return;
  }
  // One page serves every screen in turn: what the last one put up goes first.
  ui.hidePowerSelect();
  ui.showState(ui.navigator().runOn() ? frame::GameState::Running : frame::GameState::Menu);
  ui.godPanel.hide();
  auto& page = platform::current().dom;
  page.removeClass(ui.toasts.toast, "visible");
  page.removeClass(ui.toasts.synergyUnlock, "active");
  page.removeClass(ui.toasts.synergyUnlock, "ascension");
  if (name == "power") {
    ui.showPowerSelect(POWERS, [](std::string_view id) { lastPick = id; });
    return;
  }
  game.startRun("bare", "Ada", "bulletTime");  // the menu gives way to the HUD, as in the game
  sampleHud(ui);
  // The world keeps drawing, but nothing moves: the sample stays as it was put up.
  probe::state(game) = frame::GameState::LevelUp;
  if (name == "toast") {
    ui.showToast("⚠️ Élite en approche", 600000, "alert.elite");
  } else if (name == "run") {
    // A floor start as the player meets it: the contract line, a longer buff list and the
    // floor's toast with its rule.
    static const records::DisplayedContract contract{records::CONTRACTS[0], "Chasseur", "Éliminez 80 ennemis"};
    ui.setContract(&contract, 23);
    ui.renderBuffs({{"damage", "🗡", "Dégâts", 2, false, false},
                    {"armor", "🛡", "Armure", 3, true, false},
                    {"tesla", "⚡", "Tesla", 1, false, true},
                    {"firerate", "✦", "Cadence", 2, false, false},
                    {"magnet", "🧲", "Aimant", 1, false, false}});
    ui.showToast("Sous-sol de récupération · ÉTAGE 1 — Fermez les failles · Frénésie : ennemis plus rapides", 600000,
                 "modifier.frenzy");
  } else if (name == "run-boss") {
    // A boss floor: the objective's detail is long, and so is the sector's name.
    objectives::ObjectiveStatus status;
    status.title = i18n::t("objective.boss.defeat", {{"name", "LE COLOSSE"}}, "Vaincre {name}");
    status.detail = i18n::t("objective.boss.hpLeft", {{"hp", 7565}}, "{hp} PV restants");
    status.progress = 0.4;
    status.danger = true;
    ui.setObjective(status, nullptr, "objective.boss");
    ui.setFloor(4, "Sous-sol de récupération");
  } else if (name == "gate-death") {
    // The gate collapsed: its toast, the one line that says why the run ended, comes in the step
    // that opens the game over.
    ui.showToast(i18n::t("toast.ascensionFailed", {}, "☠️ PORTE PERDUE — ÉLIMINATION"), 2800, "ui.ascension");
    probe::state(game) = frame::GameState::Running;
    probe::enterGameOver(game);
  } else if (name == "clear-after-exit") {
    // The rare cache charged, which clears the floor in the same step.
    ui.showToast(i18n::t("toast.ascensionCache", {}, "✦ CACHE RARE CHARGÉ — une carte rare garantie."), 2800,
                 "alert.record");
    probe::state(game) = frame::GameState::Running;
    probe::completeFloor(game);
  } else if (name == "godpanel") {
    platform::current().storage.setItem(frame::DEV_MODE_KEY, "1");
    probe::state(game) = frame::GameState::Running;
    probe::openGodPanel(game);
    probe::state(game) = frame::GameState::LevelUp;
  } else if (name == "boss-banner") {
    ui::BossArrivalInfo boss;
    boss.name = "LE COLOSSE";
    boss.sector = "Sous-sol de récupération";
    ui.showBossArrival(boss);
  } else if (name == "synergy-banner") {
    ui.showSynergyUnlock("⚡", "synergy.tech3", "Synergie Tech", "+1 chaîne, mine ou rebond");
  } else if (name == "gate-banner") {
    ui.showAscensionGate(20);
  } else if (name == "levelup") {
    // Cards as the offer shows them: texts and one tag chip; no rules behind them.
    const auto card = [](const char* id, progression::Rarity rarity, const char* icon, const char* title,
                         const char* desc, const progression::TagProgress& tag, int stacks = 0) {
      progression::UpgradeCard made;
      made.stacks = stacks;
      made.id = id;
      made.rarity = rarity;
      made.icon = icon;
      made.name = title;
      made.desc = desc;
      made.displayTags = {tag};
      return made;
    };
    ui.showLevelUp({card("damage", progression::Rarity::Common, "🗡", "Dégâts",
                         "+15 % de dégâts sur toutes les armes.", {"brutal", "BRUTAL", 1, 2, 3, false, false}),
                    card("tesla", progression::Rarity::Rare, "⚡", "Bobine Tesla", "Un arc frappe 3 ennemis proches.",
                         {"tech", "TECH", 2, 3, 3, false, true}),
                    card("armor", progression::Rarity::Common, "🛡", "Blindage", "+1 d'armure.",
                         {"survie", "SURVIE", 3, 3, 3, true, false}, 2)},
                   [](const progression::UpgradeCard& picked) { lastPick = picked.id; });
    ui.showState(frame::GameState::LevelUp);
  } else if (name.starts_with("levelup-pool:")) {
    // Every card of the pool as the class named after the colon meets it, in the page's
    // language; every other card completes a synergy, so that the ribbon lies on real names.
    game.startRun(name.substr(name.find(':') + 1), "Ada", "bulletTime");
    probe::state(game) = frame::GameState::LevelUp;
    auto& upgrades = probe::upgrades(game);
    std::vector<progression::UpgradeCard> cards;
    for (const auto& row : progression::UPGRADE_POOL) {
      progression::UpgradeCard card = upgrades.displayUpgrade(row);
      if (cards.size() % 2 == 1) {
        if (card.displayTags.empty()) card.displayTags.push_back({"tech", "TECH", 3, 3, 3, false, true});
        card.displayTags.front().willComplete = true;
      }
      cards.push_back(std::move(card));
    }
    ui.showLevelUp(cards, [](const progression::UpgradeCard& picked) { lastPick = picked.id; });
    ui.showState(frame::GameState::LevelUp);
  } else if (name == "relic-pool") {
    // Every relic, in the page's language.
    std::vector<progression::RelicDef> relics;
    for (const auto& row : progression::RELICS) relics.push_back(progression::displayRelic(row));
    ui.showRelicSelect(relics, [](const progression::RelicDef& r) { lastPick = r.id; });
  } else if (name == "relic") {
    ui.showRelicSelect(
        {{"colossus-plating", "", "", "Plaque du Colosse", "+40 PV max et +1 armure.", "relic.colossus-plating", "⬡"},
         {"prism-lens", "", "", "Lentille prismatique", "Les tirs traversent un ennemi de plus.", "relic.prism-lens",
          "◈"},
         {"ember-core", "", "", "Noyau de braise", "Les élites explosent en mourant.", "relic.ember-core", "✹"}},
        [](const progression::RelicDef& r) { lastPick = r.id; });
  } else if (name == "risk") {
    ui.showRiskChoice(ui::riskChoices(), [](const ui::RiskChoice& r) { lastPick = r.id; });
  } else if (name == "pause") {
    probe::state(game) = frame::GameState::Running;
    probe::togglePause(game);
  } else if (name == "floorclear") {
    probe::state(game) = frame::GameState::FloorClear;
    ui.showState(frame::GameState::FloorClear);
    ui.showFloorClear(3, true, true);
  } else if (name == "gameover-long") {
    // A long run: many records, a long build, every relic and a promotion; its entry on the
    // board the test stores is dated 1027.
    probe::state(game) = frame::GameState::GameOver;
    ui.showState(frame::GameState::GameOver);
    ui::GameOverInfo info;
    info.entryDate = 1000 + 27;
    info.floor = 14;
    info.time = 3725;
    info.level = 41;
    info.kills = 2318;
    info.eliteKills = 37;
    info.rank = 6;
    info.records = {"Étage 14", "2318 kills", "37 élites"};
    info.fragmentsEarned = 20;
    info.league = ui::LeagueResultInfo{"gold", "league.gold", "◆", "#ffd866", 14, true, true};
    ui::RunSummaryInfo summary;
    auto& upgrades = probe::upgrades(game);
    for (std::size_t i = 0; i < progression::UPGRADE_POOL.size() && i < 18; ++i) {
      const auto card = upgrades.displayUpgrade(progression::UPGRADE_POOL[i]);
      summary.build.push_back({card.id, card.icon, card.name, static_cast<int>(i % 3) + 1});
    }
    summary.bestCombo = 42;
    for (const auto& row : progression::RELICS) {
      const auto relic = progression::displayRelic(row);
      summary.relics.push_back({relic.iconId, relic.icon, relic.name});
    }
    info.runSummary = summary;
    ui.showGameOver(info);
    ui.setGlobalRank({5, 80});
  } else if (name == "gameover" || name == "gameover-own-row") {
    probe::state(game) = frame::GameState::GameOver;
    ui.showState(frame::GameState::GameOver);
    ui::GameOverInfo info;
    // The run just ended as the last row of the stored board.
    if (name == "gameover-own-row") info.entryDate = 1007;
    info.floor = 7;
    info.time = 754;
    info.level = 12;
    info.kills = 431;
    info.eliteKills = 6;
    info.rank = 2;
    info.records = {"Étage 7", "431 kills"};
    info.fragmentsEarned = 10;
    info.league = ui::LeagueResultInfo{"gold", "league.gold", "◆", "#ffd866", 7, true, true};
    info.runSummary = ui::RunSummaryInfo{
        {{"damage", "🗡", "Dégâts", 3}, {"armor", "🛡", "Blindage", 1}, {"tesla", "⚡", "Bobine Tesla", 2}},
        18,
        {{"relic.prism-lens", "◈", "Lentille prismatique"}}};
    ui.showGameOver(info);
    ui.setGlobalRank({5, 80});
  }
}

int main() {
  platform::Platform& p = webplatform::webPlatform();
  platform::install(&p);
  static frame::GameManager game(p, p.dom.getElementById("game"));
  theGame = &game;
  return 0;
}
