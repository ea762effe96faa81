#pragma once
// The functions of js/audio.js, and the entry point it calls back.

extern "C" {
// Every context and node has the id C++ gave it; 0 from a create means it failed.
int kl_audio_create_context(int id, int destinationId);
char* kl_audio_state(int ctx);
void kl_audio_resume(int ctx, int token);
double kl_audio_current_time(int ctx);
double kl_audio_sample_rate(int ctx);
double kl_audio_output_latency(int ctx);
double kl_audio_base_latency(int ctx);
void kl_audio_create_gain(int ctx, int id, double value);
void kl_audio_set_gain(int id, double value);
int kl_audio_create_media_source(int ctx, int id, int media);
int kl_audio_create_analyser(int ctx, int id, int fftSize, double smoothing);
int kl_audio_connect(int from, int to);
void kl_audio_byte_frequency_data(int analyser, unsigned char* out, int n);
void kl_audio_voices(const double* voices, int count);
void kl_audio_session_type(const char* type);

// Called by js/audio.js when a context's resume settled.
void kl_audio_resumed(int token, int ok);
}
