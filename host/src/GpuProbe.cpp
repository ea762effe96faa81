#include "GpuProbe.hpp"

#include <system_error>

namespace kl::host {

bool hasGpuRenderNode(const std::filesystem::path& driFolder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(driFolder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace kl::host
