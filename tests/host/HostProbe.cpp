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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "FAIL: %s\n", why.c_str());
  std::exit(1);
}

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool near(Rgb other) const {
    return std::abs(r - other.r) <= 8 && std::abs(g - other.g) <= 8 && std::abs(b - other.b) <= 8;
  }
  std::string text() const {
    return "rgb(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ")";
  }
};

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top to bottom
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // More than a flat colour: at least 1% of a sampling grid differs from the commonest colour.
  bool hasContent() const {
    std::map<std::tuple<int, int, int>, int> counts;
    int samples = 0;
    for (int y = 2; y < height; y += 8) {
      for (int x = 2; x < width; x += 8) {
        const Rgb c = at(x, y);
        ++counts[{c.r, c.g, c.b}];
        ++samples;
      }
    }
    int commonest = 0;
    for (const auto& [colour, count] : counts) commonest = std::max(commonest, count);
    return samples > 0 && (samples - commonest) * 100 >= samples;
  }
  // The share of light, colourless pixels: the toolkit's default window and webview grey.
  double lightGreyShare() const {
    int grey = 0, samples = 0;
    for (int y = 2; y < height; y += 4) {
      for (int x = 2; x < width; x += 4) {
        const Rgb c = at(x, y);
        const int lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
        if (lo >= 170 && hi - lo <= 12) ++grey;
        ++samples;
      }
    }
    return samples ? static_cast<double>(grey) / samples : 0;
  }
  // Every 4th pixel of every 4th row: what the start keeps of each picture it sees.
  Shot grid() const {
    Shot out;
    out.width = width > 2 ? (width - 2 + 3) / 4 : 0;
    out.height = height > 2 ? (height - 2 + 3) / 4 : 0;
    out.rgb.reserve(static_cast<std::size_t>(out.width) * out.height * 3);
    for (int y = 2; y < height; y += 4) {
      for (int x = 2; x < width; x += 4) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        out.rgb.insert(out.rgb.end(), rgb.begin() + i, rgb.begin() + i + 3);
      }
    }
    return out;
  }
  // The share of pixels that differ clearly from another picture of the same size (1 when the
  // sizes differ).
  double differingShare(const Shot& other) const {
    if (other.width != width || other.height != height) return 1;
    const std::size_t pixels = rgb.size() / 3;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
      for (std::size_t c = 0; c < 3; ++c) {
        if (std::abs(rgb[i * 3 + c] - other.rgb[i * 3 + c]) > 48) {
          ++differing;
          break;
        }
      }
    }
    return pixels ? static_cast<double>(differing) / pixels : 0;
  }
  void save(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    GdkPixbuf* image =
        gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width, height, width * 3, nullptr, nullptr);
    GError* error = nullptr;
    if (!gdk_pixbuf_save(image, path.c_str(), "png", &error, nullptr)) {
      fail("cannot save " + path.string() + ": " + (error ? error->message : "?"));
    }
    g_object_unref(image);
    std::printf("screenshot: %s\n", path.c_str());
  }
};

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go under us

