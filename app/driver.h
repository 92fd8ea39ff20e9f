// The calculator's dialogue: the title, the questions, the offset-or-angle
// rule, both solutions written to the report, and the closing line.
#pragma once

#include "prompt/prompt.h"

// Exit statuses.
inline constexpr int kRunComplete = 0;
inline constexpr int kReportNotWritten = 1; // not opened, or not written completely
inline constexpr int kInputEnded = 2;       // the offset or angle was never given

struct DriverEnv {
    PromptIo* io;            // the console: questions, answers, messages
    const char* report_path; // the report file, created or emptied
    void (*alert)();         // the alert tone
};

// One whole run; returns the exit status.
int run_flywheel(DriverEnv& env);
