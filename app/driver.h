// The calculator's dialogue: the title, the questions, the offset-or-angle
// rule, both solutions checked and written to the report, and the closing
// lines.
#pragma once

#include "layout/flywheel.h"
#include "prompt/prompt.h"

// Exit statuses.
inline constexpr int kRunComplete = 0;
inline constexpr int kReportNotWritten = 1; // not opened, or not written completely
inline constexpr int kInputEnded = 2;       // the offset or angle was never given
inline constexpr int kLayoutWarning = 3;    // complete, but a WARNING: it cannot be machined

struct DriverEnv {
    PromptIo* io;            // the console: questions, answers, messages
    const char* report_path; // the report file
    void (*alert)();         // the alert tone
    LengthUnit unit = LengthUnit::Inch;
    FlywheelLayout* answered = nullptr; // when set, receives the inputs as answered
    // Called with true before the report is written and false after it is
    // closed: the platform's chance to hold back what would kill a write.
    void (*writing_report)(bool started) = nullptr;
};

// One whole run; returns the exit status.
int run_flywheel(DriverEnv& env);
