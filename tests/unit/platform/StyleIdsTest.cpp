// Strings keep their ids from frame to frame; a frame ships only the ones the page has not
// seen, and the table starts afresh once it grows past its bound.
#include <string>

#include <gtest/gtest.h>

#include "platform/CommandBuffer.hpp"
#include "support/FakeCanvas.hpp"

namespace {

TEST(StyleIds, StayTheSameAcrossFramesAndOnlyNewOnesAreShipped) {
  fakes::FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  auto& buf = backend.buffer();
  c.setFillStyle("#ff2e6e");
  c.setStrokeStyle("#54ff8c");
  const int first = buf.str("#ff2e6e");
  EXPECT_EQ(buf.shipped(), 0u);
  c.flush();
  EXPECT_EQ(buf.shipped(), 2u);  // the page has both now
  c.setFillStyle("#54ff8c");
  c.setFillStyle("#ff2e6e");
  c.setFillStyle("#ffd23e");
  EXPECT_EQ(buf.str("#ff2e6e"), first);
  EXPECT_EQ(buf.strings().size() - buf.shipped(), 1u);  // only "#ffd23e" is new
  c.flush();
  // the flushed frame still reads back with its own texts
  const auto& frame = backend.frames.back();
  ASSERT_EQ(frame.size(), 3u);
  EXPECT_EQ(frame[0].text, "#54ff8c");
  EXPECT_EQ(frame[1].text, "#ff2e6e");
  EXPECT_EQ(frame[2].text, "#ffd23e");
  EXPECT_FALSE(buf.restarted());
}

TEST(StyleIds, TheTableStartsAfreshPastItsBound) {
  fakes::FakeCanvasBackend backend;
  auto& c = backend.mainCanvas();
  auto& buf = backend.buffer();
  for (std::size_t i = 0; i <= platform::CommandBuffer::MAX_STRINGS; ++i) c.fillText(std::to_string(i), 0, 0);
  c.flush();
  EXPECT_TRUE(buf.restarted());
  EXPECT_EQ(buf.strings().size(), 0u);
  EXPECT_EQ(buf.shipped(), 0u);
  c.fillText("7", 1, 2);
  EXPECT_EQ(buf.str("7"), 0);
  c.flush();
  EXPECT_FALSE(buf.restarted());
  EXPECT_EQ(backend.frames.back().at(0).text, "7");
}

}  // namespace
