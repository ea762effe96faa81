#pragma once
// Kills turn into levels: a crystal drops where an enemy with experience dies, flies to the
// player inside the magnet radius and fills the gauge; each full gauge is one level. The
// gauge is also the dash's currency. Runs on real time. The crystals lie on the floor and are
// its own; the system keeps the rules and works on the current floor's list.
#include <vector>

#include "core/EventBus.hpp"
#include "platform/Canvas2D.hpp"

namespace enemies {
class PlayerTarget;
}
namespace platform {
class Random;
}

namespace progression {

struct XPCrystal {
  XPCrystal(double x, double y, double value, double wobble);

  double x, y;
  double value;
  bool big;
  double radius;
  bool dead = false;
  bool expired = false;
  bool magnetized = false;
  double lifetime = 15;
  double wobble;  // drawing phase, from the platform's generator
};

// In drop order.
using CrystalList = std::vector<XPCrystal>;

class XPSystem {
 public:
  // Subscribes to enemy:died; the player is the run's and is not owned. `cosmetic` gives each
  // crystal its drawing phase.
  XPSystem(platform::Random& cosmetic, enemies::PlayerTarget* player);
  ~XPSystem() { dispose(); }
  XPSystem(const XPSystem&) = delete;
  XPSystem& operator=(const XPSystem&) = delete;

  int requiredXP() const { return 5 + 4 * (level - 1); }
  // The gauge in XP; it holds whole tenths.
  double currentXP() const { return static_cast<double>(currentTenths) / 10; }

  void update(double dt);
  // True when a level was gained; one level at most per gain.
  bool gainXP(double amount);
  // True when paid; a refused spend changes and reports nothing.
  bool spend(double amount);
  void draw(platform::Canvas2D& ctx) const;
  void dispose() { subs_.release(); }
  // The floor's crystals, where drops land and which the steps move: a floor hands its list
  // over at its build and takes it back at its end. None between floors.
  void setFloorCrystals(CrystalList* crystals) { crystals_ = crystals; }

  enemies::PlayerTarget* player;
  int level = 1;
  // Kept in tenths as an integer so an exact requirement is never missed by rounding.
  long long currentTenths = 0;
  double magnetRadius = 70;
  double xpMult = 1;
  double fullHealthBonus = 0.1;

 private:
  platform::Random& cosmetic_;
  CrystalList* crystals_ = nullptr;
  // One crystal's step; true when it was collected.
  bool stepCrystal(XPCrystal& c, double dt);
  core::Subscriptions subs_;
};

}  // namespace progression
