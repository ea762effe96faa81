#pragma once
// The functions of js/storage.js: 0 (or null) when storage fails. Strings returned as char*
// are taken with webglue::takeString.

extern "C" {
char* kl_storage_get(const char* key);
int kl_storage_set(const char* key, const char* value);
int kl_storage_remove(const char* key);
// The keys as a JSON array.
char* kl_storage_keys();
}
