#include "app/driver.h"

#include <cmath>

#include "console/text_file.h"
#include "layout/report.h"

namespace {

void say(const DriverEnv& env, const char* line) {
    std::fputs(line, env.io->out);
    std::fputc('\n', env.io->out);
}

// A refused answer: the tone, one line, and the same question again.
void refuse(const DriverEnv& env, const char* why) {
    env.alert();
    say(env, why);
}

void ask_spokes(DriverEnv& env, FlywheelLayout& layout) {
    for (;;) {
        vin_io(*env.io, "Number of spokes", &layout.spokes, "d", 6, "");
        if (layout.spokes >= 1) return;
        refuse(env, "The number of spokes must be at least 1.");
    }
}

// A length or an angle.  Not-a-number and infinities have no place in a
// layout; the outer hole circle radius divides, so it may not be zero.
void ask_measure(DriverEnv& env, const char* label, double& value, double default_value,
                 const char* unit, bool must_be_nonzero = false) {
    for (;;) {
        vin_io(*env.io, label, &value, "lf", default_value, unit);
        if (!std::isfinite(value))
            refuse(env, "That value is not a finite number.");
        else if (must_be_nonzero && value == 0.0)
            refuse(env, "The radius of the outer hole circle must not be 0.");
        else
            return;
    }
}

// Either the offset of the outer hole or its angle must be given; the offset
// is asked first and takes precedence.  False when the input ended first.
bool ask_offset_or_angle(DriverEnv& env, FlywheelLayout& layout) {
    for (;;) {
        layout.theta2 = 0;
        layout.d2 = 0;
        say(env, "YOU MUST SPECIFY EITHER THE OUTER HOLE OFFSET OR ITS OFFSET ANGLE.");
        say(env, "Note: Set offset = 0 and theta2 = 7 deg for demo.");
        ask_measure(env, "Offset from spoke CL to outer hole center", layout.d2, 0, "in");
        if (layout.d2 != 0.0) return true;
        ask_measure(env, "Angle from spoke CL to outer hole center", layout.theta2, 0, "deg");
        if (layout.theta2 != 0.0) return true;
        env.alert();
        // Once the input has ended every answer is empty: asking again would never end.
        if (input_ended(*env.io->in)) {
            say(env, "No more input: the outer hole offset or its angle was never given.");
            return false;
        }
        say(env, "Failed to specify one or the other.  Try again.");
    }
}

void to_report_file(void* file, const char* text, std::size_t length) {
    text_write(*static_cast<TextFile*>(file), text, length);
}

} // namespace

int run_flywheel(DriverEnv& env) {
    std::FILE* out = env.io->out;
    say(env, "TAPERED (OR STRAIGHT) SPOKE FLYWHEEL CALCULATIONS\n");
    TextFile report = text_open(env.report_path);
    if (report.file == nullptr) {
        std::fprintf(out, "FAILED TO OPEN OUTPUT FILE: %s\n", env.report_path);
        env.alert();
        return kReportNotWritten;
    }
    FlywheelLayout layout{};
    ask_spokes(env, layout);
    ask_measure(env, "Radius on which inner holes are located", layout.R1, 0.44, "in");
    ask_measure(env, "Radius on which outer holes are located", layout.R2, 1.367, "in", true);
    ask_measure(env, "Diameter of inner holes", layout.D1, 0.1875, "in");
    ask_measure(env, "Diameter of outer holes", layout.D2, 0.1875, "in");
    if (!ask_offset_or_angle(env, layout)) {
        text_close(report);
        return kInputEnded;
    }
    ReportSink sink{&report, to_report_file};
    write_report(sink, layout);
    // The report counts as written only once it is closed without a fault.
    if (!text_close(report)) {
        // Where the closing line would have stood, after an empty line.
        std::fprintf(out, "\nFAILED TO WRITE OUTPUT FILE: %s\n", env.report_path);
        env.alert();
        return kReportNotWritten;
    }
    std::fprintf(out, "\nYour data is on: %s\n", env.report_path);
    return kRunComplete;
}
