#pragma once
// The page's local key-value storage, synchronous. Writes report failure (full or
// unavailable storage) as false instead of throwing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::optional<std::string> getItem(std::string_view key) = 0;
  virtual bool setItem(std::string_view key, std::string_view value) = 0;
  virtual bool removeItem(std::string_view key) = 0;
  virtual std::vector<std::string> keys() = 0;
  // Copies the text under `from` to `to` as the storage holds it, without reading it as
  // UTF-8 on the way (a lone surrogate stays one); false when there is none or it is refused.
  virtual bool copyItem(std::string_view from, std::string_view to) = 0;
  // Removes every key that starts with `prefix` but `kept`, whatever else its name holds,
  // then lists the keys again: the number of such keys still there, or -1 when the storage
  // cannot be read at all.
  virtual int removePrefixed(std::string_view prefix, std::string_view kept) = 0;
};

}  // namespace platform
