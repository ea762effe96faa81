#include "objectives/TimedObjective.hpp"

#include <string>

#include "i18n/I18n.hpp"
#include "objectives/ObjectiveHelpers.hpp"

namespace objectives {

ObjectiveStatus holdStatus(std::string_view titleKey, std::string_view titleFallback, double timeLeft,
                           double progress) {
  ObjectiveStatus status;
  status.title = i18n::t(titleKey, {}, titleFallback);
  status.detail = i18n::t("objective.hold", {{"time", fmt(timeLeft)}}, "{time} à tenir");
  status.progress = progress;
  status.danger = true;
  return status;
}

}  // namespace objectives
