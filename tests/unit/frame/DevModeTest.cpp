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
  EXPECT_FALSE(frame::DevMode::enabled());
  EXPECT_TRUE(frame::DevMode::toggle());
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "1");
  EXPECT_TRUE(frame::DevMode::unlocks("class:tank"));
  EXPECT_FALSE(frame::DevMode::unlocks("power:magnet"));
  platform.window.desktopHost = true;
  EXPECT_FALSE(frame::DevMode::enabled());
  EXPECT_FALSE(frame::DevMode::toggle());
  EXPECT_EQ(platform.storage.items["zelmor_local_godmode"], "1");
}

}  // namespace