class Host {
 public:
  Host(const fs::path& program, const fs::path& runDir, bool withDisplay, int runNumber)
      : stderrPath_(runDir / ("stderr-" + std::to_string(runNumber) + ".txt")) {
    // Every folder the webview may write to points into the run folder: the player's
    // own data is never touched.
    for (const char* dir : {"data", "cache", "config", "home"}) fs::create_directories(runDir / dir);
    pid_ = fork();
    if (pid_ < 0) fail("fork failed");
    if (pid_ == 0) {
      setenv("XDG_DATA_HOME", (runDir / "data").c_str(), 1);
      setenv("XDG_CACHE_HOME", (runDir / "cache").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (runDir / "config").c_str(), 1);
      setenv("HOME", (runDir / "home").c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      // The test machine has no sound card: media and the audio graph play into a sink that
      // keeps real time without a device.
      setenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX", 1);
      // Without a session bus GLib tries to start one with dbus-launch on every connection,
      // from both processes; an address it cannot use makes it give up at once.
      setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
      if (!withDisplay) unsetenv("DISPLAY");
      std::freopen(stderrPath_.c_str(), "w", stderr);
      // Arguments are ignored by the host; passing some shows it.
      execl(program.c_str(), program.c_str(), "--ignored", "argument", static_cast<char*>(nullptr));
      std::perror("exec");
      _exit(127);
    }
  }
  ~Host() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid() const { return pid_; }

  std::optional<int> exitStatus(std::chrono::seconds within) {
    const auto until = Clock::now() + within;
    while (!status_ && Clock::now() < until) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      } else {
        std::this_thread::sleep_for(50ms);
      }
    }
    return status_;
  }
  bool running() {
    int raw = 0;
    if (!status_ && waitpid(pid_, &raw, WNOHANG) == pid_) {
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    return !status_;
  }
  std::string errors() const {
    std::ifstream in(stderrPath_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  fs::path stderrPath_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {
    // the X server can turn a connection away while it still tears down the last test's
    for (int tries = 0; !display_ && tries < 20; ++tries) {
      std::this_thread::sleep_for(250ms);
      display_ = XOpenDisplay(nullptr);
    }
    if (!display_) fail("no X display (run under xvfb-run)");
    XSetErrorHandler(&ignoreXErrors);
  }
  ~Screen() { XCloseDisplay(display_); }

  // Viewable top-level windows of the process.
  std::vector<Window> windowsOf(pid_t pid) {
    std::vector<Window> found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable ||
          attributes.override_redirect) {
        continue;
      }
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* value = nullptr;
      if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &value) == Success &&
          value) {
        if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid) {
          found.push_back(children[i]);
        }
        XFree(value);
      }
    }
    if (children) XFree(children);
    return found;
  }

  Window waitForWindow(Host& host, std::chrono::seconds within) {
    const auto until = Clock::now() + within;
    while (Clock::now() < until) {
      if (!host.running()) fail("the host ended before showing a window:\n" + host.errors());
      std::vector<Window> windows = windowsOf(host.pid());
      if (!windows.empty()) return windows.front();
      std::this_thread::sleep_for(100ms);
    }
    fail("no window appeared:\n" + host.errors());
  }

  std::string title(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    std::string text;
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), 0, 256, False, utf8, &type,
                           &format, &items, &after, &value) == Success &&
        value) {
      text.assign(reinterpret_cast<char*>(value), items);
      XFree(value);
    }
    return text;
  }

  bool hasIcon(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), 0, 2, False,
                                          XA_CARDINAL, &type, &format, &items, &after, &value) == Success &&
                       value && items == 2;
    if (value) XFree(value);
    return found;
  }

  std::pair<int, int> size(Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display_, window, &attributes);
    return {attributes.width, attributes.height};
  }

  Shot shoot(Window window) {
    const auto [width, height] = size(window);
    Shot shot;
    XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) fail("cannot read the window's pixels");
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    auto channel = [](unsigned long pixel, unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
      }
      return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        unsigned char* out = &shot.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        out[0] = channel(pixel, image->red_mask);
        out[1] = channel(pixel, image->green_mask);
        out[2] = channel(pixel, image->blue_mask);
      }
    }
    XDestroyImage(image);
    return shot;
  }

  // The pointer at the screen's far corner, away from any window: a window that opens under
  // it lights whatever it rests on a moment later, which is the pointer's doing, not the page's.
  void parkPointer() {
    const int screen = DefaultScreen(display_);
    XTestFakeMotionEvent(display_, screen, DisplayWidth(display_, screen) - 1, DisplayHeight(display_, screen) - 1,
                         CurrentTime);
    XSync(display_, False);
  }

  // A real click in the middle of the window, as the player's first gesture.
  void click(Window window) {
    const auto [width, height] = size(window);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), width / 2, height / 2, &x, &y, &child);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  // A real click at a point of the window, in the window's own pixels.
  void clickAt(Window window, int wx, int wy) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), wx, wy, &x, &y, &child);
    // The pointer arrives first and rests, as a hand's would: the page sees it enter and hover.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(250ms);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(60ms);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  // The pointer to a point of the window, in the window's own pixels, and resting there.
  void moveTo(Window window, int wx, int wy) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), wx, wy, &x, &y, &child);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
    std::this_thread::sleep_for(40ms);
  }

  // A real key event, as the keyboard sends it to the window under the pointer.
  void key(KeySym sym, bool down) {
    const KeyCode code = XKeysymToKeycode(display_, sym);
    if (!code) fail("no key code for a key the journey needs");
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XFlush(display_);
  }
  void tap(KeySym sym) {
    key(sym, true);
    std::this_thread::sleep_for(80ms);
    key(sym, false);
    std::this_thread::sleep_for(80ms);
  }

  // What the close button does: the window manager protocol's delete request.
  void close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

 private:
  Display* display_;
};

void expectClosesWithZero(Screen& screen, Window window, Host& host) {
  screen.close(window);
  const std::optional<int> status = host.exitStatus(30s);
  if (!status) fail("the host did not end after its window was closed");
  if (*status != 0)
    fail("closing the window ended the host with status " + std::to_string(*status) + ":\n" + host.errors());
  std::printf("closed: status 0\n");
}

Window expectMainWindow(Screen& screen, Host& host) {
  const Window window = screen.waitForWindow(host, 60s);
  const std::string title = screen.title(window);
  if (title != "KESTRALUME") fail("window title is \"" + title + "\"");
  const auto [width, height] = screen.size(window);
  if (width != 800 || height != 600) {
    fail("window is " + std::to_string(width) + " x " + std::to_string(height));
  }
  // The icon comes from the images step and may not be built yet: reported, not required.
  std::printf("window: \"%s\" %d x %d, %s\n", title.c_str(), width, height,
              screen.hasIcon(window) ? "with its icon" : "no icon");
  return window;
}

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

