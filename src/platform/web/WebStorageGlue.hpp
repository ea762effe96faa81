#pragma once
// The functions of js/storage.js: 0 (or null) when storage fails. Texts go in as a pointer and
// a byte count and come back sized (webglue::takeSizedString), so they may hold NUL.
#include <cstddef>

extern "C" {
char* kl_storage_get(const char* key, std::size_t keyLength);
int kl_storage_set(const char* key, std::size_t keyLength, const char* value, std::size_t valueLength);
int kl_storage_remove(const char* key, std::size_t keyLength);
// The keys as a JSON array.
char* kl_storage_keys();
}
