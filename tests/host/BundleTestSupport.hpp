#pragma once
// Bundles made in memory for the tests.
#include <span>
#include <string>
#include <vector>

#include "AssetBundle.hpp"
#include "BundleWriter.hpp"

namespace kl::test {

// Owns the blob that the bundle views.
struct MemoryBundle {
  std::string blob;
  host::AssetBundle bundle;

  explicit MemoryBundle(std::vector<bundle::BundleFile> files)
      : blob(bundle::packBundle(std::move(files))), bundle(bytes()) {}
  struct Packed {
    std::string blob;
  };
  explicit MemoryBundle(Packed packed) : blob(std::move(packed.blob)), bundle(bytes()) {}

  std::span<const unsigned char> bytes() const {
    return {reinterpret_cast<const unsigned char*>(blob.data()), blob.size()};
  }
};

}  // namespace kl::test
