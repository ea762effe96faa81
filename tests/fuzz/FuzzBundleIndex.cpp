// The desktop host's bundle as it may be found damaged: its index is checked whole or refused;
// every key it lists is then found, in order, and its stream decodes or fails without harm.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "BundleFormat.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    kl::bundle::BundleView view(std::span<const unsigned char>(data, size));
    for (std::size_t i = 0; i < view.size(); ++i) {
      std::string_view key = view.keyAt(i);
      if (i > 0 && !(view.keyAt(i - 1) < key)) std::abort();
      auto stream = view.find(key);
      if (!stream) std::abort();
      if (i < 4) (void)kl::bundle::decodeStream(*stream);
    }
    (void)view.find("index.html");
  } catch (const kl::bundle::FormatError&) {}
  return 0;
}
