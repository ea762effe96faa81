#pragma once
// The page as the program carries it: request path -> Brotli stream, read-only, shared by
// every request without locks.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BundleFormat.hpp"

namespace kl::host {

class AssetBundle {
 public:
  AssetBundle() = default;
  // Checks the blob's index (nothing is decoded); throws bundle::FormatError when damaged.
  explicit AssetBundle(std::span<const unsigned char> blob) : view_(blob) {}

  // The file's bytes, decoded afresh on every call; none when the key is missing or its
  // stream fails to decode.
  std::optional<std::string> get(std::string_view key) const {
    auto stream = view_.find(key);
    if (!stream) return std::nullopt;
    return bundle::decodeStream(*stream);
  }

  std::size_t size() const { return view_.size(); }
  std::string_view keyAt(std::size_t index) const { return view_.keyAt(index); }

 private:
  bundle::BundleView view_;
};

}  // namespace kl::host
