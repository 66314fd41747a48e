/*
 * Turns a recorded run into a line of text a player can pass on, and such text back into a run.
 * Encode lays the run out as bytes and hands them to FromBytes, which compresses them, appends a
 * checksum and spells the result in 64 characters after a prefix. Decode goes the other way
 * through ToBytes, then checks each number against its range and rebuilds the input as script text
 * for InputScript::Parse to judge. Writer and reader must agree on field order, on starting values
 * and on the alphabet, so a change to one side needs its twin on the other.
 */
#include "game/share/ShareCode.h"

#include <cstring>
#include <cmath>
#include <cstdio>

#include "engine/core/ByteCompression.h"
#include "engine/input/Key.h"

namespace sb {

namespace {

// The packed layout, after the text's prefix (all numbers little-endian or LEB128 varints):
//   format version (1 byte, 1) | content version (4 bytes) | mode (1) | seed (varint)
//   | level number (varint) | bonus level (1) | objectives (varint) | run length in µs (varint)
//   | [format 2 only: where the run picked up: draws (varint) | time, unscaled time, fixed time
//      (8-byte doubles) | frame count (varint) | time scale, fever, frame time, real frame time
//      (4-byte floats) | flags (1: bonus round 1, restarting 2)]
//   | event count (varint) | events | checksum (4 bytes, FNV-1a of all before it)
// A run from the process's start is written as format 1, so its code reads as it always did.
// An event is varint(µs since the event before << 2 | action), then for a press or a
// move the zigzag varint change of x's and of y's float bits from the last position
// (exact, and small for a finger that moves a little), for a key its number.
constexpr uint8_t kFormat = 1, kResumeFormat = 2;
constexpr size_t kChecksumBytes = 4;
// What a code may unpack to: far beyond the longest run's input, and a bound on what a hostile one costs.
constexpr size_t kMaxUnpackedBytes = 1u << 20;
// A character's place here is its 6-bit value, and FromBase64Url works the same values out by
// ranges instead of reading this table, so the order must stay in step with it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The multiplication is meant to wrap at 32 bits. `count` lets ToBytes hash a code's bytes without
// the checksum stored at their end.
uint32_t Fnv1a(const std::vector<uint8_t>& bytes, size_t count) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < count; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// Writes seven bits a byte, lowest first, with the top bit set on every byte but the last. 300
// becomes 0xAC 0x02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 leaves 2. Zero
// still takes one byte.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}
// Shifting out the low byte first gives the same code on every machine, whatever its own byte
// order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The bits are copied, not a rounded decimal, so a clock put back for a replay is exactly the one
// that was recorded.
void PutDouble(std::vector<uint8_t>& out, double d) {
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof u);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
// The float's bits and back (std::bit_cast is missing from the web build's library).
uint32_t FloatBits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float BitsFloat(uint32_t u) {
    float f = 0;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Folds the sign into the lowest bit so that small changes either way stay short as varints: 0,
// -1, 1, -2 become 0, 1, 2, 3. A plain cast of -1 would take ten bytes.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// Rounds to the nearest microsecond instead of cutting off: a time such as 0.1 has no exact
// double, and cutting could land one microsecond early.
int64_t Micros(double seconds) { return std::llround(seconds * 1e6); }

// One input script line, its time written from whole microseconds so that it reads back as it was.
void AppendLine(std::string& text, uint64_t micros, InputScriptEntry::Action action, float x, float y, Key key) {
    char line[96];
    // The fraction is printed with six digits, zeros included: 1000005 gives 1 and 5, written
    // "1.000005". Without the padding it would read as half a second.
    const long long whole = static_cast<long long>(micros / 1000000), part = static_cast<long long>(micros % 1000000);
    switch (action) {
    case InputScriptEntry::Action::Press:
    case InputScriptEntry::Action::Move:
        // Nine significant digits are enough for any finite float to read back as the same bits,
        // so a position passes through the text unchanged.
        std::snprintf(line, sizeof line, "%lld.%06lld %s %.9g %.9g\n", whole, part, action == InputScriptEntry::Action::Press ? "press" : "move",
                      static_cast<double>(x), static_cast<double>(y));
        break;
    case InputScriptEntry::Action::Release: std::snprintf(line, sizeof line, "%lld.%06lld release\n", whole, part); break;
    case InputScriptEntry::Action::Key: {
        // A string_view need not end in a null character, so the name is printed with its length
        // given.
        const std::string_view name = KeyName(key);
        std::snprintf(line, sizeof line, "%lld.%06lld key %.*s\n", whole, part, static_cast<int>(name.size()), name.data());
        break;
    }
    }
    text += line;
}

// Reads the packed bytes; every read is bounded by what is left.
struct Reader {
    // Held by reference: the bytes must outlive the reader and stay unchanged while it reads.
    const std::vector<uint8_t>& bytes;
    size_t end; // the checksum's start
    size_t pos = 0;
    std::string error;

    // Keeps the first reason only, as later failures tend to follow from it. It returns false so
    // that a read can fail in one statement; the reads don't look at `error` themselves, so the
    // caller has to stop.
    bool Fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    bool Byte(uint8_t& v, const char* what) {
        if (pos >= end) return Fail(std::string("it ends before its ") + what);
        v = bytes[pos++];
        return true;
    }
    // The reverse of PutVarint: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. The shifts run from 0 to
    // 63, so a number that has not ended after ten bytes is refused.
    bool Varint(uint64_t& v, const char* what) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!Byte(b, what)) return false;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return Fail(std::string("its ") + what + " is too long a number");
    }
    // Both limits are themselves allowed. The value has been read and `pos` moved on even when it
    // is refused.
    bool Bounded(uint64_t& v, uint64_t lo, uint64_t hi, const char* what) {
        if (!Varint(v, what)) return false;
        if (v < lo || v > hi) return Fail(std::string("its ") + what + " (" + std::to_string(v) + ") is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return true;
    }
    bool U32(uint32_t& v, const char* what) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = 0;
            if (!Byte(b, what)) return false;
            v |= static_cast<uint32_t>(b) << (8 * i);
        }
        return true;
    }
    // A finite number in lo..hi, stored as a float or a double's bits.
    bool Float(float& v, float lo, float hi, const char* what) {
        uint32_t u = 0;
        if (!U32(u, what)) return false;
        std::memcpy(&v, &u, sizeof v);
        // The finite test is needed beside the limits: a NaN compares false with both and would
        // pass them.
        if (!std::isfinite(v) || v < lo || v > hi) return Fail(std::string("its ") + what + " is not a number in range");
        return true;
    }
    bool Double(double& v, double lo, double hi, const char* what) {
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) {
            uint8_t b = 0;
            if (!Byte(b, what)) return false;
            u |= static_cast<uint64_t>(b) << (8 * i);
        }
        std::memcpy(&v, &u, sizeof v);
        if (!std::isfinite(v) || v < lo || v > hi) return Fail(std::string("its ") + what + " is not a number in range");
        return true;
    }
};

