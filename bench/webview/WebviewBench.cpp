// The page benchmark in the desktop host's engine: WebKitGTK's web view, in a window of the
// page benchmark's size with the host's own settings, loads the benchmark page, waits for it
// to be ready and runs the measuring function given in a file (bench/page-bench.mjs writes
// it), then prints what the function answers, a JSON text, on standard output.
//   kl_webview_bench <page url> <function file> <arguments as JSON>
// Needs an X display (xvfb-run). Exits non-zero with a reason on standard error on failure.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

struct Run {
  WebKitWebView* view = nullptr;
  GMainLoop* loop = nullptr;
  std::string body;  // the measuring call
  std::string result;
  std::string failure;
  bool started = false;
};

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
  gchar* text = jsc_value_to_string(value);
  run.result = text ? text : "";
  g_free(text);
  g_object_unref(value);
  finish(run, "");
}

void onReady(GObject* source, GAsyncResult* res, gpointer data);

// The page is ready once its module has started; until then, asks again shortly.
gboolean askReady(gpointer data) {
  Run& run = *static_cast<Run*>(data);
  webkit_web_view_call_async_javascript_function(run.view, "return window.benchReady === true;", -1, nullptr, nullptr,
                                                 nullptr, nullptr, onReady, data);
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

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kl_webview_bench <page url> <function file> <arguments as JSON>\n");
    return 2;
  }
  std::ifstream file(argv[2]);
  std::stringstream source;
  source << file.rdbuf();
  if (!file || source.str().empty()) {
    std::fprintf(stderr, "kl_webview_bench: cannot read %s\n", argv[2]);
    return 2;
  }
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "kl_webview_bench: no display\n");
    return 1;
  }
  Run run;
  run.body = "return (" + source.str() + ")(" + argv[3] + ").then((r) => JSON.stringify(r));";
  run.loop = g_main_loop_new(nullptr, FALSE);

  // the host's settings
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-javascript", TRUE, "javascript-can-open-windows-automatically", FALSE, "allow-file-access-from-file-urls",
      FALSE, "allow-universal-access-from-file-urls", FALSE, "enable-back-forward-navigation-gestures", FALSE, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, nullptr));
  g_object_unref(settings);
  run.view = WEBKIT_WEB_VIEW(view);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoad), &run);
  g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), &run);
  g_timeout_add_seconds(600, onTimeout, &run);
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
