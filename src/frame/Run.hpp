#pragma once
// What lives for one run: its record, the player, the weapons, the effects, experience,
// upgrades, medkits, the player as the enemies see it, the equipped power and the level-up
// offer. A run start builds a new one whole, so nothing of the last run can linger; the game
// object holds one only while a run is on, and its systems are always there.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "effects/Effects.hpp"
#include "enemies/PlayerTarget.hpp"
#include "frame/RunHooks.hpp"
#include "frame/RunReactions.hpp"
#include "frame/RunState.hpp"
#include "player/PlayerController.hpp"
#include "progression/UpgradeSystem.hpp"
#include "progression/XPSystem.hpp"
#include "weapons/Weapon.hpp"

namespace input {
class Input;
}
namespace player {
class Pickups;
struct PowerDef;
}  // namespace player

namespace frame {

// The level-up cards on screen. Offers are numbered, so that a pick from an earlier offer is
// refused; a pick's callback also checks its run, as every choice of a run does.
class LevelUpOffer {
 public:
  explicit LevelUpOffer(int lastNumber = 0) : number_(lastNumber) {}
  // The next offer, with these cards; its number.
  int open(std::vector<progression::UpgradeCard> cards);
  // The card picked from that offer, once and only while it is the open one; the offer closes.
  std::optional<progression::UpgradeCard> take(int offer, const progression::UpgradeCard& card);
  // Closes an open offer; true when one was open.
  bool close();
  bool isOpen() const { return open_; }
  int number() const { return number_; }
  const std::vector<progression::UpgradeCard>& cards() const { return cards_; }

 private:
  std::vector<progression::UpgradeCard> cards_;
  int number_ = 0;
  bool open_ = false;
};

struct Run {
  // A run of that class with that power, its player driven by the input, its reactions asking
  // the game through `hooks`. The weapons and the medkits keep a reference to the player: they
  // are declared after it, so they go first.
  Run(RunState record, platform::Random& cosmetic, const audio::RhythmClock& beat, input::Input& input,
      std::string_view classId, const player::PowerDef& power, RunHooks& hooks);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  RunState record;
  // Made by the constructor, never null.
  std::unique_ptr<player::PlayerController> player;
  // The player as the enemies and crystals see it.
  std::unique_ptr<enemies::PlayerTarget> playerLink;
  weapons::WeaponList weapons;
  std::unique_ptr<progression::XPSystem> xp;
  std::unique_ptr<progression::UpgradeSystem> upgrades;
  std::unique_ptr<effects::Effects> effects;
  std::unique_ptr<player::Pickups> pickups;
  // The chosen second power (never none once a run has started).
  const player::PowerDef* power = nullptr;
  LevelUpOffer levelUp;
  // What the run hears on the bus; built before the systems above subscribe, released first.
  std::unique_ptr<RunReactions> reactions;
};

}  // namespace frame
