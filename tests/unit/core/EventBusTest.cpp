#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventBus.hpp"
#include "support/FakePlatform.hpp"
#include "support/GameProbe.hpp"

namespace {

struct Ping {
  static constexpr const char* NAME = "test:ping";
  int value = 0;
};
struct Pong {
  static constexpr const char* NAME = "test:pong";
};

using core::events;

class EventBusTest : public ::testing::Test {
 protected:
  fakes::FakePlatform platform;
  std::vector<std::string> log;
};

TEST_F(EventBusTest, ListenersRunInSubscriptionOrderWithThePayload) {
  events.on<Ping>([&](const Ping& p) { log.push_back("a" + std::to_string(p.value)); });
  events.on<Ping>([&](const Ping& p) { log.push_back("b" + std::to_string(p.value)); });
  events.emit(Ping{7});
  EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));
}

TEST_F(EventBusTest, AnEventWithoutPayloadDeliversAnEmptyRecord) {
  int heard = 0;
  events.on("test:pong", [&] { ++heard; });
  events.emit<Pong>();
  EXPECT_EQ(heard, 1);
}

TEST_F(EventBusTest, RemovingALaterListenerDuringEmissionSkipsIt) {
  core::Unsubscribe second;
  events.on<Ping>([&](const Ping&) {
    log.push_back("first");
    second();
  });
  second = events.on<Ping>([&](const Ping&) { log.push_back("second"); });
  events.emit(Ping{});
  events.emit(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

TEST_F(EventBusTest, RemovingAListenerThatAlreadyRanChangesNothing) {
  core::Unsubscribe first;
  first = events.on<Ping>([&](const Ping&) { log.push_back("first"); });
  events.on<Ping>([&](const Ping&) {
    log.push_back("second");
    first();
  });
  events.on<Ping>([&](const Ping&) { log.push_back("third"); });
  events.emit(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(EventBusTest, AListenerAddedDuringEmissionRunsInItLast) {
  bool added = false;
  events.on<Ping>([&](const Ping&) {
    log.push_back("a");
    if (!added) {
      added = true;
      events.on<Ping>([&](const Ping&) { log.push_back("late"); });
    }
  });
  events.on<Ping>([&](const Ping&) { log.push_back("b"); });
  events.emit(Ping{});
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "late"}));
}

TEST_F(EventBusTest, ANestedEmissionRunsToItsEndFirst) {
  events.on<Ping>([&](const Ping& p) {
    log.push_back("ping" + std::to_string(p.value));
    if (p.value == 1) events.emit(Ping{2});
  });
  events.on<Ping>([&](const Ping& p) { log.push_back("after" + std::to_string(p.value)); });
  events.emit(Ping{1});
  EXPECT_EQ(log, (std::vector<std::string>{"ping1", "ping2", "after2", "after1"}));
}

TEST_F(EventBusTest, UnsubscribeTwiceAndEmitAfterAllLeftDoNothing) {
  auto u1 = events.on<Ping>([&](const Ping&) { log.push_back("x"); });
  auto u2 = events.on<Ping>([&](const Ping&) { log.push_back("y"); });
  u1();
  u1();
  u2();
  events.emit(Ping{});
  events.emit<Pong>();  // never had listeners
  events.off("test:none", 42);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(probe::Access::listenerCount(events, Ping::NAME), 0u);
}

TEST_F(EventBusTest, AFailingListenerStopsTheEmissionAndReachesTheEmitter) {
  events.on<Ping>([&](const Ping&) { throw std::runtime_error("boom"); });
  events.on<Ping>([&](const Ping&) { log.push_back("never"); });
  EXPECT_THROW(events.emit(Ping{}), std::runtime_error);
  EXPECT_TRUE(log.empty());
  // the bus is still usable afterwards
  core::Unsubscribe u = events.on<Ping>([&](const Ping&) { log.push_back("later"); });
  u();
  EXPECT_EQ(probe::Access::listenerCount(events, Ping::NAME), 2u);
}

TEST_F(EventBusTest, SubscriptionsReleaseTogether) {
  {
    core::Subscriptions subs;
    subs.add(events.on<Ping>([&](const Ping&) { log.push_back("x"); }));
    subs.add(events.on("test:pong", [&] { log.push_back("y"); }));
    subs.release();
    subs.release();
  }
  events.emit(Ping{});
  events.emit<Pong>();
  EXPECT_TRUE(log.empty());
}

}  // namespace