// Three bytes make four characters, and a shorter last group is written without padding: one byte
// makes two characters, two bytes make three. The reserved size is that count exactly, (1 * 4 + 2)
// / 3 = 2 for a single byte.
std::string Base64Url(const std::vector<uint8_t>& bytes) {
    std::string s;
    s.reserve((bytes.size() * 4 + 2) / 3);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes missing from the last group count as zero, which fills the unused low bits of its
        // last character.
        const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        const size_t chars = i + 2 < bytes.size() ? 4 : i + 1 < bytes.size() ? 3 : 2;
        for (size_t c = 0; c < chars; ++c) s += kAlphabet[(n >> (18 - 6 * c)) & 63];
    }
    return s;
}

bool FromBase64Url(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    // A single character left over holds six bits, less than a byte, so no whole code has a length
    // such as 5 or 9.
    if (text.size() % 4 == 1) {
        error = "it is cut short (" + std::to_string(text.size()) + " characters cannot be whole)";
        return false;
    }
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-') v = 62;
        else if (c == '_') v = 63;
        if (v < 0) {
            // The position is counted from 1 and includes the prefix, so it matches the code as
            // the player sees it, without the space around it.
            error = "character " + std::to_string(i + 1 + ShareCode::kPrefix.size()) + " is not one a code holds";
            return false;
        }
        // Only the lowest `bits` bits still matter; older ones drop off the top or are cut by the
        // cast to a byte. What remains at the end is filling: two characters give 12 bits, one
        // byte and four bits that are dropped.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
        }
    }
    return true;
}

} // namespace

// Eight hex digits with leading zeros, so that two versions in a message line up: 255 is written
// "000000ff".
std::string ContentVersionText(uint32_t version) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", version);
    return text;
}

