// SPDX-License-Identifier: MIT
// memset, memcpy and memmove as single bulk-memory instructions
// (memory.fill, memory.copy), in place of the C library's. Linked for size
// (-Oz), emscripten's C library sets and copies a byte at a time, and
// before the first frame the allocator's calloc clears each plane of the
// canvas so: 2.8 M byte stores at scale 3.2, run by a browser's first,
// slowest tier of WebAssembly. Under -mbulk-memory the builtins below are
// the instructions themselves, never calls back into these functions.

#include <cstddef>

// Without the instructions each builtin would be a call to itself.
#ifndef __wasm_bulk_memory__
#error "app/web/bulk_memory.cpp needs -mbulk-memory"
#endif

extern "C" {

void* memset(void* destination, int value, std::size_t count) {
    __builtin_memset(destination, value, count);
    return destination;
}

void* memcpy(void* __restrict destination, const void* __restrict source, std::size_t count) {
    __builtin_memcpy(destination, source, count);
    return destination;
}

// memory.copy copies as if through a buffer: overlapping ranges are safe.
void* memmove(void* destination, const void* source, std::size_t count) {
    __builtin_memmove(destination, source, count);
    return destination;
}

}  // extern "C"
