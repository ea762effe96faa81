// The music as the run hears it: a louder stretch speeds the run and is told, a quiet one
// calms it, a hit in the music thumps the view, and a pad press is a gesture that wakes the
// sound.
#include <array>
#include <cstdint>
#include <string>

#include "core/Json.hpp"
#include "i18n/I18n.hpp"
#include "support/GameFixture.hpp"

namespace {

using gametest::GameTest;
class WiringMusicTest : public GameTest {
 public:
  // What the current track's analyser hears in every band, 0 to 255.
  void loudness(std::uint8_t level) {
    const platform::AudioNodeId analyser = probe::musicAnalyser(g());
    ASSERT_NE(analyser, 0);
    std::array<std::uint8_t, 64> spectrum;
    spectrum.fill(level);
    platform.audio.spectra[analyser] = spectrum;
  }
  void seconds(double s) { frames(static_cast<int>(s * 60)); }
  // Whether a toast holding `words` shows within that many seconds.
  bool toastWithin(const std::string& words, double s) {
    for (int i = 0; i < static_cast<int>(s * 60); ++i) {
      frames(1);
      if (contains("toast", words)) return true;
    }
    return false;
  }
  void gesture() { platform.window.fire(platform::DomEvent{.type = "pointerdown"}); }
  void musicRun() {
    g();
    gesture();
    start();
    toughen();
    disarm();
  }
};

TEST_F(WiringMusicTest, ALouderStretchIsToldAndAQuietOneToo) {
  musicRun();
  loudness(40);
  seconds(2);
  loudness(255);
  EXPECT_TRUE(toastWithin(gametest::words(i18n::t("toast.tempoFast")), 3));
  // the next word on the pace comes five seconds after the last at the earliest
  loudness(0);
  EXPECT_TRUE(toastWithin(gametest::words(i18n::t("toast.tempoSlow")), 7));
}

TEST_F(WiringMusicTest, AHitInTheMusicThumpsTheView) {
  musicRun();
  loudness(0);
  seconds(3);
  ASSERT_EQ(shake(), 0);
  loudness(255);
  frames(2);
  EXPECT_GT(shake(), 0);
}

TEST_F(WiringMusicTest, APadPressWakesTheSoundEffects) {
  g();
  frames(1);
  const std::size_t before = platform.audio.contexts.size();
  platform::GamepadState pad;
  pad.connected = true;
  pad.buttons.resize(17);
  pad.buttons[0].pressed = true;
  platform.gamepads.pads = {pad};
  frames(2);
  // the music's analysis and the effects each have their own
  EXPECT_EQ(platform.audio.contexts.size(), before + 2);
}

TEST_F(WiringMusicTest, ANewRunHearsThePaceAfresh) {
  musicRun();
  loudness(40);
  seconds(2);
  loudness(255);
  ASSERT_TRUE(toastWithin(gametest::words(i18n::t("toast.tempoFast")), 3));
  core::events.emit(core::ev::RunRestart{});
  start();
  toughen();
  loudness(40);
  seconds(2);
  loudness(255);
  EXPECT_TRUE(toastWithin(gametest::words(i18n::t("toast.tempoFast")), 3));
}

TEST_F(WiringMusicTest, TheBeatFollowsThePlayingTrackNotThePageClock) {
  musicRun();
  const platform::MediaId track = probe::musicMedia(g());
  ASSERT_NE(track, 0);
  // well past anything the page clock has reached in this test
  platform.media.elements.at(track).currentTime = 100;
  frames(1);
  const auto music = core::js::parseJson(g().musicJson());
  ASSERT_TRUE(music);
  const double now = (*music)["now"].get<double>();
  const double trackTime = (*music)["trackTime"].get<double>();
  EXPECT_LT(now, 50);
  EXPECT_GT(trackTime, 99);
  EXPECT_LT(trackTime, 101);
}

}  // namespace
