// SPDX-License-Identifier: MIT
// Splitting a fuzz input into the pieces a target hands on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;
};

// The next text: the bytes up to a zero byte (or the end), at most `most`.
inline std::string take_text(FuzzInput& in, std::size_t most) {
    std::size_t n = 0;
    while (n < in.size && n < most && in.data[n] != 0)
        ++n;
    std::string text(reinterpret_cast<const char*>(in.data), n);
    const std::size_t used = n < in.size ? n + 1 : n;
    in.data += used;
    in.size -= used;
    return text;
}

// The next `n` bytes into `out`, zeros where the input has run out.
inline void take_bytes(FuzzInput& in, void* out, std::size_t n) {
    std::memset(out, 0, n);
    const std::size_t got = n < in.size ? n : in.size;
    std::memcpy(out, in.data, got);
    in.data += got;
    in.size -= got;
}

// Output nobody reads.
inline std::FILE* null_output() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    return sink;
}
