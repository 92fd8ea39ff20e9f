// SPDX-License-Identifier: MIT
// Any conversion text with any value bytes: classification and display must
// stay within the value's width and end.
#include <cstdint>

#include "fuzz_input.h"
#include "prompt/cf.h"
#include "prompt/line_input.h"
#include "prompt/vin.h"
#include "prompt/vpr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const std::string conversion = take_text(in, 64);
    // The value: as wide as the widest kind, and a text that ends.
    alignas(8) char value[48];
    take_bytes(in, value, sizeof value - 1);
    value[sizeof value - 1] = '\0';
    std::FILE* out = null_output();
    const ConvKind kind = cf_to(out, conversion.c_str());
    vpr_to(out, "Label", value, conversion.c_str());
    vpr_to(out, "", value, conversion.c_str());
    if (kind == CONV_FLOAT || kind == CONV_DOUBLE) {
        const std::int16_t decimals = vprec(value, conversion.c_str());
        if (decimals < 0 || decimals > 10) __builtin_trap();
    }
    return 0;
}
