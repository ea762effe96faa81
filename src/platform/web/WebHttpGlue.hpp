#pragma once
// The function of js/http.js, and the entry point it calls back.

extern "C" {
// headers: a JSON object; the body goes out with every method but GET and HEAD.
void kl_http_request(int id, const char* method, const char* url, const char* headers, const char* body,
                     double timeoutMs);

// Called by js/http.js once, with status 0 when no answer came; the body is a sized string
// (NUL bytes and all), which the callee frees.
void kl_http_done(int id, int status, int ok, char* body, int timedOut);

// 16 bytes of crypto.getRandomValues as 32 hexadecimal digits; a string the caller frees.
char* kl_http_random_key();
}
