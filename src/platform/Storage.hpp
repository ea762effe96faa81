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
};

}  // namespace platform
