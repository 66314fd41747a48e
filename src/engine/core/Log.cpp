#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/EchoText.h"

namespace sb {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
bool echo = false;

void Write(Log::Level level, std::string_view text) {
    // One call, one line: a newline, a NUL or a terminal command from outside text may
    // not split, cut or steer it.
    const std::string line = EchoText(text, text.size());
    auto& sink = CurrentSink();
    if (sink) {
        sink(level, line);
        if (!echo) return;
    }
    std::fprintf(stderr, "%s%.*s\n", level == Log::Level::Error ? "error: " : "", static_cast<int>(line.size()),
                 line.data());
}
} // namespace

void Log::Info(std::string_view line) { Write(Level::Info, line); }
void Log::Error(std::string_view line) { Write(Level::Error, line); }

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Log::SetEcho(bool e) { echo = e; }

} // namespace sb