// The entries must be in order of time, since each is stored as an unsigned gap from the one
// before. Decode reads the fields in just this order, and a new field needs a new format version
// or old codes would be misread.
std::string ShareCode::Encode(const SharedRun& run) {
    std::vector<uint8_t> b;
    b.reserve(64 + run.input.Entries().size() * 8);
    // A resume state equal to the default is left out, and Decode gives a format 1 run that same
    // default, so nothing is lost.
    const bool resumed = run.resume != SharedRun::Resume{};
    b.push_back(resumed ? kResumeFormat : kFormat);
    PutU32(b, run.contentVersion);
    b.push_back(static_cast<uint8_t>(run.mode));
    PutVarint(b, run.seed);
    PutVarint(b, static_cast<uint64_t>(run.levelNumber));
    b.push_back(run.bonusLevel ? 1 : 0);
    PutVarint(b, static_cast<uint64_t>(run.maxObjectives));
    PutVarint(b, static_cast<uint64_t>(run.micros));
    if (resumed) {
        const SharedRun::Resume& r = run.resume;
        PutVarint(b, r.draws);
        PutDouble(b, r.time);
        PutDouble(b, r.unscaledTime);
        PutDouble(b, r.fixedTime);
        PutVarint(b, static_cast<uint64_t>(r.frameCount));
        PutU32(b, FloatBits(r.timeScale));
        PutU32(b, FloatBits(r.fever));
        PutU32(b, FloatBits(r.deltaTime));
        PutU32(b, FloatBits(r.unscaledDeltaTime));
        b.push_back(static_cast<uint8_t>((r.bonusRound ? 1 : 0) | (r.restarting ? 2 : 0)));
    }
    const auto& entries = run.input.Entries();
    PutVarint(b, entries.size());
    int64_t lastMicros = 0;
    // Decode starts from the same position, 0 and 0, so the first press carries its whole bit
    // pattern as the change.
    uint32_t lastX = FloatBits(0.0f), lastY = lastX;
    for (const InputScriptEntry& e : entries) {
        // Each time is rounded from the run's start and the gap taken between rounded times, so
        // rounding errors do not add up over a long run.
        const int64_t t = Micros(e.seconds);
        // The action takes the two low bits, so its number has to stay within 0..3. A gap of 16667
        // with action number 1 is stored as 66669, three bytes.
        PutVarint(b, static_cast<uint64_t>(t - lastMicros) << 2 | static_cast<uint64_t>(e.action));
        lastMicros = t;
        if (e.action == InputScriptEntry::Action::Press || e.action == InputScriptEntry::Action::Move) {
            const uint32_t x = FloatBits(e.viewport.x), y = FloatBits(e.viewport.y);
            // Widened to 64 bits first, as two 32-bit patterns can differ by more than a signed
            // 32-bit number holds. Neighbouring floats differ by 1 and cost one byte; going from 0
            // to 0.5 costs five.
            PutVarint(b, ZigZag(static_cast<int64_t>(x) - static_cast<int64_t>(lastX)));
            PutVarint(b, ZigZag(static_cast<int64_t>(y) - static_cast<int64_t>(lastY)));
            lastX = x;
            lastY = y;
        } else if (e.action == InputScriptEntry::Action::Key) {
            PutVarint(b, static_cast<uint64_t>(e.key));
        }
    }
    return FromBytes(std::move(b));
}

// Takes the plain layout without its checksum, which is added here over the compressed bytes.
// ToBytes can therefore find damage before it unpacks anything.
std::string ShareCode::FromBytes(std::vector<uint8_t> bytes) {
    // The format version stays unpacked, so a later format is told apart before anything is unpacked.
    std::vector<uint8_t> packed;
    if (!bytes.empty()) {
        packed.push_back(bytes[0]);
        const std::vector<uint8_t> rest = Compress(bytes.data() + 1, bytes.size() - 1);
        packed.insert(packed.end(), rest.begin(), rest.end());
    }
    // The hash is worked out before PutU32 adds its first byte, so it covers the format byte and
    // the compressed rest but not itself.
    PutU32(packed, Fnv1a(packed, packed.size()));
    return std::string(kPrefix) + Base64Url(packed);
}

