// Strings keep their ids from frame to frame; a frame ships only the ones the page has not
// seen, and the table starts afresh once it grows past its bound.
#include <string>
#include <vector>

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

TEST(StyleIds, EachTextHasOneIdHoweverItIsHeld) {
  platform::CommandBuffer buf;
  // Texts alike in their length and in their first and last characters, an empty one, and
  // texts that share their start.
  const std::vector<std::string> texts = {
      "rgba(255, 46, 110, 0.5)",
      "rgba(255, 47, 110, 0.5)",
      "rgba(255, 46, 111, 0.5)",
      "rgba(255, 4, 6110, 0.5)",
      "",
      "#fff",
      "#ffd23e",
      "#ffd23f",
      "#ffd23",
      "a",
      "ab",
      std::string(300, 'x'),
      std::string(300, 'x') + "y",
  };
  std::vector<int> ids;
  ids.reserve(texts.size());
  for (const auto& t : texts) ids.push_back(buf.str(t));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(buf.strings().at(static_cast<std::size_t>(ids[i])), texts[i]) << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << texts[i] << " / " << texts[j];
  }
  // The same texts asked again, from other storage and in the other order, keep their ids.
  for (std::size_t i = texts.size(); i-- > 0;) {
    const std::string copy = texts[i];  // NOLINT(performance-unnecessary-copy-initialization): other storage
    EXPECT_EQ(buf.str(copy), ids[i]) << texts[i];
  }
  // One buffer whose text changes between the calls gets the id of what it holds each time.
  char held[] = "#ff2e6e";
  const int first = buf.str(held);
  held[6] = 'f';
  const int second = buf.str(held);
  EXPECT_NE(first, second);
  EXPECT_EQ(buf.strings().at(static_cast<std::size_t>(second)), "#ff2e6f");
  held[6] = 'e';
  EXPECT_EQ(buf.str(held), first);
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
  // a text of the old table is new to this one, and takes the next id
  EXPECT_EQ(buf.str("4000"), 1);
  EXPECT_EQ(buf.strings().at(1), "4000");
  c.flush();
  EXPECT_FALSE(buf.restarted());
  EXPECT_EQ(backend.frames.back().at(0).text, "7");
}

}  // namespace
