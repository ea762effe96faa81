#pragma once
// Whether the machine has a GPU that the web view can draw with.
#include <filesystem>

namespace kl::host {

// True when the folder of the kernel's graphics devices holds a render node (renderD128 and
// on), the device that WebKit's accelerated drawing opens; false when it holds none or is
// missing.
bool hasGpuRenderNode(const std::filesystem::path& driFolder = "/dev/dri");

}  // namespace kl::host
