#include <gtest/gtest.h>

#include "frame/DevMode.hpp"
#include "support/FakePlatform.hpp"

namespace {

TEST(DevMode, AvailableOnlyOnALoopbackHostOutsideTheDesktopHost) {
  struct Case {
    const char* host;
    bool inside, available;
  };
  const Case cases[] = {{"localhost", false, true},
                        {"127.0.0.1", false, true},
                        {"[::1]", false, true},
                        {"localhost", true, false},
                        {"example.org", false, false},
                        {"127.0.0.2", false, false},
                        {"kestralume.localhost", false, false}};
  for (const auto& c : cases) EXPECT_EQ(frame::isDebugEnabled(c.host, c.inside), c.available) << c.host;
}

TEST(DevMode, TheStoredSwitchTogglesOnlyWhereTheModeIsAvailable) {
  fakes::FakePlatform platform;
  frame::DevMode dev(platform.window, platform.storage);
  EXPECT_FALSE(dev.enabled());
  EXPECT_TRUE(dev.toggle());
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "1");
  EXPECT_TRUE(dev.unlocks("class:tank"));
  EXPECT_FALSE(dev.unlocks("power:magnet"));
  platform.window.desktopHost = true;
  EXPECT_FALSE(dev.enabled());
  EXPECT_FALSE(dev.toggle());
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "1");
}

}  // namespace
