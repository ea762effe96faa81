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
// Copies a stored text to another key within the page, exactly as stored.
int kl_storage_copy(const char* from, std::size_t fromLength, const char* to, std::size_t toLength);
// Removes the keys starting with the prefix but the kept one; how many are left, -1 on failure.
int kl_storage_remove_prefixed(const char* prefix, std::size_t prefixLength, const char* kept, std::size_t keptLength);
}
