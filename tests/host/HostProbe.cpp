// Drives a desktop host on the X display the way a player would see it: starts it in a
// private data folder, finds its window, reads and saves what it shows, and closes it
// through the window manager protocol. Exits non-zero with a reason when a check fails.
//
//   kl_host_probe window     <host> <run dir> <screenshot.png>
//   kl_host_probe check-page <check host> <run dir> <screenshot.png>
//   kl_host_probe no-display <host> <run dir>
//   kl_host_probe music      <music check host> <run dir> <screenshot.png>
//   kl_host_probe journey    <host> <run dir> <screenshot folder>
//   kl_host_probe crash      <host> <run dir> <screenshot folder>
//   kl_host_probe veil       <host> <run dir> <screenshot folder>
//   kl_host_probe menu-edge  <host> <run dir> <screenshot folder>
//   kl_host_probe start      <host> <run dir> <screenshot folder>   (start-figures: no check, and
//                                                                   an earlier launch's run dir kept)
#include <exception>

#include "ProbeDisplay.hpp"

namespace hostprobe {
namespace {

int probeWindow(const fs::path& program, const fs::path& runDir, const fs::path& screenshot) {
  Screen screen;
  const auto started = Clock::now();
  Host host(program, runDir, true, 1);
  const Window window = expectMainWindow(screen, host);
  const auto mapped = Clock::now();
  auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };

  // Whatever the page has done by then, the first second must never show a light-grey box.
  std::this_thread::sleep_for(1s);
  Shot early = screen.shoot(window);
  fs::path earlyPath = screenshot;
  earlyPath.replace_filename(screenshot.stem().string() + "-first-second.png");
  early.save(earlyPath);
  if (early.lightGreyShare() > 0.02)
    fail("one second after the window mapped, " + std::to_string(static_cast<int>(early.lightGreyShare() * 100)) +
         "% of it is light grey");

