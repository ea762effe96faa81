#pragma once
// The functions of js/window.js. Strings returned as char* are taken with webglue::takeString.

extern "C" {
double kl_window_inner_width();
double kl_window_inner_height();
double kl_window_device_pixel_ratio();
// Writes width and height and returns 1; 0 when the browser has no visual viewport.
int kl_window_has_visual_viewport();
int kl_window_document_hidden();
int kl_window_has_touch();
int kl_window_inside_desktop_host();
char* kl_window_location_search();
char* kl_window_location_hostname();
char* kl_window_location_protocol();
void kl_window_navigate(const char* url);
void kl_window_custom_event(const char* type, const char* detail);
}
