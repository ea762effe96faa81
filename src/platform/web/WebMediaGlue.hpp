#pragma once
// The functions of js/media.js, and the entry points it calls back.

extern "C" {
void kl_media_create(int id, const char* src);
void kl_media_set_loop(int id, int loop);
void kl_media_set_preload(int id, const char* preload);
void kl_media_set_preserves_pitch(int id, int preserve);
void kl_media_set_volume(int id, double volume);
double kl_media_volume(int id);
void kl_media_set_rate(int id, double rate);
double kl_media_rate(int id);
void kl_media_play(int id, int token);
void kl_media_pause(int id);
int kl_media_paused(int id);
double kl_media_current_time(int id);
void kl_media_set_current_time(int id, double seconds);
double kl_media_duration(int id);
double kl_media_start_lag();

// Called by js/media.js: an element's event (0 can play through, 1 error, 2 ended), and a
// play request settled.
void kl_media_event(int id, int kind);
void kl_media_settled(int token, int ok);
}
