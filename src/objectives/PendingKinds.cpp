// Stand-ins for the kinds not built yet: each shows its name and never completes.
// Filled by the objective kinds, one file pair per kind, which replace these factories.
#include <string>

#include "i18n/I18n.hpp"
#include "objectives/ObjectiveDefs.hpp"

namespace objectives {
namespace {

class PendingObjective final : public FloorObjective {
 public:
  PendingObjective(frame::GameManager& game, int floor, std::string_view id) : FloorObjective(game, floor), id_(id) {
    const ObjectiveDef* def = findObjectiveDef(id);
    intro = i18n::t("objective." + std::string(id) + ".name", {}, def ? def->name : id);
  }
  std::string_view kindId() const override { return id_; }
  void update(double) override {}
  void draw(platform::Canvas2D&) override {}
  ui::ObjectiveStatus hudStatus() override {
    ui::ObjectiveStatus status;
    status.title = intro;
    return status;
  }

 private:
  std::string_view id_;
};

}  // namespace

std::unique_ptr<FloorObjective> makeWordObjective(frame::GameManager& g, int f) {
  return std::make_unique<PendingObjective>(g, f, "word");
}
std::unique_ptr<FloorObjective> makeMirrorObjective(frame::GameManager& g, int f) {
  return std::make_unique<PendingObjective>(g, f, "mirror");
}
std::unique_ptr<FloorObjective> makeInvertedObjective(frame::GameManager& g, int f) {
  return std::make_unique<PendingObjective>(g, f, "inverted");
}
std::unique_ptr<FloorObjective> makeHazardZonesObjective(frame::GameManager& g, int f) {
  return std::make_unique<PendingObjective>(g, f, "hazard");
}

}  // namespace objectives
