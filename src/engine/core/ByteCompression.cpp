/*
 * Packs bytes by replacing repeats with a length and a distance back, and unpacks them again under
 * a size limit. Compress makes one pass, with a hash table that remembers the latest position for
 * each hash of four bytes. Decompress reads the same sequences and checks each count before using
 * it.
 */
#include "engine/core/ByteCompression.h"

#include <array>

namespace sb {

namespace {
// Hash reads four bytes, so the loop bounds built on this value also keep it inside the input.
constexpr size_t kMinMatch = 4;
constexpr int kHashBits = 12;

// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

bool GetVarint(const uint8_t* data, size_t size, size_t& pos, uint64_t& v) {
    v = 0;
    // Takes at most ten bytes, and fails if the input ends or the tenth still asks for more.
    for (int shift = 0; shift < 64 && pos < size; shift += 7) {
        const uint8_t b = data[pos++];
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

uint32_t Hash(const uint8_t* p) {
    // Built by shifts, so the value does not depend on the machine's byte order.
    const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return (v * 2654435761u) >> (32 - kHashBits);
}
} // namespace

std::vector<uint8_t> Compress(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size / 2 + 16);
    // The last place each 4-byte prefix was seen (+1; 0: never): one candidate, greedy.
    std::array<size_t, size_t{1} << kHashBits> last{};
    size_t literalStart = 0, pos = 0;
    while (pos + kMinMatch <= size) {
        const uint32_t h = Hash(data + pos);
        const size_t candidate = last[h];
        last[h] = pos + 1;
        size_t length = 0;
        // Different prefixes can share a slot, so the match is measured from its first byte. It
        // may run past pos: in "aaaaaa" position 1 matches position 0 for 5 bytes, at distance 1.
        if (candidate > 0) {
            const size_t from = candidate - 1;
            while (pos + length < size && data[from + length] == data[pos + length]) ++length;
        }
        if (length < kMinMatch) {
            ++pos;
            continue;
        }
        PutVarint(out, pos - literalStart);
        out.insert(out.end(), data + literalStart, data + pos);
        PutVarint(out, length);
        PutVarint(out, pos - (candidate - 1));
        // Positions inside the match are entered too, so later repeats can start from them.
        for (size_t i = 1; i < length && pos + i + kMinMatch <= size; ++i) last[Hash(data + pos + i)] = pos + i + 1;
        pos += length;
        literalStart = pos;
    }
    // The closing sequence is written even with no literals left; empty input packs to two 0
    // bytes.
    PutVarint(out, size - literalStart);
    out.insert(out.end(), data + literalStart, data + size);
    PutVarint(out, 0);
    return out;
}

bool Decompress(const uint8_t* data, size_t size, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    size_t pos = 0;
    auto fail = [&](const std::string& why) {
        error = why;
        out.clear();
        return false;
    };
    for (;;) {
        uint64_t literals = 0, length = 0, distance = 0;
        if (!GetVarint(data, size, pos, literals)) return fail("its packing ends in the middle");
        // pos never passes size and out never passes maxBytes, so these subtractions cannot wrap,
        // whereas adding a huge count could.
        if (literals > size - pos) return fail("its packing counts more bytes than it holds");
        if (literals > maxBytes - out.size()) return fail("it unpacks to more than " + std::to_string(maxBytes) + " bytes");
        out.insert(out.end(), data + pos, data + pos + literals);
        pos += literals;
        if (!GetVarint(data, size, pos, length)) return fail("its packing ends in the middle");
        if (length == 0) break;
        if (!GetVarint(data, size, pos, distance)) return fail("its packing ends in the middle");
        if (distance == 0 || distance > out.size()) return fail("its packing refers to bytes before its start");
        if (length > maxBytes - out.size()) return fail("it unpacks to more than " + std::to_string(maxBytes) + " bytes");
        // Byte by byte: a match may overlap what it writes (a run of one byte repeated).
        const size_t from = out.size() - distance;
        // With "a" unpacked, length 5 and distance 1, each step copies the byte just written and
        // gives "aaaaaa".
        for (size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
    }
    if (pos != size) return fail("bytes follow the end of its packing");
    return true;
}

} // namespace sb
