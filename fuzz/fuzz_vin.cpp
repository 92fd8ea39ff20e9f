// SPDX-License-Identifier: MIT
// Any conversion text, default, unit and answer bytes: a question must store
// no more than its kind's width and never read past the answers.
#include <cstdint>

#include "fuzz_input.h"
#include "prompt/cf.h"
#include "prompt/line_input.h"
#include "prompt/vin.h"
#include "prompt/vpr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in{data, size};
    const std::string conversion = take_text(in, 64);
    const std::string unit = take_text(in, 64);
    double default_value;
    take_bytes(in, &default_value, sizeof default_value);
    LineInput answers = line_input_from_memory(reinterpret_cast<const char*>(in.data), in.size);
    PromptIo io{null_output(), &answers};
    // The variable has the text kind's 40 bytes; the guard after it must stay.
    alignas(8) char variable[48];
    std::memset(variable, 0x5A, sizeof variable);
    std::memcpy(variable, "old", 4);
    for (int question = 0; question < 3; ++question)
        vin_io(io, "Q", variable, conversion.c_str(), default_value, unit.c_str());
    for (std::size_t i = 40; i < sizeof variable; ++i)
        if (variable[i] != 0x5A) __builtin_trap();
    return 0;
}
