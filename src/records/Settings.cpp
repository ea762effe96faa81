#include "records/Settings.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/Json.hpp"
#include "platform/Storage.hpp"
#include "platform/Window.hpp"

namespace records {

namespace {

double volume(double v, double fallback) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, 0.0, 1.0);
}

}  // namespace

SettingsRecord Settings::parse(std::string_view text) {
  SettingsRecord rec;
  auto parsed = core::js::parseJson(text);
  if (!parsed || !parsed->is_object()) return rec;
  const core::js::Json& obj = *parsed;
  auto field = [&](const char* name) -> const core::js::Json* {
    auto it = obj.find(name);
    return it == obj.end() ? nullptr : &*it;
  };
  rec.musicVolume = volume(core::js::toNumber(field("musicVolume")), rec.musicVolume);
  rec.sfxVolume = volume(core::js::toNumber(field("sfxVolume")), rec.sfxVolume);
  const core::js::Json* lang = field("language");
  // any text but English's code reads as French
  const bool english =
      lang && lang->is_string() && lang->get_ref<const std::string&>() == i18n::languageCode(i18n::Language::En);
  rec.language = english ? i18n::Language::En : i18n::Language::Fr;
  return rec;
}

std::string Settings::toJson(const SettingsRecord& r) {
  core::js::Json j = core::js::Json::object();
  j["musicVolume"] = r.musicVolume;
  j["sfxVolume"] = r.sfxVolume;
  j["language"] = std::string(i18n::languageCode(r.language));
  return core::js::stringify(j);
}

SettingsRecord Settings::load() const {
  auto stored = storage_.getItem(KEY);
  if (!stored) return SettingsRecord{};
  // Read at every call, parsed only when the text changed: the texts look the language up
  // for every label.
  static std::string lastText;
  static SettingsRecord lastRecord;
  static bool cached = false;
  if (!cached || *stored != lastText) {
    lastRecord = parse(*stored);
    lastText = std::move(*stored);
    cached = true;
  }
  return lastRecord;
}

std::optional<SettingsRecord> Settings::update(const SettingsPatch& patch) {
  SettingsRecord next = load();
  if (patch.musicVolume) next.musicVolume = volume(*patch.musicVolume, 0.55);
  if (patch.sfxVolume) next.sfxVolume = volume(*patch.sfxVolume, 0.5);
  if (patch.language) next.language = *patch.language;
  std::string text = toJson(next);
  if (!storage_.setItem(KEY, text)) return std::nullopt;
  window_.dispatchCustomEvent(CHANGED_EVENT, text);
  return next;
}

bool Settings::resetSave() {
  // The storage compares the names as it holds them: a name that is not valid UTF-8 would be
  // another name once read here.
  return storage_.removePrefixed(PREFIX, KEY) == 0;
}

}  // namespace records
