#pragma once
// The functions of js/timers.js, and the entry points it calls back.

extern "C" {
double kl_now();
double kl_epoch_ms();
double kl_math_random();
void kl_timer_timeout(int id, double ms);
void kl_timer_interval(int id, double ms);
void kl_frame_request(int id);
// Cancels a pending timeout, interval or frame.
void kl_timer_cancel(int id);

// Called by js/timers.js.
void kl_fire_timer(int id);
void kl_fire_frame(int id, double timestamp);
}
