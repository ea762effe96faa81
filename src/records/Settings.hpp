#pragma once
// The player's three settings in local storage. Nothing is kept in memory: every call reads
// the storage afresh, so a change is seen by the very next call anywhere.
#include <optional>
#include <string>
#include <string_view>

#include "i18n/Language.hpp"

namespace platform {
class Storage;
class Window;
}  // namespace platform

namespace records {

struct SettingsRecord {
  double musicVolume = 0.55;
  double sfxVolume = 0.5;
  i18n::Language language = i18n::Language::Fr;
  bool operator==(const SettingsRecord&) const = default;
};

struct SettingsPatch {
  std::optional<double> musicVolume;
  std::optional<double> sfxVolume;
  std::optional<i18n::Language> language;
};

class Settings {
 public:
  static constexpr std::string_view KEY = "zelmor_settings_v1";
  static constexpr std::string_view CHANGED_EVENT = "settings:changed";
  static constexpr std::string_view PREFIX = "zelmor_";

  // The settings kept in that storage; a change is announced on that window.
  Settings(platform::Storage& storage, platform::Window& window) : storage_(storage), window_(window) {}

  SettingsRecord load() const;
  // Lays the patch over the stored record, writes it whole and raises settings:changed.
  // None when the storage refused the write; nothing is announced then.
  std::optional<SettingsRecord> update(const SettingsPatch& patch);
  // Removes every key of the game but the settings, whatever else its name holds, and checks
  // that they are gone: false when one is left (a refused removal) or the storage is unreadable.
  bool resetSave();

  // The record read from a stored text (or a settings:changed detail), by the field rules.
  static SettingsRecord parse(std::string_view text);
  static std::string toJson(const SettingsRecord& record);

 private:
  platform::Storage& storage_;
  platform::Window& window_;
};

}  // namespace records
