#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "BundleTestSupport.hpp"
#include "HostMain.hpp"

namespace {

using kl::host::AppContext;
using kl::host::EmbeddedParts;
using kl::test::MemoryBundle;

class RecordingApp : public kl::host::WebviewApp {
 public:
  explicit RecordingApp(const char* failure = nullptr) : failure_(failure) {}
  void run(const AppContext& context) override {
    ran = true;
    pageFiles = context.assets.size();
    icons = context.windowIcons.size();
    title = std::string(context.config->window.title);
    if (failure_) throw kl::host::HostError(failure_);
  }
  bool ran = false;
  std::size_t pageFiles = 0;
  std::size_t icons = 0;
  std::string title;

 private:
  const char* failure_;
};

// Runs hostMain with its failure report caught in a string.
struct Outcome {
  int status = -1;
  std::string errors;
};

Outcome runHost(kl::host::WebviewApp& app, const EmbeddedParts& parts) {
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* err = open_memstream(&buffer, &size);
  Outcome outcome;
  outcome.status = kl::host::hostMain(app, parts, err);
  std::fclose(err);
  outcome.errors.assign(buffer, size);
  std::free(buffer);
  return outcome;
}

const MemoryBundle& page() {
  static const MemoryBundle BUNDLE({{"/index.html", "<html>"}, {"/src/main.js", "x"}});
  return BUNDLE;
}

const MemoryBundle& icons() {
  static const MemoryBundle BUNDLE(std::vector<kl::bundle::BundleFile>{{"/icon-32.png", "\x89PNG"}});
  return BUNDLE;
}

TEST(HostMain, ClosingTheWindowEndsWithStatusZero) {
  RecordingApp app;
  const Outcome outcome = runHost(app, {page().bytes(), icons().bytes()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_TRUE(app.ran);
  EXPECT_EQ(app.pageFiles, 2u);
  EXPECT_EQ(app.icons, 1u);
  EXPECT_EQ(app.title, "KESTRALUME");
}

TEST(HostMain, AHostErrorEndsWithStatus101AndItsText) {
  RecordingApp app("cannot open a window: no display is available");
  const Outcome outcome = runHost(app, {page().bytes(), icons().bytes()});
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.errors,
            "error while running KESTRALUME desktop app: cannot open a window: no display is "
            "available\n");
}

TEST(HostMain, AContextThatCannotBeBuiltStopsBeforeTheApp) {
  const std::string damaged = "KLB1 not really a bundle";
  const EmbeddedParts parts{{reinterpret_cast<const unsigned char*>(damaged.data()), damaged.size()}, icons().bytes()};
  RecordingApp app;
  const Outcome outcome = runHost(app, parts);
  EXPECT_EQ(outcome.status, 101);
  EXPECT_FALSE(app.ran);
  EXPECT_EQ(outcome.errors.rfind("the generated application context failed during its creation", 0), 0u)
      << outcome.errors;
  EXPECT_EQ(outcome.errors.find('\n'), outcome.errors.size() - 1) << "a single line";
}

TEST(HostMain, AnEmptyIconBundleMeansNoIcon) {
  RecordingApp app;
  const MemoryBundle none(std::vector<kl::bundle::BundleFile>{});
  EXPECT_EQ(runHost(app, {page().bytes(), none.bytes()}).status, 0);
  EXPECT_EQ(app.icons, 0u);
}

TEST(HostMainDeathTest, AFailureNothingCaughtEndsWith101AndItsMessage) {
  EXPECT_EXIT(
      {
        std::set_terminate(&kl::host::failUncaught);
        try {
          throw std::runtime_error("lost in a callback");
        } catch (...) {
          std::terminate();
        }
      },
      testing::ExitedWithCode(101), "error while running KESTRALUME desktop app: lost in a callback");
}

}  // namespace