// Undoes FromBytes, returning the plain layout with the format byte first and no checksum. The
// checks go from cheap to costly, with unpacking last. On failure `bytes` is empty and `error`
// holds the whole sentence to show.
bool ShareCode::ToBytes(std::string_view code, std::vector<uint8_t>& bytes, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "The share code is not one this game can play: " + why;
        bytes.clear();
        return false;
    };
    // Spaces and line breaks a message or a copy may have added around it.
    auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    while (!code.empty() && space(code.front())) code.remove_prefix(1);
    while (!code.empty() && space(code.back())) code.remove_suffix(1);
    if (code.size() > kMaxChars) return fail("it is " + std::to_string(code.size()) + " characters long, more than the " + std::to_string(kMaxChars) + " a code may have");
    if (code.empty()) return fail("it is empty");
    // The first two characters tell text that is no code at all from a code with another prefix,
    // which gets a message of its own below.
    if (code.size() < kPrefix.size() || code.substr(0, 2) != kPrefix.substr(0, 2))
        return fail("it does not start with \"" + std::string(kPrefix) + "\"");
    if (code.substr(0, kPrefix.size()) != kPrefix)
        return fail("it is of another format (\"" + std::string(code.substr(0, kPrefix.size())) + "\"; this game reads \"" + std::string(kPrefix) + "\")");
    std::string why;
    if (!FromBase64Url(code.substr(kPrefix.size()), bytes, why)) return fail(why);
    if (bytes.size() < 1 + kChecksumBytes) return fail("it is cut short");
    const size_t end = bytes.size() - kChecksumBytes;
    uint32_t stored = 0;
    for (size_t i = 0; i < kChecksumBytes; ++i) stored |= static_cast<uint32_t>(bytes[end + i]) << (8 * i);
    // Tested before the format version, so a mistyped first byte is reported as damage and not as
    // an unknown version.
    if (stored != Fnv1a(bytes, end)) return fail("it is damaged (its checksum does not match; was it cut short or mistyped?)");
    if (bytes[0] != kFormat && bytes[0] != kResumeFormat)
        return fail("its format version is " + std::to_string(bytes[0]) + "; this game reads versions 1 and 2");
    std::vector<uint8_t> unpacked;
    if (!Decompress(bytes.data() + 1, end - 1, kMaxUnpackedBytes, unpacked, why)) return fail(why);
    // Drops everything but the format byte, then puts the unpacked fields after it.
    bytes.resize(1);
    bytes.insert(bytes.end(), unpacked.begin(), unpacked.end());
    return true;
}