  // The page is up once the window shows content: an empty webview, or the window before
  // the webview paints, is one flat colour. The game keeps animating, so give it a moment
  // more rather than waiting for a still picture.
  const auto until = Clock::now() + 90s;
  Shot shot = early;
  while (!shot.hasContent() && Clock::now() < until) {
    std::this_thread::sleep_for(100ms);
    shot = screen.shoot(window);
  }
  std::printf("timing: window mapped %lld ms after start, first page content by %lld ms\n",
              static_cast<long long>(ms(mapped - started)), static_cast<long long>(ms(Clock::now() - started)));
  if (shot.hasContent()) {
    std::this_thread::sleep_for(3s);
    shot = screen.shoot(window);
  }
  shot.save(screenshot);
  if (!shot.hasContent()) fail("the window never showed the page:\n" + host.errors());
  if (screen.windowsOf(host.pid()).size() != 1) fail("the host opened more than one window");
  expectClosesWithZero(screen, window, host);
  return 0;
}

int checkPageRun(const fs::path& program, const fs::path& runDir, const fs::path& screenshot, int run,
                 Rgb expectedStorage) {
  static const char* const BAND_NAMES[] = {"bridge", "module", "style", "wasm", "blob", "storage", "stay"};
  constexpr int BANDS = 7;
  const Rgb grey{128, 128, 128};
  const Rgb green{0, 255, 0};

  Screen screen;
  Host host(program, runDir, true, run);
  const Window window = expectMainWindow(screen, host);
  Shot shot;
  const auto until = Clock::now() + 60s;
  auto band = [&](int i) { return shot.at(shot.width / 2, (2 * i + 1) * shot.height / (2 * BANDS)); };
  for (;;) {
    std::this_thread::sleep_for(300ms);
    shot = screen.shoot(window);
    if (band(BANDS - 1).near(green) || Clock::now() > until) break;
  }
  shot.save(screenshot);

  bool ok = true;
  for (int i = 0; i < BANDS; ++i) {
    const Rgb seen = band(i);
    const Rgb expected = std::string(BAND_NAMES[i]) == "storage" ? expectedStorage : green;
    const bool passed = seen.near(expected);
    std::printf("run %d %-8s %s%s\n", run, BAND_NAMES[i], seen.text().c_str(),
                passed            ? ""
                : seen.near(grey) ? "  <- never finished"
                                  : "  <- wrong");
    ok = ok && passed;
  }
  if (!ok) fail("the check page did not pass in run " + std::to_string(run) + ":\n" + host.errors());
  if (screen.windowsOf(host.pid()).size() != 1) fail("the page opened a second window");
  expectClosesWithZero(screen, window, host);
  return 0;
}

int probeCheckPage(const fs::path& program, const fs::path& runDir, const fs::path& screenshot) {
  // The first run writes local storage (blue band), the second must read it back (green).
  checkPageRun(program, runDir, screenshot, 1, {0, 0, 255});
  checkPageRun(program, runDir, screenshot, 2, {0, 255, 0});
  return 0;
}

int probeNoDisplay(const fs::path& program, const fs::path& runDir) {
  Host host(program, runDir, false, 1);
  const std::optional<int> status = host.exitStatus(60s);
  if (!status) fail("the host kept running without a display");
  const std::string errors = host.errors();
  std::printf("status %d, stderr:\n%s", *status, errors.c_str());
  if (*status != 101) fail("expected status 101");
  if (errors.find("error while running KESTRALUME desktop app") == std::string::npos) {
    fail("the failure text is missing");
  }
  return 0;
}

// One launch of the music check page; the failure, if any, with the host's errors.
std::string musicRun(const fs::path& program, const fs::path& runDir, const fs::path& screenshot, int run) {
  static const char* const BAND_NAMES[] = {"plays", "graph", "element-lag", "decode-lag", "padding", "done"};
  constexpr int BANDS = 6;
  const Rgb green{0, 255, 0};
  Screen screen;
  Host host(program, runDir, true, run);
  const Window window = screen.waitForWindow(host, 60s);
  Shot shot;
  const Rgb pending{128, 128, 128};
  // The page judges the start within its own wait for it (a minute of its timers); the
  // measurement that follows has its own time, counted from that verdict.
  auto until = Clock::now() + 90s;
  bool judged = false;
  auto band = [&](int i) { return shot.at(shot.width / 2, (2 * i + 1) * shot.height / (2 * BANDS)); };
  for (;;) {
    std::this_thread::sleep_for(300ms);
    // The page waits for a gesture before it plays anything, like the game.
    screen.click(window);
    shot = screen.shoot(window);
    if (band(BANDS - 1).near(green)) break;
    if (!judged && !band(0).near(pending)) {
      judged = true;
      until = Clock::now() + 60s;
    }
    if (Clock::now() > until) break;
  }
  shot.save(screenshot);
  for (int i = 0; i < BANDS; ++i) std::printf("%-12s %s\n", BAND_NAMES[i], band(i).text().c_str());
  // A measured lag is painted as rgb(ms + 128, 0, 255).
  auto lag = [&](int i) -> std::string {
    const Rgb c = band(i);
    if (c.b < 250 || c.g > 8) return "not measured";
    return std::to_string(c.r - 128) + " ms";
  };
  // The decoder's own figures: lead-in in front of beat 0 and the decoded length beyond the
  // file's gapless length (0 and 0 when the encoder's delay and padding are honoured); the
  // element's, through the audio graph, is a rougher reading on this machine's null sink.
  const std::string figures = "beat 0 in WebKitGTK: decoder lead-in " + lag(3) +
                              ", decoded length beyond the gapless length " + lag(4) +
                              ", media element heard behind its position by " + lag(2);
  std::printf("%s\n", figures.c_str());
  // Kept beside the screenshot, for the test command to show even when the test passes.
  std::ofstream(fs::path(screenshot).replace_extension(".txt")) << figures << "\n";
  std::string failure;
  if (!band(BANDS - 1).near(green)) failure = "the music check page never finished";
  else if (!band(0).near(green)) {
    // the page's own view of it, painted into the two failed bands
    static const char* const REFUSALS[] = {"none", "another error", "NotAllowedError", "NotSupportedError",
                                           "AbortError"};
    const Rgb seen = band(0), refused = band(1);
    const int refusal = std::clamp((refused.g + 25) / 50, 0, 4);
    failure = "the title track did not play in the desktop window (the page saw " + std::to_string(seen.g) +
              " presses; the media element's ready state " + std::to_string(seen.b / 50) + ", its error code " +
              std::to_string(seen.b % 50) + "; its last start refused by " + REFUSALS[refusal] + ")";
  }
  if (!failure.empty()) {
    const std::string errors = host.errors() + "GStreamer's last lines:\n" + host.mediaLog();
    screen.close(window);
    if (!host.exitStatus(10s)) {
      kill(host.pid(), SIGKILL);
      host.exitStatus(5s);
    }
    return failure + ":\n" + errors;
  }
  expectClosesWithZero(screen, window, host);
  return {};
}

int probeMusic(const fs::path& program, const fs::path& runDir, const fs::path& screenshot) {
  // Seen on this machine right after a whole test run: a fresh profile's first launch whose
  // media element never started within a minute, the next launch playing at once. The title
  // is judged silent only when a second launch does not play it either.
  std::string failure = musicRun(program, runDir, screenshot, 1);
  if (failure.rfind("the title track did not play", 0) == 0) {
    std::printf("the title did not start in the first launch; launching again with an empty cache\n");
    // GStreamer's list of plugins, written in the cache by the first launch, is made anew
    fs::remove_all(runDir / "cache");
    fs::create_directories(runDir / "cache");
    failure = musicRun(program, runDir, screenshot, 2);
  }
  if (!failure.empty()) fail(failure);
  return 0;
}

// The rows, in the middle of the window, that hold a long run of light pixels: the fill of
// the light buttons of the pause and game-over screens (text never makes such a run).
std::vector<int> lightBarRows(const Shot& shot) {
  std::vector<int> rows;
  for (int y = 0; y < shot.height; ++y) {
    int run = 0, best = 0;
    for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
      const Rgb c = shot.at(x, y);
      const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
      run = lo >= 195 && hi - lo <= 35 ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best >= shot.width / 8) rows.push_back(y);
  }
  return rows;
}

