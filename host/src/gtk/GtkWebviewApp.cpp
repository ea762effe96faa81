// The Linux webview: WebKitGTK in one GTK window. The page lives on our own scheme, answered
// from the bundle; the webview keeps its data under the user's data folder for this app.
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "AssetServer.hpp"
#include "HostPage.hpp"
#include "WebviewApp.hpp"
#include "WebviewSettings.hpp"

namespace kl::host {
namespace {

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

class GtkWebviewApp;

// The page's body colour (#0d0d10 in style.css), shown from the first frame of the window.
constexpr double PAGE_BACKGROUND[3] = {13 / 255.0, 13 / 255.0, 16 / 255.0};

void paintWindowBackground(GtkWidget* window) {
  GPtr<GtkCssProvider> css(gtk_css_provider_new());
  gtk_css_provider_load_from_data(css.get(), "window { background-color: #0d0d10; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// One request on its way through a worker thread. It holds its own copy of the bundle view
// (the blob itself is static), so nothing it reads can go away under it.
struct PendingRequest {
  GtkWebviewApp* app = nullptr;
  WebKitURISchemeRequest* request = nullptr;
  AssetBundle bundle;
  std::string url;
  std::string windowOrigin;
  AssetResponse response;
  std::string failure;

  ~PendingRequest() {
    if (request) g_object_unref(request);
  }
};

// The page is covered, in its own background colour, while it builds its title menu, and
// uncovered once the page says the menu is whole: the game's module started, the menu's
// pictures decoded. The window itself is shown at once, so that the page lays out at the
// window's size and runs its frames (a hidden web view does neither, and its first picture
// once shown was still half-built). A page that does not ask for it (by its "shown-when" note)
// is uncovered at the end of its load, and no page stays covered past REVEAL_LIMIT_MS.
constexpr guint REVEAL_POLL_MS = 15;
constexpr guint REVEAL_LIMIT_MS = 20000;
constexpr const char* REVEAL_QUERY =
    "(() => { if (window.kestralume && window.kestralume.whole) return 'whole';"
    " return document.querySelector('meta[name=\"shown-when\"][content=\"whole\"]') ? 'building' : 'silent'; })()";

constexpr const char* SHOWN_EVENT = "window.dispatchEvent(new Event('host:shown'))";

gboolean paintCover(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_set_source_rgb(cr, PAGE_BACKGROUND[0], PAGE_BACKGROUND[1], PAGE_BACKGROUND[2]);
  cairo_paint(cr);
  return TRUE;
}

class Reveal {
 public:
  // Holds the view and the cover: the window's destruction at the end of the run would
  // otherwise free them under it.
  Reveal(GtkWidget* cover, WebKitWebView* view)
      : cover_(GTK_WIDGET(g_object_ref(cover))), view_(WEBKIT_WEB_VIEW(g_object_ref(view))) {
    g_signal_connect(view, "load-changed", G_CALLBACK(&Reveal::onLoadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&Reveal::onLoadFailed), this);
    limit_ = g_timeout_add(REVEAL_LIMIT_MS, &Reveal::onLimit, this);
  }
  ~Reveal() {
    g_signal_handlers_disconnect_by_data(view_, this);
    if (limit_) g_source_remove(limit_);
    if (poll_) g_source_remove(poll_);
    if (pending_) g_cancellable_cancel(pending_.get());
    g_object_unref(view_);
    g_object_unref(cover_);
  }
  Reveal(const Reveal&) = delete;
  Reveal& operator=(const Reveal&) = delete;

 private:
  void uncover() {
    if (uncovered_) return;
    uncovered_ = true;
    gtk_widget_hide(cover_);
    // the keys go to the page from the first moment it is seen
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    // Told only now, the page starts what may hold its thread (its audio graphs start the media
    // framework) once its whole first picture is on the screen.
    webkit_web_view_evaluate_javascript(view_, SHOWN_EVENT, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  void ask() {
    poll_ = 0;
    pending_.reset(g_cancellable_new());
    webkit_web_view_evaluate_javascript(view_, REVEAL_QUERY, -1, nullptr, nullptr, pending_.get(), &Reveal::onAnswer,
                                        this);
  }
  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* reveal = static_cast<Reveal*>(self);
    if (event == WEBKIT_LOAD_FINISHED && !reveal->uncovered_ && !reveal->asking_) {
      reveal->asking_ = true;
      reveal->ask();
    }
  }
  static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self) {
    // the webview's own error page is worth seeing
    static_cast<Reveal*>(self)->uncover();
    return FALSE;
  }
  static void onAnswer(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      g_error_free(error);
      return;  // the reveal is gone
    }
    auto* reveal = static_cast<Reveal*>(self);
    reveal->pending_.reset();
    GText answer(value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
    if (answer && std::string_view(answer.get()) == "building") {
      reveal->poll_ = g_timeout_add(REVEAL_POLL_MS, &Reveal::onPoll, self);
      return;
    }
    reveal->uncover();
  }
  static gboolean onPoll(gpointer self) {
    static_cast<Reveal*>(self)->ask();
    return G_SOURCE_REMOVE;
  }
  static gboolean onLimit(gpointer self) {
    auto* reveal = static_cast<Reveal*>(self);
    reveal->limit_ = 0;
    reveal->uncover();
    return G_SOURCE_REMOVE;
  }

  GtkWidget* cover_;
  WebKitWebView* view_;
  GPtr<GCancellable> pending_;
  guint limit_ = 0;
  guint poll_ = 0;
  bool asking_ = false;
  bool uncovered_ = false;
};

class GtkWebviewApp final : public WebviewApp {
 public:
  void run(const AppContext& context) override;

  // A failure in a callback cannot unwind through the toolkit's C frames: it is kept, the
  // loop stops, and run() reports it.
  void fail(const std::string& message) {
    if (failure_.empty()) failure_ = message.empty() ? "unknown failure" : message;
    if (loop_) g_main_loop_quit(loop_);
  }

 private:
  static void onSchemeRequest(WebKitURISchemeRequest* request, gpointer self);
  static void serveOnWorker(GTask* task, gpointer, gpointer data, GCancellable*);
  static void onServed(GObject*, GAsyncResult* result, gpointer);
  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  static void onDestroy(GtkWidget*, gpointer self);

  const AppContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::string failure_;
};

std::string failureText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

void GtkWebviewApp::onSchemeRequest(WebKitURISchemeRequest* request, gpointer self) {
  auto* app = static_cast<GtkWebviewApp*>(self);
  try {
    auto pending = std::make_unique<PendingRequest>();
    pending->app = app;
    pending->request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request));
    pending->bundle = app->context_->assets;
    pending->url = webkit_uri_scheme_request_get_uri(request);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const gchar* viewUri = view ? webkit_web_view_get_uri(view) : nullptr;
    pending->windowOrigin = viewUri ? originOf(viewUri) : std::string();
    if (pending->windowOrigin.empty()) pending->windowOrigin = hostOrigin();

    // Decoding a track takes a moment: keep it off the window's thread.
    GPtr<GTask> task(g_task_new(nullptr, nullptr, &GtkWebviewApp::onServed, nullptr));
    g_task_set_task_data(task.get(), pending.release(),
                         [](gpointer data) { delete static_cast<PendingRequest*>(data); });
    g_task_run_in_thread(task.get(), &GtkWebviewApp::serveOnWorker);
  } catch (...) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "request failed");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    app->fail(failureText(std::current_exception()));
  }
}

