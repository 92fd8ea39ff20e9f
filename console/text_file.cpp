#include "text_file.h"

#include <cstdarg>
#include <cstring>
#include <vector>

TextFile text_open(const char* path) {
    // Binary mode: the line-break translation is done here, not by the C library,
    // so that the bytes are the same whatever the host's own text convention is.
    return TextFile{std::fopen(path, "wb"), false};
}

TextFile text_attach(std::FILE* stream) {
    return TextFile{stream, false};
}

static void write_bytes(TextFile& out, const char* bytes, std::size_t count) {
    if (count != 0 && std::fwrite(bytes, 1, count, out.file) != count) out.failed = true;
}

// Writes `text` with every line feed expanded to CR LF.
static void write_text_mode(TextFile& out, const char* text, std::size_t length) {
    const char* end = text + length;
    while (text < end) {
        const char* lf = static_cast<const char*>(std::memchr(text, '\n', end - text));
        if (lf == nullptr) {
            write_bytes(out, text, end - text);
            return;
        }
        write_bytes(out, text, lf - text);
        write_bytes(out, "\r\n", 2);
        text = lf + 1;
    }
}

void text_printf(TextFile& out, const char* format, ...) {
    if (out.file == nullptr) {
        out.failed = true;
        return;
    }
    // A report line is short; only a value near the double range (about 310
    // digits in fixed point) needs the larger area.
    char line[512];
    std::va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        out.failed = true;
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof line) {
        write_text_mode(out, line, static_cast<std::size_t>(length));
        return;
    }
    std::vector<char> big(static_cast<std::size_t>(length) + 1);
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    write_text_mode(out, big.data(), static_cast<std::size_t>(length));
}

bool text_close(TextFile& out) {
    if (out.file == nullptr) return false;
    if (std::fflush(out.file) != 0 || std::ferror(out.file)) out.failed = true;
    if (std::fclose(out.file) != 0) out.failed = true;
    out.file = nullptr;
    return !out.failed;
}
