#pragma once
// Packs files into the bundle blob of BundleFormat.hpp.
#include <string>
#include <vector>

#include "BundleFormat.hpp"

namespace kl::bundle {

struct BundleFile {
  std::string key;    // "/src/main.js": the request path, as plain bytes
  std::string bytes;  // the file's content
};

struct PackStats {
  std::size_t entries = 0;
  std::size_t streams = 0;
  std::size_t compressed = 0;  // streams compressed anew (the rest came from the previous blob)
};

// Identical contents are stored once. A stream of `previous` whose entry of the same key
// still decodes to the same bytes is reused as it stands, so an unchanged page packs in a
// fraction of a second. Throws std::invalid_argument on duplicate keys or a blob over 4 GiB.
std::string packBundle(std::vector<BundleFile> files, const BundleView* previous = nullptr, PackStats* stats = nullptr);

// Brotli quality for one file: the best for text and code, a fast one for media that is
// already compressed and would gain nothing.
int qualityFor(const std::string& bytes);

}  // namespace kl::bundle