int meanOf(const std::vector<int>& values) {
  long sum = 0;
  for (int v : values) sum += v;
  return values.empty() ? -1 : static_cast<int>(sum / static_cast<long>(values.size()));
}

// Waits until the window shows a light button (its mean row passing the test), or none.
std::vector<int> waitForLightBar(Screen& screen, Window window, Host& host, const char* what,
                                 const std::function<bool(const std::vector<int>&)>& wanted) {
  const auto until = Clock::now() + 30s;
  for (;;) {
    std::vector<int> rows = lightBarRows(screen.shoot(window));
    if (wanted(rows)) return rows;
    if (!host.running()) fail(std::string("the host ended while waiting for ") + what + ":\n" + host.errors());
    if (Clock::now() > until) fail(std::string("the window never showed ") + what);
    std::this_thread::sleep_for(200ms);
  }
}

// The bytes of the page's stored records in the data folder, whatever files the webview
// keeps them in.
std::string storedBytes(const fs::path& runDir) {
  std::string all;
  const fs::path dir = runDir / "data";
  if (!fs::exists(dir)) return all;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

bool holdsText(const std::string& bytes, const std::string& text) {
  std::string wide;  // UTF-16LE, as the webview stores values
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

// The title menu's start label, yellow, where the 800 x 600 layout puts it (at its button's left
// edge): no other screen of the journey lights that spot.
int startLabelPixels(const Shot& shot) {
  int yellow = 0;
  for (int y = 192; y < 232 && y < shot.height; ++y) {
    for (int x = 20; x < 140 && x < shot.width; ++x) {
      const Rgb c = shot.at(x, y);
      if (c.r > 200 && c.g > 160 && c.b < 140) ++yellow;
    }
  }
  return yellow;
}
bool menuShown(const Shot& shot) { return startLabelPixels(shot) > 120; }

void waitForMenu(Screen& screen, Window window, Host& host) {
  const auto until = Clock::now() + 30s;
  while (!menuShown(screen.shoot(window))) {
    if (!host.running()) fail("the host ended on the way to the title menu:\n" + host.errors());
    if (Clock::now() > until) fail("the title menu never came back");
    std::this_thread::sleep_for(200ms);
  }
}

// From the launch to the title menu drawn whole. The window is watched from the launch on, and
// pictured as often as the display allows from the moment it is viewable until its picture
// has held still for a while: the menu is whole from the first picture on that matches the
// settled one. With `strict`, the first picture with content must already be the whole menu
// (the window is shown only then). Prints the times as "start: {json}" for the benchmark;
// saves the first picture with content and the settled one.
int probeStart(const fs::path& program, const fs::path& runDir, const fs::path& shots, bool strict) {
  constexpr double SAME = 0.03;  // the menu holds no animation: what differs is a caret or a cursor
  Screen screen;
  screen.parkPointer();
  const auto started = Clock::now();
  Host host(program, runDir, true, 1);
  auto ms = [&](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - started).count();
  };
  Window window = 0;
  while (!window) {
    if (!host.running()) fail("the host ended before showing a window:\n" + host.errors());
    if (Clock::now() - started > 60s) fail("no window appeared:\n" + host.errors());
    const std::vector<Window> windows = screen.windowsOf(host.pid());
    if (!windows.empty()) window = windows.front();
    else std::this_thread::sleep_for(2ms);
  }
  const auto shown = Clock::now();
  // Every picture with content is kept on the sampling grid, with the time it was first seen
  // (a picture the same as the one before it is not kept again); the picture has settled once
  // none has differed from the one of the last change for a while. Measured from that change,
  // not from frame to frame, so that a slow transition counts as a change too.
  struct Seen {
    Clock::time_point at;
    Shot grid;
  };
  std::vector<Seen> seen;
  std::size_t change = 0;  // the picture of the last change, in `seen`
  std::optional<Shot> first;
  Shot last;
  for (;;) {
    const Shot shot = screen.shoot(window);
    const auto now = Clock::now();
    if (shot.hasContent()) {
      if (!first) first = shot;
      last = shot;
      Shot grid = shot.grid();
      if (seen.empty() || grid.rgb != seen.back().grid.rgb) {
        seen.push_back({now, std::move(grid)});
        if (seen.back().grid.differingShare(seen[change].grid) > SAME) change = seen.size() - 1;
      }
      if (now - seen[change].at > 3s) break;
    }
    if (now - started > 60s) break;
    if (!host.running()) fail("the host ended on its way to the title menu:\n" + host.errors());
  }
  if (!first) fail("the window never showed the page:\n" + host.errors());
  first->save(shots / "host-start-first.png");
  last.save(shots / "host-start-settled.png");
  // Whole from the first picture on which every later one matches the settled one.
  const Shot& settled = seen.back().grid;
  std::size_t wholeFrom = seen.size() - 1;
  while (wholeFrom > 0 && seen[wholeFrom - 1].grid.differingShare(settled) <= SAME) --wholeFrom;
  const double firstDiffers = seen.front().grid.differingShare(settled);
  const bool halfBuilt = wholeFrom != 0 || !menuShown(last);
  std::printf(
      "start: {\"shownMs\": %lld, \"firstContentMs\": %lld, \"wholeMs\": %lld, \"halfBuilt\": %s, "
      "\"firstDiffers\": %.3f}\n",
      static_cast<long long>(ms(shown)), static_cast<long long>(ms(seen.front().at)),
      static_cast<long long>(ms(seen[wholeFrom].at)), halfBuilt ? "true" : "false", firstDiffers);
  std::fflush(stdout);
  if (strict && halfBuilt) {
    fail("the window's first picture is not the whole title menu: " +
         std::to_string(static_cast<int>(firstDiffers * 100)) + "% of it differs from the settled menu");
  }
  expectClosesWithZero(screen, window, host);
  return 0;
}

// Clicks a point of the window once: the screen on which it lies must give way. How long it
// took is printed for the record (a figure, not a check).
void clickAway(Screen& screen, Window window, Host& host, int x, int y, bool (*shown)(const Shot&), const char* on,
               const char* failure) {
  const auto clicked = Clock::now();
  screen.clickAt(window, x, y);
  while (shown(screen.shoot(window))) {
    if (!host.running()) fail(std::string("the host ended on ") + on + ":\n" + host.errors());
    if (Clock::now() - clicked > 30s) fail(failure);
    std::this_thread::sleep_for(100ms);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked).count();
  std::printf("start: %s gave way %lld ms after one click\n", on, static_cast<long long>(ms));
}

// Clicks the start button once: the menu must give way to the power choice.
void startRun(Screen& screen, Window window, Host& host) {
  clickAway(screen, window, host, 400, 210, menuShown, "the title menu",
            "one click on the start button did not start a run");
}

Window openGame(Screen& screen, Host& host) {
  const Window window = expectMainWindow(screen, host);
  const auto until = Clock::now() + 90s;
  while (!screen.shoot(window).hasContent() && Clock::now() < until) std::this_thread::sleep_for(200ms);
  // The menu's pictures and fonts settle.
  std::this_thread::sleep_for(3s);
  return window;
}

// The power choice's frame of the second power, where the 800 x 600 layout puts its left edge:
// a long cyan column that no other screen of these probes draws there.
bool powerChoiceShown(const Shot& shot) {
  int best = 0;
  for (int x = 290; x < 316 && x < shot.width; ++x) {
    int rows = 0;
    for (int y = 150; y < 520 && y < shot.height; ++y) {
      const Rgb c = shot.at(x, y);
      if (c.b >= 150 && c.g >= 130 && c.r <= 120 && c.b - c.r >= 80) ++rows;
    }
    best = std::max(best, rows);
  }
  return best > 200;
}

// A power card of the choice, where the 800 x 600 layout puts it, clicked once the choice is on
// the screen; the run plays once the choice has given way (a key pressed before that is the
// power choice's, where Escape does nothing) and no light bar stands.
void pickFirstPower(Screen& screen, Window window, Host& host, std::chrono::milliseconds settle) {
  const auto opened = Clock::now();
  while (!powerChoiceShown(screen.shoot(window))) {
    if (!host.running()) fail("the host ended on its way to the power choice:\n" + host.errors());
    if (Clock::now() - opened > 30s) fail("the power choice never showed");
    std::this_thread::sleep_for(100ms);
  }
  clickAway(screen, window, host, 433, 415, powerChoiceShown, "the power choice",
            "one click on a power card did not start the run");
  std::this_thread::sleep_for(settle);
  waitForLightBar(screen, window, host, "the run", [](const std::vector<int>& rows) { return rows.empty(); });
}

// The player moved along the keys, each held for a while.
void walk(Screen& screen, std::initializer_list<KeySym> keys, std::chrono::milliseconds hold) {
  for (KeySym k : keys) {
    screen.key(k, true);
    std::this_thread::sleep_for(hold);
    screen.key(k, false);
  }
}

// A short game in the desktop window with real input: the title menu, a run played with the
// keyboard, a pause, the run abandoned to the game-over screen, PLAY AGAIN and a second run
// started, the window closed; then the window is opened again and the run's records are kept.
int probeJourney(const fs::path& program, const fs::path& runDir, const fs::path& shots) {
  auto save = [&](const Shot& shot, const char* name) {
    shot.save(shots / (std::string("host-journey-") + name + ".png"));
  };
  const auto pauseShown = [](const std::vector<int>& rows) { return !rows.empty() && meanOf(rows) < 350; };
  // The game-over screen's button stays in the window at the bottom, under the scrolling block.
  const auto gameOverShown = [](const std::vector<int>& rows) { return !rows.empty() && meanOf(rows) >= 350; };
  const auto playing = [](const std::vector<int>& rows) { return rows.empty(); };
  Screen screen;
  {
    Host host(program, runDir, true, 1);
    const Window window = openGame(screen, host);
    const Shot menu = screen.shoot(window);
    save(menu, "menu");
    if (!menuShown(menu)) fail("the window does not show the title menu");
    // The menu's start button, then the first power card, where the 800 x 600 layout puts them.
    startRun(screen, window, host);
    std::this_thread::sleep_for(1000ms);
    save(screen.shoot(window), "power");
    pickFirstPower(screen, window, host, 1500ms);

    // Around the arena with the keys, and a dash.
    walk(screen, {XK_d, XK_w, XK_a, XK_s, XK_Right, XK_Down}, 600ms);
    screen.tap(XK_space);
    save(screen.shoot(window), "run");

    screen.tap(XK_Escape);
    std::vector<int> rows = waitForLightBar(screen, window, host, "the pause screen", pauseShown);
    save(screen.shoot(window), "pause");
    screen.tap(XK_Escape);
    waitForLightBar(screen, window, host, "the run again", playing);
    std::this_thread::sleep_for(1s);

    // Paused again, then abandoned: the abandon button lies 158 px below the resume button.
    screen.tap(XK_Escape);
    rows = waitForLightBar(screen, window, host, "the pause screen", pauseShown);
    screen.clickAt(window, 400, meanOf(rows) + 158);
    rows = waitForLightBar(screen, window, host, "the game-over screen", gameOverShown);
    std::this_thread::sleep_for(1s);
    save(screen.shoot(window), "game-over");
    // PLAY AGAIN: back to the title menu, and a new run starts from it.
    screen.clickAt(window, 400, meanOf(rows));
    waitForMenu(screen, window, host);
    save(screen.shoot(window), "menu-again");
    startRun(screen, window, host);
    std::this_thread::sleep_for(1000ms);
    pickFirstPower(screen, window, host, 1500ms);
    save(screen.shoot(window), "second-run");
    expectClosesWithZero(screen, window, host);
  }
  const std::string name = "Survivant";  // the French default name: the narrow menu has no name field
  if (!holdsText(storedBytes(runDir), "zelmor_leaderboard_v1") || !holdsText(storedBytes(runDir), name)) {
    fail("the run's records are not in the window's data folder");
  }
  {
    Host host(program, runDir, true, 2);
    const Window window = openGame(screen, host);
    save(screen.shoot(window), "reopened");
    // The leaderboard drawer shows the kept run.
    screen.clickAt(window, 208, 498);
    std::this_thread::sleep_for(1500ms);
    save(screen.shoot(window), "records");
    expectClosesWithZero(screen, window, host);
  }
  if (!holdsText(storedBytes(runDir), name)) fail("the records did not outlive the second window");
  std::printf("journey: menu, run, pause, game over and records kept across two windows\n");
  return 0;
}

// The brightest of a picture's side strips (a quarter of the width at each side, where the
// pause screen puts nothing of its own), as the level that only a few pixels pass: each
// pixel's brightest channel.
int sideBrightness(const Shot& shot, double share) {
  std::vector<int> levels;
  for (int y = 0; y < shot.height; y += 2) {
    for (int x = 0; x < shot.width; x += 2) {
      if (x >= shot.width / 4 && x < shot.width * 3 / 4) continue;
      const Rgb c = shot.at(x, y);
      levels.push_back(std::max({c.r, c.g, c.b}));
    }
  }
  if (levels.empty()) return 0;
  std::sort(levels.begin(), levels.end());
  return levels[static_cast<std::size_t>(static_cast<double>(levels.size() - 1) * (1 - share))];
}

// The pause screen over a run: the game behind it is veiled by the overlay's near-black at
// 82 %, so nothing behind it reads brighter than 18 % of its own light plus the veil's colour,
// whatever the web view makes of the blur. The game's picture before the pause shows what
// there was to veil.
int probeVeil(const fs::path& program, const fs::path& runDir, const fs::path& shots) {
  const auto pauseShown = [](const std::vector<int>& rows) { return !rows.empty() && meanOf(rows) < 350; };
  Screen screen;
  Host host(program, runDir, true, 1);
  const Window window = openGame(screen, host);
  startRun(screen, window, host);
  std::this_thread::sleep_for(1000ms);
  pickFirstPower(screen, window, host, 1500ms);
  // long enough for the first enemies to come in, and the player kept moving among them
  walk(screen, {XK_d, XK_s, XK_a, XK_w, XK_d, XK_s}, 900ms);
  const Shot game = screen.shoot(window);
  game.save(shots / "host-veil-game.png");
  // a key pressed while the window is still taking focus can be lost: press again if no pause
  // screen came within a few seconds
  for (int tries = 0; tries < 2; ++tries) {
    screen.tap(XK_Escape);
    const auto until = Clock::now() + 5s;
    bool shown = false;
    while (!shown && Clock::now() < until) {
      shown = pauseShown(lightBarRows(screen.shoot(window)));
      if (!shown) std::this_thread::sleep_for(200ms);
    }
    if (shown) break;
  }
  waitForLightBar(screen, window, host, "the pause screen", pauseShown);
  std::this_thread::sleep_for(800ms);
  const Shot paused = screen.shoot(window);
  paused.save(shots / "host-veil-paused.png");
  constexpr double FEW = 0.005;  // the brightest half percent
  const int behind = sideBrightness(game, FEW);
  const int veiled = sideBrightness(paused, FEW);
  // 0.18 x 255 + 0.82 x 12, and a margin for the blur and the frames drawn in between
  constexpr int MOST = 66;
  std::printf("veil: the game's side strips reach %d, paused %d (at most %d)\n", behind, veiled, MOST);
  if (behind < 140) fail("the run's picture has nothing bright at its sides to veil (" + std::to_string(behind) + ")");
  if (veiled > MOST)
    fail("the paused window shows the game at its sides unveiled: " + std::to_string(veiled) + " where the veil lets " +
         std::to_string(MOST) + " through");
  expectClosesWithZero(screen, window, host);
  return 0;
}

// The title menu at the window's size scrolls (it is taller than 600 px) without a scrollbar,
// on a desktop that always shows scrollbars as on one that shows them under the pointer: the
// window's right edge, the pointer resting on it, holds no bar. A bar is a column of light
// grey (its trough and its thumb), which the menu's dark ground never shows there.
int probeMenuEdge(const fs::path& program, const fs::path& runDir, const fs::path& shots) {
  setenv("GTK_OVERLAY_SCROLLING", "0", 1);  // the desktop's "always show scrollbars"
  Screen screen;
  screen.parkPointer();
  Host host(program, runDir, true, 1);
  const Window window = openGame(screen, host);
  const auto [width, height] = screen.size(window);
  // the pointer comes to the edge and moves along it, as a hand reaching for a bar would
  for (int y = height / 3; y <= height / 2; y += 20) screen.moveTo(window, width - 4, y);
  std::this_thread::sleep_for(600ms);
  const Shot shot = screen.shoot(window);
  shot.save(shots / "host-menu-edge.png");
  if (!menuShown(shot)) fail("the window does not show the title menu");
  constexpr int EDGE = 18;  // wider than any bar the web view draws
  int barColumns = 0;
  for (int x = width - EDGE; x < width; ++x) {
    int grey = 0;
    for (int y = 0; y < height; ++y) {
      const Rgb c = shot.at(x, y);
      const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
      if (lo >= 90 && hi - lo <= 24) ++grey;
    }
    if (grey * 4 > height) ++barColumns;  // a quarter of the column's height: a thumb at least
  }
  std::printf("menu edge: %d of the right edge's %d columns hold a bar's grey\n", barColumns, EDGE);
  if (barColumns > 0) fail("a scrollbar stands at the title menu's right edge (" + std::to_string(barColumns) + " px)");
  expectClosesWithZero(screen, window, host);
  return 0;
}

// The webview's own processes outlive a killed host for a moment; the probe is their
// subreaper, so it can wait until every one of them is gone.
void waitForOrphans(std::chrono::seconds within) {
  const auto until = Clock::now() + within;
  while (Clock::now() < until) {
    const pid_t pid = waitpid(-1, nullptr, WNOHANG);
    if (pid < 0) return;  // no child left
    if (pid == 0) std::this_thread::sleep_for(100ms);
  }
  fail("the webview's processes did not end after the host was killed");
}

// A run ends on the game-over screen and the host is killed at once, without a chance to close;
// opened again on the same data folder, the board holds the run.
int probeCrash(const fs::path& program, const fs::path& runDir, const fs::path& shots) {
  const auto gameOverShown = [](const std::vector<int>& rows) { return !rows.empty() && meanOf(rows) >= 350; };
  const auto pauseShown = [](const std::vector<int>& rows) { return !rows.empty() && meanOf(rows) < 350; };
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  Screen screen;
  {
    Host host(program, runDir, true, 1);
    const Window window = openGame(screen, host);
    startRun(screen, window, host);
    std::this_thread::sleep_for(1000ms);
    pickFirstPower(screen, window, host, 2500ms);
    screen.tap(XK_Escape);
    const std::vector<int> rows = waitForLightBar(screen, window, host, "the pause screen", pauseShown);
    screen.clickAt(window, 400, meanOf(rows) + 158);
    waitForLightBar(screen, window, host, "the game-over screen", gameOverShown);
    screen.shoot(window).save(shots / "host-crash-game-over.png");
    kill(host.pid(), SIGKILL);
    host.exitStatus(10s);
    waitForOrphans(60s);
    std::printf("crash: the host was killed on the game-over screen\n");
  }
  {
    Host host(program, runDir, true, 2);
    const Window window = openGame(screen, host);
    screen.shoot(window).save(shots / "host-crash-reopened.png");
    expectClosesWithZero(screen, window, host);
  }
  const std::string stored = storedBytes(runDir);
  if (!holdsText(stored, "zelmor_leaderboard_v1") || !holdsText(stored, "Survivant")) {
    fail("the run shown on the game-over screen is not on the board after the crash");
  }
  std::printf("crash: the board holds the run after the host was killed\n");
  return 0;
}

}  // namespace
}  // namespace hostprobe

