/*
 * Makes each level-up offer good for one pick at most, and builds a run's systems in dependency
 * order. Both take and close end an offer and empty its cards. The Run constructor creates the
 * player before the systems that are handed it or its link.
 */
#include "frame/Run.hpp"

#include <string>
#include <utility>

#include "frame/PlayerLink.hpp"
#include "player/ClassKind.hpp"
#include "player/Pickups.hpp"
#include "player/Powers.hpp"
#include "progression/RunUpgradeContext.hpp"
#include "weapons/StartingWeapon.hpp"

namespace frame {

int LevelUpOffer::open(std::vector<progression::UpgradeCard> cards) {
  cards_ = std::move(cards);
  open_ = true;
  // The count carries on across offers: once offer 2 opens, a pick still holding 1 fails the check
  // in take.
  return ++number_;
}

std::optional<progression::UpgradeCard> LevelUpOffer::take(int offer, const progression::UpgradeCard& card) {
  if (!open_ || offer != number_) return std::nullopt;
  open_ = false;
  // The card may live in the list about to be dropped: keep a copy.
  progression::UpgradeCard picked = card;
  cards_.clear();
  return picked;
}

bool LevelUpOffer::close() {
  if (!open_) return false;
  open_ = false;
  cards_.clear();
  return true;
}

Run::Run(RunState recordIn, platform::Random& cosmetic, const audio::RhythmClock& beat, input::Input& input,
         std::string_view classId, const player::PowerDef& powerIn, RunHooks& hooks)
    : record(std::move(recordIn)), power(&powerIn) {
  // Before the systems below: the run's reactions hear every event first.
  reactions = std::make_unique<RunReactions>(*this, hooks);
  player = std::make_unique<player::PlayerController>(input);
  player->setClass(classId);
  playerLink = std::make_unique<PlayerLink>(*player);
  xp = std::make_unique<progression::XPSystem>(cosmetic, playerLink.get());
  // The context receives a pointer into this Run's own record, so the Run must stay at one
  // address.
  upgrades = std::make_unique<progression::UpgradeSystem>(
      std::make_unique<progression::RunUpgradeContext>(*player, weapons, xp.get(), cosmetic, &record.relicEmberCore));
  effects = std::make_unique<effects::Effects>(cosmetic, beat);
  pickups = std::make_unique<player::Pickups>(*player);
  weapons.push_back(weapons::makeStartingWeapon(player::findClass(classId).weapon, *player));
}

// Defined here because the header only forward-declares Pickups, and unique_ptr needs the complete
// type to delete it.
Run::~Run() = default;

}  // namespace frame