// On failure `out` is a default run, never a half-filled one. Input and fields are checked here,
// but whether the content version fits this game is left to CheckContent.
bool ShareCode::Decode(std::string_view code, SharedRun& out, std::string& error) {
    out = SharedRun{};
    auto fail = [&](const std::string& why) {
        error = "The share code is not one this game can play: " + why;
        out = SharedRun{};
        return false;
    };
    std::vector<uint8_t> bytes;
    if (!ToBytes(code, bytes, error)) return false;
    const size_t end = bytes.size();
    // ToBytes has already taken the checksum off, so the fields run to the very end of the bytes.
    Reader r{bytes, end, 0, {}};
    uint8_t format = 0, mode = 0, bonus = 0;
    uint64_t seed = 0, level = 0, objectives = 0, micros = 0, count = 0;
    r.Byte(format, "format version");
    if (r.error.empty() && format != kFormat && format != kResumeFormat)
        return fail("its format version is " + std::to_string(format) + "; this game reads versions 1 and 2");
    r.U32(out.contentVersion, "content version");
    if (r.Byte(mode, "mode") && mode > static_cast<uint8_t>(SharedRun::Mode::Daily)) r.Fail("its mode (" + std::to_string(mode) + ") is none this game has");
    // From here a read runs only while no error is set. The `&&` stands in for an `if`, and one
    // test after the header reports whatever went wrong first.
    r.error.empty() && r.Varint(seed, "seed");
    r.error.empty() && r.Bounded(level, 1, kMaxLevelNumber, "level number");
    if (r.error.empty() && r.Byte(bonus, "bonus flag") && bonus > 1) r.Fail("its bonus flag is neither 0 nor 1");
    r.error.empty() && r.Bounded(objectives, 0, 4, "objective count");
    r.error.empty() && r.Bounded(micros, 0, static_cast<uint64_t>(kMaxSeconds) * 1000000u, "run length");
    SharedRun::Resume resume;
    if (format == kResumeFormat && r.error.empty()) {
        uint64_t frames = 0;
        uint8_t flags = 0;
        // The chain stops at the first field that fails. Its order is the one Encode writes in.
        r.Bounded(resume.draws, 0, kMaxDraws, "numbers drawn") && r.Double(resume.time, 0, kMaxClockSeconds, "clock") &&
            r.Double(resume.unscaledTime, 0, kMaxClockSeconds, "real clock") && r.Double(resume.fixedTime, 0, kMaxClockSeconds, "physics clock") &&
            r.Bounded(frames, 0, static_cast<uint64_t>(kMaxClockSeconds) * 1000u, "frame count") &&
            r.Float(resume.timeScale, 0, 100, "time scale") && r.Float(resume.fever, -1.0e6f, 1.0e6f, "fever gauge") &&
            r.Float(resume.deltaTime, 0, 100, "frame time") && r.Float(resume.unscaledDeltaTime, 0, 100, "real frame time") &&
            r.Byte(flags, "flags");
        if (r.error.empty() && flags > 3) r.Fail("its flags (" + std::to_string(flags) + ") are none this game has");
        resume.frameCount = static_cast<int64_t>(frames);
        resume.bonusRound = (flags & 1) != 0;
        resume.restarting = (flags & 2) != 0;
    }
    // Each event takes a byte at least: a count beyond what is left is a lie, refused before anything is kept.
    if (r.error.empty() && r.Varint(count, "event count") && count > end - r.pos)
        r.Fail("its event count (" + std::to_string(count) + ") is more than the " + std::to_string(end - r.pos) + " bytes left could hold");
    if (!r.error.empty()) return fail(r.error);

    std::string text;
    text.reserve(static_cast<size_t>(count) * 40);
    uint64_t t = 0;
    uint32_t x = FloatBits(0.0f), y = x;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t head = 0;
        // The limit is the largest head whose gap still fits in the run: for one of 1000000 µs it
        // is 4000003. As `t` is also held to the run's length after each event, the sum cannot
        // overflow.
        if (!r.Bounded(head, 0, (micros << 2) | 3, "event time")) return fail(r.error + " (event " + std::to_string(i + 1) + ")");
        t += head >> 2;
        // Gaps that each fit can still add up to more than the run: two of 600000 µs in a run of
        // 1000000.
        if (t > micros) return fail("event " + std::to_string(i + 1) + " lies past the run's end");
        const auto action = static_cast<InputScriptEntry::Action>(head & 3);
        if (action == InputScriptEntry::Action::Press || action == InputScriptEntry::Action::Move) {
            uint64_t dx = 0, dy = 0;
            if (!r.Varint(dx, "pointer position") || !r.Varint(dy, "pointer position")) return fail(r.error + " (event " + std::to_string(i + 1) + ")");
            // Adds the change to the last position's bits, as Encode took it from them. Releases
            // and keys leave x and y alone, so the next move counts from the last press or move.
            x = static_cast<uint32_t>(static_cast<int64_t>(x) + UnZigZag(dx));
            y = static_cast<uint32_t>(static_cast<int64_t>(y) + UnZigZag(dy));
        }
        uint64_t key = 0;
        if (action == InputScriptEntry::Action::Key &&
            !r.Bounded(key, static_cast<uint64_t>(Key::None) + 1, static_cast<uint64_t>(Key::Count) - 1, "key"))
            return fail(r.error + " (event " + std::to_string(i + 1) + ")");
        // Position and key are passed for every action, and AppendLine writes only those the
        // action has.
        AppendLine(text, t, action, BitsFloat(x), BitsFloat(y), static_cast<Key>(key));
    }
    // Bytes left over mean the count and the events disagree, so the code is refused instead of
    // being played in part.
    if (r.pos != end) return fail(std::to_string(end - r.pos) + " bytes follow its last event");
    // The input script's own rules (a press needs the pointer up, positions in 0..1, ...).
    std::string why;
    if (!InputScript::Parse(text, "event", out.input, why)) return fail("its input breaks the rules of play: " + why);
    out.mode = static_cast<SharedRun::Mode>(mode);
    out.seed = seed;
    out.levelNumber = static_cast<int>(level);
    out.bonusLevel = bonus == 1;
    out.maxObjectives = static_cast<int>(objectives);
    out.micros = static_cast<int64_t>(micros);
    out.resume = resume;
    return true;
}

// Only an equal version will do; a newer game does not accept older runs. The error names both
// versions.
bool ShareCode::CheckContent(const SharedRun& run, uint32_t contentVersion, std::string& error) {
    if (run.contentVersion == contentVersion) return true;
    error = "The share code was made with content version " + ContentVersionText(run.contentVersion) + " and this game has content version " +
            ContentVersionText(contentVersion) + ": its layouts would differ, so the run is not replayed";
    return false;
}

// Writes the input as script text with every event moved later by `origin` seconds: with an origin
// of 2.5, an event at 0.25 is written at 2.750000. The sum is made in whole microseconds, so the
// gaps between events stay exact.
std::string ShareCode::ScriptText(const SharedRun& run, double origin) {
    std::string text;
    const uint64_t from = static_cast<uint64_t>(Micros(origin));
    for (const InputScriptEntry& e : run.input.Entries())
        AppendLine(text, from + static_cast<uint64_t>(Micros(e.seconds)), e.action, e.viewport.x, e.viewport.y, e.key);
    return text;
}

// The run's length in the same form as the script's times: 61500000 µs gives "61.500000".
std::string ShareCode::SecondsText(const SharedRun& run) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(run.micros / 1000000), static_cast<long long>(run.micros % 1000000));
    return text;
}

} // namespace sb
