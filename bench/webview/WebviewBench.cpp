// The page benchmark in the desktop host's engine: WebKitGTK's web view, in a window of the
// page benchmark's size with the host's own settings, loads a page, waits for it to be ready
// (the benchmark page's module by default, or the condition given) and runs the measuring
// function given in a file (bench/page-bench.mjs writes it), then prints what the function
// answers, a JSON text, on standard output. The function's second argument holds the
// program's own moments on the wall clock (ms since the epoch, as the page's timeOrigin):
// `launch` (the program's start), `view` (the web view made), `load` (its load asked for).
//   kl_webview_bench [--webkit-drawing] <page url> <function file> <arguments as JSON> [<ready condition>]
// (--webkit-drawing: WebKit's own default of accelerated drawing, as the host had it before it
// chose by the machine's GPU, for a comparison)
// Needs an X display (xvfb-run). Exits non-zero with a reason on standard error on failure.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <glib.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "WebviewSettings.hpp"

namespace {

struct Run {
  WebKitWebView* view = nullptr;
  GMainLoop* loop = nullptr;
  std::string body;   // the measuring call
  std::string ready;  // the page's readiness, asked again until it holds
  std::string result;
  std::string failure;
  bool started = false;
};

constexpr guint KEEP_AFTER_MS = 450;

void finish(Run& run, const std::string& failure) {
  if (!failure.empty() && run.failure.empty()) run.failure = failure;
  g_main_loop_quit(run.loop);
}

void onMeasured(GObject* source, GAsyncResult* res, gpointer data) {
  Run& run = *static_cast<Run*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
  if (!value) {
    finish(run, std::string("the measuring failed: ") + (error ? error->message : "no answer"));
    if (error) g_error_free(error);
    return;
  }
  if (!jsc_value_is_string(value)) {
    g_object_unref(value);
    finish(run, "the measuring answered no text");
    return;
  }
  gchar* text = jsc_value_to_string(value);
  run.result = text ? text : "";
  g_free(text);
  g_object_unref(value);
  // The processes are read from outside every 200 ms: they stay up for a reading after the
  // measured window before the web view is taken down.
  g_timeout_add(
      KEEP_AFTER_MS,
      [](gpointer data) {
        finish(*static_cast<Run*>(data), "");
        return G_SOURCE_REMOVE;
      },
      data);
}

void onReady(GObject* source, GAsyncResult* res, gpointer data);

// A page loaded again, or a web process gone, takes the measuring call's world with it: WebKit
// then answers the call with no value ("Unsupported result type"). Said as it is instead.
void onProcessGone(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  finish(*static_cast<Run*>(data), reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                       ? "the web process went over its memory limit and was ended"
                                       : "the web process crashed");
}

// The page is ready once its module has started; until then, asks again shortly.
gboolean askReady(gpointer data) {
  Run& run = *static_cast<Run*>(data);
  webkit_web_view_call_async_javascript_function(run.view, run.ready.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 onReady, data);
  return G_SOURCE_REMOVE;
}

void onReady(GObject* source, GAsyncResult* res, gpointer data) {
  Run& run = *static_cast<Run*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
  const bool ready = value && jsc_value_to_boolean(value);
  if (value) g_object_unref(value);
  if (error) g_error_free(error);
  if (!ready) {
    g_timeout_add(100, askReady, data);
    return;
  }
  webkit_web_view_call_async_javascript_function(run.view, run.body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                 onMeasured, data);
}

void onLoad(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  Run& run = *static_cast<Run*>(data);
  if (event == WEBKIT_LOAD_STARTED && run.started) {
    finish(run, "the page was loaded again while it was being measured");
    return;
  }
  if (event != WEBKIT_LOAD_FINISHED || run.started) return;
  run.started = true;
  askReady(data);
}

gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  finish(*static_cast<Run*>(data), std::string("cannot load ") + uri + ": " + error->message);
  return TRUE;
}

gboolean onTimeout(gpointer data) {
  finish(*static_cast<Run*>(data), "no answer within the time allowed");
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string wallMs() { return std::to_string(static_cast<double>(g_get_real_time()) / 1000.0); }

int main(int argc, char** argv) {
  const std::string launch = wallMs();
  const bool webkitDrawing = argc > 1 && std::string(argv[1]) == "--webkit-drawing";
  if (webkitDrawing) {
    --argc;
    ++argv;
  }
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: kl_webview_bench <page url> <function file> <arguments as JSON> [<ready condition>]\n");
    return 2;
  }
  std::ifstream file(argv[2]);
  std::stringstream source;
  source << file.rdbuf();
  if (!file || source.str().empty()) {
    std::fprintf(stderr, "kl_webview_bench: cannot read %s\n", argv[2]);
    return 2;
  }
  if (!webkitDrawing) kl::host::drawToolkitWithoutGlWhereNoGpu();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "kl_webview_bench: no display\n");
    return 1;
  }
  Run run;
  run.ready = std::string("return (") + (argc == 5 ? argv[4] : "window.benchReady === true") + ") === true;";
  run.loop = g_main_loop_new(nullptr, FALSE);

  WebKitSettings* settings = kl::host::newWebviewSettings(false);
  if (webkitDrawing) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // the window's size, 1280 x 720 unless KL_WEBVIEW_SIZE says another ("800x600")
  int width = 1280, height = 720;
  if (const char* size = std::getenv("KL_WEBVIEW_SIZE")) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
      width = w;
      height = h;
    }
  }
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, nullptr));
  g_object_unref(settings);
  run.view = WEBKIT_WEB_VIEW(view);
  const std::string made = wallMs();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoad), &run);
  g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), &run);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onProcessGone), &run);
  g_timeout_add_seconds(600, onTimeout, &run);
  // a failure inside the page comes back in its own words, whatever it threw
  run.body = "return Promise.resolve().then(() => (" + source.str() + ")(" + argv[3] + ", { launch: " + launch +
             ", view: " + made + ", load: " + wallMs() +
             " })).then((r) => JSON.stringify(r), (e) => { throw new Error(String((e && e.stack) || e)); });";
  webkit_web_view_load_uri(run.view, argv[1]);
  gtk_widget_show_all(window);
  g_main_loop_run(run.loop);
  gtk_widget_destroy(window);
  g_main_loop_unref(run.loop);
  if (!run.failure.empty()) {
    std::fprintf(stderr, "kl_webview_bench: %s\n", run.failure.c_str());
    return 1;
  }
  std::printf("%s\n", run.result.c_str());
  return 0;
}