int probeMusic(const fs::path& program, const fs::path& runDir, const fs::path& screenshot) {
  static const char* const BAND_NAMES[] = {"plays", "graph", "element-lag", "decode-lag", "padding", "done"};
  constexpr int BANDS = 6;
  const Rgb green{0, 255, 0};
  Screen screen;
  Host host(program, runDir, true, 1);
  const Window window = screen.waitForWindow(host, 60s);
  Shot shot;
  const auto until = Clock::now() + 90s;
  auto band = [&](int i) { return shot.at(shot.width / 2, (2 * i + 1) * shot.height / (2 * BANDS)); };
  for (;;) {
    std::this_thread::sleep_for(300ms);
    // The page waits for a gesture before it plays anything, like the game.
    screen.click(window);
    shot = screen.shoot(window);
    if (band(BANDS - 1).near(green) || Clock::now() > until) break;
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
  else if (!band(0).near(green)) failure = "the title track did not play in the desktop window";
  if (!failure.empty()) {
    const std::string errors = host.errors();
    screen.close(window);
    if (!host.exitStatus(10s)) {
      kill(host.pid(), SIGKILL);
      host.exitStatus(5s);
    }
    fail(failure + ":\n" + errors);
  }
  expectClosesWithZero(screen, window, host);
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

// The title menu's start label, yellow, where the 800 x 600 layout puts it (centred in its
// button): no other screen of the journey lights that spot.
int startLabelPixels(const Shot& shot) {
  int yellow = 0;
  for (int y = 192; y < 232 && y < shot.height; ++y) {
    for (int x = 330; x < 470 && x < shot.width; ++x) {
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

// Clicks the start button once: the menu must give way to the power choice. How long it took
// is printed for the record (a figure, not a check).
void startRun(Screen& screen, Window window, Host& host) {
  const auto clicked = Clock::now();
  screen.clickAt(window, 400, 210);
  while (menuShown(screen.shoot(window))) {
    if (!host.running()) fail("the host ended on the title menu:\n" + host.errors());
    if (Clock::now() - clicked > 30s) fail("one click on the start button did not start a run");
    std::this_thread::sleep_for(100ms);
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clicked).count();
  std::printf("start: the menu gave way %lld ms after one click\n", static_cast<long long>(ms));
}

Window openGame(Screen& screen, Host& host) {
  const Window window = expectMainWindow(screen, host);
  const auto until = Clock::now() + 90s;
  while (!screen.shoot(window).hasContent() && Clock::now() < until) std::this_thread::sleep_for(200ms);
  // The menu's pictures and fonts settle.
  std::this_thread::sleep_for(3s);
  return window;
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
    screen.clickAt(window, 433, 415);
    std::this_thread::sleep_for(1500ms);
    waitForLightBar(screen, window, host, "the run", playing);

    // Around the arena with the keys, and a dash.
    for (KeySym k : {XK_d, XK_w, XK_a, XK_s, XK_Right, XK_Down}) {
      screen.key(k, true);
      std::this_thread::sleep_for(600ms);
      screen.key(k, false);
    }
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
    screen.clickAt(window, 433, 415);
    waitForLightBar(screen, window, host, "the second run", playing);
    std::this_thread::sleep_for(1500ms);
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
  const auto playing = [](const std::vector<int>& rows) { return rows.empty(); };
  Screen screen;
  Host host(program, runDir, true, 1);
  const Window window = openGame(screen, host);
  startRun(screen, window, host);
  std::this_thread::sleep_for(1000ms);
  screen.clickAt(window, 433, 415);
  std::this_thread::sleep_for(1500ms);
  waitForLightBar(screen, window, host, "the run", playing);
  // long enough for the first enemies to come in, and the player kept moving among them
  for (KeySym k : {XK_d, XK_s, XK_a, XK_w, XK_d, XK_s}) {
    screen.key(k, true);
    std::this_thread::sleep_for(900ms);
    screen.key(k, false);
  }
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
  const auto playing = [](const std::vector<int>& rows) { return rows.empty(); };
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  Screen screen;
  {
    Host host(program, runDir, true, 1);
    const Window window = openGame(screen, host);
    startRun(screen, window, host);
    std::this_thread::sleep_for(1000ms);
    screen.clickAt(window, 433, 415);
    std::this_thread::sleep_for(2500ms);
    waitForLightBar(screen, window, host, "the run", playing);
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

int main(int argc, char** argv) {
  if (argc < 4) fail("usage: kl_host_probe window|check-page|no-display <host> <run dir> [screenshot]");
  const std::string mode = argv[1];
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