void GtkWebviewApp::serveOnWorker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* pending = static_cast<PendingRequest*>(data);
  try {
    pending->response = serveAssetRequest(pending->bundle, pending->url, pending->windowOrigin);
  } catch (...) {
    pending->failure = failureText(std::current_exception());
  }
  g_task_return_boolean(task, TRUE);
}

void GtkWebviewApp::onServed(GObject*, GAsyncResult* result, gpointer) {
  auto* pending = static_cast<PendingRequest*>(g_task_get_task_data(G_TASK(result)));
  try {
    if (!pending->failure.empty()) throw HostError(pending->failure);
    AssetResponse& answer = pending->response;

    // The body moves into the bytes object, which frees it once the webview is done.
    auto* body = new std::string(std::move(answer.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body);
    GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    const gint64 length = static_cast<gint64>(g_bytes_get_size(bytes));
    g_bytes_unref(bytes);

    GPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    if (const std::string* type = answer.header("Content-Type")) {
      webkit_uri_scheme_response_set_content_type(response.get(), type->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(pending->request, response.get());
  } catch (...) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "request failed");
    webkit_uri_scheme_request_finish_error(pending->request, error);
    g_error_free(error);
    pending->app->fail(failureText(std::current_exception()));
  }
}

gboolean GtkWebviewApp::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // One window only.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // A dropped file or link arrives as a navigation: the game page is never replaced
      // by anything outside our origin.
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (!uri || !isOwnOrigin(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // Nothing is ever downloaded to disk.
      if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

void GtkWebviewApp::onDestroy(GtkWidget*, gpointer self) {
  auto* app = static_cast<GtkWebviewApp*>(self);
  if (app->loop_) g_main_loop_quit(app->loop_);
}

GList* loadIcons(const std::vector<std::string>& pngs) {
  GList* icons = nullptr;
  for (const std::string& png : pngs) {
    GPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) break;
    const bool read =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    GdkPixbuf* image = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    // An unreadable icon only costs the window its picture.
    if (image) icons = g_list_append(icons, g_object_ref(image));
  }
  return icons;
}

void GtkWebviewApp::run(const AppContext& context) {
  const AppConfig& config = *context.config;
  context_ = &context;
  drawToolkitWithoutGlWhereNoGpu();
  if (!gtk_init_check(nullptr, nullptr)) {
    throw HostError("cannot open a window: no display is available");
  }

  // The page's data (its local storage) persists in this app's own folders.
  GText dataDir(g_build_filename(g_get_user_data_dir(), std::string(config.identifier).c_str(), nullptr));
  GText cacheDir(g_build_filename(g_get_user_cache_dir(), std::string(config.identifier).c_str(), nullptr));
  if (g_mkdir_with_parents(dataDir.get(), 0700) != 0 || g_mkdir_with_parents(cacheDir.get(), 0700) != 0) {
    throw HostError(std::string("cannot create the data folder ") + dataDir.get());
  }
  GPtr<WebKitWebsiteDataManager> data(
      config.persistentData ? webkit_website_data_manager_new("base-data-directory", dataDir.get(),
                                                              "base-cache-directory", cacheDir.get(), nullptr)
                            : webkit_website_data_manager_new_ephemeral());
  GPtr<WebKitWebContext> web(webkit_web_context_new_with_website_data_manager(data.get()));

  const std::string scheme(config.scheme);
  webkit_web_context_register_uri_scheme(web.get(), scheme.c_str(), &GtkWebviewApp::onSchemeRequest, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

  GPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  const std::string pagePattern = hostOrigin() + "/*";
  const gchar* allowList[] = {pagePattern.c_str(), nullptr};
  WebKitUserScript* bridge = webkit_user_script_new(bridgeScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowList, nullptr);
  webkit_user_content_manager_add_script(content.get(), bridge);
  webkit_user_script_unref(bridge);

  GPtr<WebKitSettings> settings(newWebviewSettings(config.developerTools));

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  const WindowConfig& shape = config.window;
  gtk_widget_set_name(window, std::string(shape.label).c_str());
  gtk_window_set_role(GTK_WINDOW(window), std::string(shape.label).c_str());
  gtk_window_set_title(GTK_WINDOW(window), std::string(shape.title).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), shape.width, shape.height);
  gtk_window_set_resizable(GTK_WINDOW(window), shape.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window), shape.decorated);
  if (GList* icons = loadIcons(context.windowIcons)) {
    gtk_window_set_icon_list(GTK_WINDOW(window), icons);
    g_list_free_full(icons, g_object_unref);
  }
  if (shape.startMaximized) gtk_window_maximize(GTK_WINDOW(window));
  if (shape.startFullscreen) gtk_window_fullscreen(GTK_WINDOW(window));

  // The game holds its own sound until the player's first gesture. Left to the webview's autoplay
  // rule, the audio output would start inside that gesture, holding up its click for seconds on
  // a busy machine; allowed, it starts while the title menu settles.
  GPtr<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web.get(), "user-content-manager", content.get(),
                              "settings", settings.get(), "website-policies", policies.get(), nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkWebviewApp::onDecidePolicy), this);
  // Until the page paints, the window and the view show the page's own dark background
  // rather than the toolkit's light grey.
  const GdkRGBA pageBackground{PAGE_BACKGROUND[0], PAGE_BACKGROUND[1], PAGE_BACKGROUND[2], 1};
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &pageBackground);
  paintWindowBackground(window);
  GtkWidget* overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(overlay), view);
  GtkWidget* cover = gtk_drawing_area_new();
  g_signal_connect(cover, "draw", G_CALLBACK(&paintCover), nullptr);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay), cover);
  gtk_container_add(GTK_CONTAINER(window), overlay);
  const gulong destroyed = g_signal_connect(window, "destroy", G_CALLBACK(&GtkWebviewApp::onDestroy), this);

  loop_ = g_main_loop_new(nullptr, FALSE);
  Reveal reveal(cover, WEBKIT_WEB_VIEW(view));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), startUrl().c_str());
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  g_main_loop_run(loop_);
  g_main_loop_unref(loop_);
  loop_ = nullptr;

  if (!failure_.empty()) {
    g_signal_handler_disconnect(window, destroyed);
    gtk_widget_destroy(window);
    throw HostError(failure_);
  }
}

}  // namespace

std::unique_ptr<WebviewApp> makeWebviewApp() { return std::make_unique<GtkWebviewApp>(); }

}  // namespace kl::host
