// The web view draws with the GPU only where the machine has one: a render node among the
// kernel's graphics devices.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "GpuProbe.hpp"

namespace {

namespace fs = std::filesystem;

class DriFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kl-dri-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void holds(std::initializer_list<const char*> names) {
    for (const char* name : names) std::ofstream(dir / name) << "";
  }
  fs::path dir;
};

TEST_F(DriFolder, aRenderNodeIsAGpu) {
  holds({"card0", "renderD128"});
  EXPECT_TRUE(kl::host::hasGpuRenderNode(dir));
}

TEST_F(DriFolder, displayCardsAloneOrNoDevicesAreNoGpu) {
  EXPECT_FALSE(kl::host::hasGpuRenderNode(dir));
  // a display controller without a render node (a simple frame buffer) draws nothing itself
  holds({"card0", "by-path"});
  EXPECT_FALSE(kl::host::hasGpuRenderNode(dir));
}

TEST_F(DriFolder, aMissingFolderIsNoGpu) { EXPECT_FALSE(kl::host::hasGpuRenderNode(dir / "absent")); }

}  // namespace
