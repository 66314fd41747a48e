#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace sb {

// The engine's log: information and error lines, one line per call, to stderr.
// A test can install a sink to capture the lines.
class Log {
public:
    enum class Level { Info, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view line);
    static void Error(std::string_view line);

    // Replaces the sink; pass nullptr to go back to stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    // Also write to stderr while a sink is installed (off by default).
    static void SetEcho(bool echo);
};

} // namespace sb
