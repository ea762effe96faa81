#pragma once
// What the host probe works with: a host started in its own data folder, the X display it
// shows its window on (found, read, saved, clicked, typed into, closed), and the checks that
// every probe makes of the main window.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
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

#include "ProcessTable.hpp"

namespace hostprobe {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The processes under the probe that are still alive (not yet ended and waited for): the hosts
// it started and the webview processes those started. The probe is their subreaper (main sets
// it), so a host's processes stay under the probe when the host ends before them.
inline std::vector<pid_t> liveDescendants() {
  std::map<pid_t, pid_t> parents;
  const std::vector<testsupport::ProcessEntry> table = testsupport::processTable();
  for (const auto& p : table) parents[p.pid] = p.parent;
  std::vector<pid_t> found;
  for (const auto& p : table) {
    pid_t up = p.parent;
    for (int depth = 0; up > 1 && up != getpid() && depth < 64; ++depth) up = parents.count(up) ? parents[up] : 0;
    if (up == getpid() && p.state != 'Z') found.push_back(p.pid);
  }
  return found;
}

// Ends every process under the probe and waits until each has gone, so that a failed check
// leaves no window on the shared display and no webview process working into the next test.
inline void endChildren() {
  const auto until = Clock::now() + 10s;
  for (;;) {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {}
    const std::vector<pid_t> left = liveDescendants();
    if (left.empty()) return;
    if (Clock::now() > until) {
      std::fprintf(stderr, "probe: %zu processes under the probe did not end\n", left.size());
      return;
    }
    for (pid_t pid : left) kill(pid, SIGKILL);
    std::this_thread::sleep_for(20ms);
  }
}

[[noreturn]] inline void fail(const std::string& why) {
  std::fprintf(stderr, "FAIL: %s\n", why.c_str());
  endChildren();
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

inline int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go under us

class Host {
 public:
  Host(const fs::path& program, const fs::path& runDir, bool withDisplay, int runNumber)
      : stderrPath_(runDir / ("stderr-" + std::to_string(runNumber) + ".txt")),
        gstLogPath_(runDir / ("gstreamer-" + std::to_string(runNumber) + ".txt")) {
    // Every folder the webview may write to points into the run folder: the player's
    // own data is never touched.
    for (const char* dir : {"data", "cache", "config", "home"}) fs::create_directories(runDir / dir);
    const pid_t probe = getpid();
    pid_ = fork();
    if (pid_ < 0) fail("fork failed");
    if (pid_ == 0) {
      // The host ends with the probe, however the probe ends: a failed check exits at once, and
      // a host left running would keep its window over the next test's on the shared display
      // and the test's output open until its time limit.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != probe) _exit(127);
      setenv("XDG_DATA_HOME", (runDir / "data").c_str(), 1);
      setenv("XDG_CACHE_HOME", (runDir / "cache").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (runDir / "config").c_str(), 1);
      setenv("HOME", (runDir / "home").c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      // The test machine has no sound card: media and the audio graph play into a sink that
      // keeps real time without a device.
      setenv("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX", 1);
      // GStreamer's warnings and errors kept apart, for a failure to show what the media did.
      setenv("GST_DEBUG", "2", 0);
      setenv("GST_DEBUG_NO_COLOR", "1", 1);
      setenv("GST_DEBUG_FILE", gstLogPath_.c_str(), 1);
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
  // The host and every process it started end with the object, whether the host has
  // closed already or not.
  ~Host() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    endChildren();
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
  // The last lines GStreamer logged in the host's processes.
  std::string mediaLog(std::size_t lines = 60) const {
    std::ifstream in(gstLogPath_);
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) {
      kept.push_back(line);
      if (kept.size() > lines) kept.erase(kept.begin());
    }
    std::string text;
    for (const std::string& line : kept) text += line + "\n";
    return text;
  }

 private:
  fs::path stderrPath_;
  fs::path gstLogPath_;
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
    pointerTo(window, width / 2, height / 2);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

  // A real click at a point of the window, in the window's own pixels.
  void clickAt(Window window, int wx, int wy) {
    // The pointer arrives first and rests, as a hand's would: the page sees it enter and hover.
    pointerTo(window, wx, wy);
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
    pointerTo(window, wx, wy);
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
  // The pointer moved to a point of the window, given in the window's own pixels.
  void pointerTo(Window window, int wx, int wy) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), wx, wy, &x, &y, &child);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  }

  Display* display_;
};

inline void expectClosesWithZero(Screen& screen, Window window, Host& host) {
  screen.close(window);
  const std::optional<int> status = host.exitStatus(30s);
  if (!status) fail("the host did not end after its window was closed");
  if (*status != 0)
    fail("closing the window ended the host with status " + std::to_string(*status) + ":\n" + host.errors());
  std::printf("closed: status 0\n");
}

inline Window expectMainWindow(Screen& screen, Host& host) {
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

}  // namespace hostprobe
