// Stand-in for the boss objective until it is built: shows its name, never completes.
// Filled by the boss objective, which replaces this factory.
#include "i18n/I18n.hpp"
#include "objectives/ObjectiveDefs.hpp"

namespace objectives {
namespace {

class PendingBossObjective final : public FloorObjective {
 public:
  PendingBossObjective(frame::GameManager& game, int floor) : FloorObjective(game, floor) {
    intro = i18n::t("objective.boss.intro", {}, "Un boss garde cet étage");
  }
  std::string_view kindId() const override { return "boss"; }
  void update(double) override {}
  void draw(platform::Canvas2D&) override {}
  ui::ObjectiveStatus hudStatus() override {
    ui::ObjectiveStatus status;
    status.title = intro;
    return status;
  }
};

}  // namespace

std::unique_ptr<FloorObjective> makeBossObjective(frame::GameManager& g, int f) {
  return std::make_unique<PendingBossObjective>(g, f);
}

}  // namespace objectives
