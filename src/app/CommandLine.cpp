/*
 * Turns the argument list into an Options value or a single error text. ParseCommandLine walks the
 * arguments once, handles the general options itself and passes the others to ParsePlayOption,
 * which shares its index and error string. The small parsers above them accept a text only if it
 * is a valid value as a whole. Rules between options are checked after the walk, so the order on
 * the command line does not matter. Once an error is set, parsing stops and the options may be
 * half filled, so a caller must look at the error first.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "engine/core/ParseNumber.h"

namespace sb::app {

// The ranges and defaults in this text are typed by hand, as are those in the error messages and
// checks below; a change to one, such as 0.25 to 1 for the render scale, has to be made in each
// place.
const char* Usage() {
    return "usage: spinblade [options]\n"
           "  --headless            run without a window (without a display the game runs headless anyway)\n"
           "  --seconds S           run S seconds of frames, then exit (headless: 1/60 s frames, default 10)\n"
           "  --seed N              seed the engine's random generator (a whole number >= 0)\n"
           "  --report FILE         write a JSON report of the run to FILE\n"
           "  --input FILE          replay pointer and key input from a script\n"
           "  --screenshot FILE     draw 1/60 s frames (default 1 s; offscreen without a display), write the last as a PNG\n"
           "  --shots T1,T2,...     with --screenshot: also write the frames at these seconds, as FILE-<T>s.png\n"
           "  --size WxH            window size in pixels (default 540x960)\n"
           "  --render-scale S      draw the 3D scene at S (0.25 to 1) of the window's size, the interface at full size\n"
           "                        (default: chosen between levels from the frame time; full size with --screenshot)\n"
           "  --check-content [DIR] validate the content folder (default: the shipped content) and exit\n"
           "  --content DIR         load content from DIR instead of the shipped folder\n"
           "  --data-dir DIR        keep the settings store in DIR (default: $SPINBLADE_DATA_DIR, else\n"
           "                        $XDG_DATA_HOME/spinblade, else ~/.local/share/spinblade)\n"
           "  --watch PATH          add an object's state to the report (\"Carrier/Blade\"; repeatable)\n"
           "  --trace-every S       also record the watched objects every S seconds\n"
           "  --layout KIND         lay out only \"normal\" layouts or only \"bonus\" rounds for the whole run,\n"
           "                        the first one at load\n"
           "  --record FILE         write the seed and the input as an input script (frames then run at a steady 60 a second)\n"
           "  --autoplay KIND       let the automatic player play: dodge swipes past obstacles, hold only holds,\n"
           "                        human swipes as a person would (late, misjudging, sometimes wrong)\n"
           "  --skill S             with --autoplay human: its skill, 0 (new) to 1 (practised), default 0.5\n"
           "  --levels N            with --autoplay: play levels until N have been cleared or given up, then exit\n"
           "  --balance FILE        with --levels: write the per-level figures of the run to FILE (JSON)\n"
           "  --plot SVG FILE...    draw balance files as an SVG plot (clear rate and time per level) and exit\n"
           "  --daily [DATE]        play the daily run: the same layouts for everyone that UTC day (DATE YYYY-MM-DD,\n"
           "                        default today), three levels kept apart from the stored level, best score kept\n"
           "  --play-code CODE      replay the run a share code holds (refused if made with other content)\n"
           "  --ghost               with --play-code: show the run's lead blade as a ghost from the first frame\n"
           "  --share FILE          at the run's end, write its share code to FILE (and print it)\n"
           "  --render-audio DIR    write every sound clip and music loop as a WAV file in DIR and exit\n"
           "  -h, --help            print this message\n";
}

namespace {
bool ParseFloat(const std::string& s, float& out) { return ParseNumber(s, out); }
// The whole text must be digits: "12x" stops at the x, so p != e, "-1" is refused because
// from_chars takes no minus sign for an unsigned type, and a number above 64 bits gives an error
// code instead of wrapping.
bool ParseSeed(const std::string& s, uint64_t& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && !s.empty();
}
// Cuts the text at each comma. For "0.5,2" the first comma is at 3, so "0.5" is read and start
// becomes 4; no further comma is found, so "2" runs to the end and the result is true. Times are
// appended as they are read, so those before a bad one stay in out, and a repeated option adds to
// the list.
bool ParseTimes(const std::string& s, std::vector<float>& out) {
    size_t start = 0;
    for (;;) {
        const size_t comma = s.find(',', start);
        float t = 0;
        if (!ParseFloat(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start), t) || t < 0) return false;
        out.push_back(t);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}
// Both numbers must fill their side of the x exactly. In "540x960" the x is at 3, so the width has
// to end at 3 and the height at the end of the text; "540x" fails because the height has no
// digits. The numbers are stored before the range is checked, so w and h mean nothing when this
// returns false.
bool ParseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    const char* b = s.data();
    auto [p1, e1] = std::from_chars(b, b + x, w);
    auto [p2, e2] = std::from_chars(b + x + 1, b + s.size(), h);
    return e1 == std::errc() && p1 == b + x && e2 == std::errc() && p2 == b + s.size() && w >= 1 && h >= 1 && w <= 8192 && h <= 8192;
}
// The options of automatic play, balance runs and recordings; false when `args[i]` is none of them.
bool ParsePlayOption(const std::vector<std::string>& args, size_t& i, Options& o, std::string& error) {
    const std::string& a = args[i];
    // Takes the next argument and moves the caller's index past it. A text starting with "--"
    // counts as the next option, so a forgotten value is reported and does not swallow it; a
    // single dash gets through, which lets "-1" reach the range checks. The name a refers to the
    // string itself, so it still names the option after the index moves.
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            error = a + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    std::string v;
    if (a == "--record") {
        value(o.recordFile);
    } else if (a == "--autoplay") {
        // If the value is missing, the else branch stores an empty v; that has no effect, as error
        // is already set and ends the parse. The options below follow the same pattern.
        if (value(v) && v != "dodge" && v != "hold" && v != "human")
            error = "--autoplay needs \"dodge\", \"hold\" or \"human\", got \"" + v + "\"";
        else o.autoplay = v;
    } else if (a == "--skill") {
        float s = 0;
        // Written as "not within 0..1" so that a NaN, which fails every comparison, is refused
        // too.
        if (value(v) && (!ParseFloat(v, s) || !(s >= 0 && s <= 1))) error = "--skill needs a number in 0..1, got \"" + v + "\"";
        else o.skill = s;
    } else if (a == "--levels") {
        uint64_t n = 0;
        // The range is checked on the 64-bit number, before the cast: 4294967297 cut down to 32
        // bits would otherwise pass as 1.
        if (value(v) && (!ParseSeed(v, n) || n < 1 || n > 1000000)) error = "--levels needs a whole number in 1..1000000, got \"" + v + "\"";
        else o.levels = static_cast<int>(n);
    } else if (a == "--balance") {
        value(o.balanceFile);
    } else if (a == "--daily") {
        o.daily = true;
        // An optional day; whatever follows that is not an option is one, checked when the run starts.
        if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.dailyDate = args[++i];
    } else if (a == "--play-code") {
        value(o.playCode);
    } else if (a == "--ghost") {
        o.ghost = true;
    } else if (a == "--share") {
        value(o.shareFile);
    } else if (a == "--render-audio") {
        value(o.renderAudioDir);
    } else if (a == "--plot") {
        // True means the option was recognised, even though its value is missing; false would make
        // the caller replace this error with "unknown argument".
        if (!value(o.plotFile)) return true;
        while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.plotInputs.push_back(args[++i]);
        // The loop above takes arguments up to the next "--" option: "--plot out.svg a.json b.json
        // --seed 1" gives two inputs and leaves --seed to the caller.
        if (o.plotInputs.empty()) error = "--plot needs the balance files to draw after the SVG file";
    } else {
        return false;
    }
    return true;
}

// Options that only make sense together.
std::string CheckPlayOptions(const Options& o) {
    // The first rule broken is the one reported; an empty text means the options fit together.
    if (o.levels > 0 && o.autoplay.empty()) return "--levels needs --autoplay dodge, hold or human";
    if (o.skill && o.autoplay != "human") return "--skill needs --autoplay human";
    if (!o.balanceFile.empty() && o.levels == 0) return "--balance needs --levels N";
    if (o.ghost && o.playCode.empty()) return "--ghost needs --play-code CODE (the run the ghost follows)";
    if (o.daily && o.seed) return "--daily takes its seed from the date: leave out --seed";
    // Seed is an optional, so even an explicit "--seed 0" counts as given here.
    if (!o.playCode.empty() && (o.seed || !o.inputFile.empty() || o.daily || !o.autoplay.empty()))
        return "--play-code brings its own seed, input and mode: leave out --seed, --input, --daily and --autoplay";
    return {};
}

} // namespace

// A --help does not end the walk: later arguments are still checked, so the result can hold both
// help and an error.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // The same rule for a missing value as in ParsePlayOption, with the error going into the
    // result.
    auto value = [&](size_t& i, const std::string& flag, std::string& out) {
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            r.error = flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    // The index also moves inside the loop, once for each value an option takes, so ++i lands on
    // the next option.
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seconds") {
            // Leaving at once keeps the "needs a value" error; going on would parse an empty v and
            // overwrite it.
            if (!value(i, a, v)) break;
            if (!ParseFloat(v, o.seconds) || o.seconds < 0) r.error = "--seconds needs a number >= 0, got \"" + v + "\"";
        } else if (a == "--seed") {
            if (!value(i, a, v)) break;
            uint64_t s = 0;
            if (!ParseSeed(v, s)) r.error = "--seed needs a whole number >= 0, got \"" + v + "\"";
            else o.seed = s;
        } else if (a == "--report") {
            value(i, a, o.reportFile);
        } else if (a == "--input") {
            value(i, a, o.inputFile);
        } else if (a == "--screenshot") {
            value(i, a, o.screenshotFile);
        } else if (a == "--shots") {
            if (!value(i, a, v)) break;
            if (!ParseTimes(v, o.shotTimes)) r.error = "--shots needs seconds >= 0 separated by commas, got \"" + v + "\"";
        } else if (a == "--size") {
            if (!value(i, a, v)) break;
            if (!ParseSize(v, o.windowWidth, o.windowHeight)) r.error = "--size needs WIDTHxHEIGHT in pixels (1 to 8192), got \"" + v + "\"";
        } else if (a == "--render-scale") {
            if (!value(i, a, v)) break;
            // The lower limit also keeps 0 out, which stays free to mean that no scale was given.
            if (!ParseFloat(v, o.renderScale) || o.renderScale < 0.25f || o.renderScale > 1.0f)
                r.error = "--render-scale needs a number from 0.25 to 1, got \"" + v + "\"";
        } else if (a == "--content") {
            value(i, a, o.contentDir);
        } else if (a == "--layout") {
            if (!value(i, a, o.layout)) break;
            if (o.layout != "normal" && o.layout != "bonus") r.error = "--layout needs \"normal\" or \"bonus\", got \"" + o.layout + "\"";
        } else if (a == "--check-content") {
            o.checkContent = true;
            // If no folder follows, i still points at the option itself, so the test for an empty
            // name below passes.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.contentDir = args[++i];
            // An empty folder name is a mistake, not a request for the shipped folder.
            if (i < args.size() && args[i].empty()) r.error = "--check-content needs a folder name, got an empty one";
        } else if (a == "--data-dir") {
            value(i, a, o.dataDir);
        } else if (a == "--watch") {
            if (value(i, a, v)) o.watch.push_back(v);
        } else if (a == "--trace-every") {
            if (!value(i, a, v)) break;
            if (!ParseFloat(v, o.traceEvery) || o.traceEvery <= 0) r.error = "--trace-every needs a number of seconds > 0, got \"" + v + "\"";
        } else if (!ParsePlayOption(args, i, o, r.error)) {
            // Reached only when ParsePlayOption knows no such option, in which case it has set no
            // error.
            r.error = "unknown argument \"" + a + "\"";
        }
    }
    // Checked after the loop, so --shots may stand before --screenshot.
    if (r.error.empty() && !o.shotTimes.empty() && o.screenshotFile.empty()) r.error = "--shots needs --screenshot FILE";
    if (r.error.empty()) r.error = CheckPlayOptions(o);
    return r;
}

} // namespace sb::app
