#include <gtest/gtest.h>

#include "core/RunRandom.hpp"
#include "support/FakePlatform.hpp"

namespace {

TEST(RunRandom, UsesThePlatformUntilASourceIsInstalledAndAfterItIsRemoved) {
  fakes::FakePlatform platform;
  platform.random.values = {0.1, 0.2};
  EXPECT_EQ(core::random(), 0.1);
  int calls = 0;
  core::setRunRandom([&] { return ++calls / 10.0; });
  EXPECT_EQ(core::random(), 0.1);
  EXPECT_EQ(core::random(), 0.2);
  EXPECT_EQ(platform.random.draws, 1u);
  core::setRunRandom();
  EXPECT_EQ(core::random(), 0.2);
  EXPECT_EQ(calls, 2);
}

}  // namespace
