// Any bytes as the answers to the whole dialogue: the run must end by itself,
// with a complete report or with the ended-input status.
#include <cstdint>
#include <string>
#include <unistd.h>

#include "app/driver.h"
#include "fuzz_input.h"

static void silent() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string report = "/tmp/fuzz-dialogue-" + std::to_string(getpid()) + ".OUT";
    LineInput answers = line_input_from_memory(reinterpret_cast<const char*>(data), size);
    PromptIo io{null_output(), &answers};
    DriverEnv env{&io, report.c_str(), silent};
    const int status = run_flywheel(env);
    if (status != kRunComplete && status != kLayoutWarning && status != kInputEnded)
        __builtin_trap();
    return 0;
}