int main(int argc, char** argv) {
  using namespace hostprobe;
  if (argc < 4) fail("usage: kl_host_probe window|check-page|no-display <host> <run dir> [screenshot]");
  const std::string mode = argv[1];
  // Orphans of the hosts (their webview processes) stay under the probe, to be ended with it,
  // also when an error nobody caught ends the probe.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::set_terminate([] {
    endChildren();
    std::abort();
  });
  const fs::path program = argv[2];
  const fs::path runDir = argv[3];
  // The start's figures of a later launch are taken in the folders of the one before, as a
  // player's are: the media framework's list of plug-ins and the web view's caches kept.
  if (mode != "start-figures") fs::remove_all(runDir);
  fs::create_directories(runDir);
  if (mode == "no-display") return probeNoDisplay(program, runDir);
  if (argc < 5) fail("a screenshot path is needed");
  if (mode == "window") return probeWindow(program, runDir, argv[4]);
  if (mode == "check-page") return probeCheckPage(program, runDir, argv[4]);
  if (mode == "music") return probeMusic(program, runDir, argv[4]);
  if (mode == "journey") return probeJourney(program, runDir, argv[4]);
  if (mode == "crash") return probeCrash(program, runDir, argv[4]);
  if (mode == "veil") return probeVeil(program, runDir, argv[4]);
  if (mode == "menu-edge") return probeMenuEdge(program, runDir, argv[4]);
  if (mode == "start") return probeStart(program, runDir, argv[4], true);
  if (mode == "start-figures") return probeStart(program, runDir, argv[4], false);
  fail("unknown mode " + mode);
}
