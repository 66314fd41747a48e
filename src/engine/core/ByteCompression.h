#pragma once
// A small LZ77 packing for short byte strings that repeat themselves (recorded
// input: a swipe is much like the last one), with no library beneath it so it
// packs the same everywhere the game runs.
//
// The packed form is a run of sequences, each varint(literal count), the
// literals, varint(match length, 0 at the end), then for a match varint(its
// distance back, 1 or more). Unpacking is bounded: it refuses a distance that
// reaches before the start, a count past the input's end and any output beyond
// maxBytes, so a hostile input costs no more than maxBytes of memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sb {

std::vector<uint8_t> Compress(const uint8_t* data, size_t size);
// False, with error saying what is wrong, for anything Compress did not make or
// what would unpack to more than maxBytes.
bool Decompress(const uint8_t* data, size_t size, size_t maxBytes, std::vector<uint8_t>& out, std::string& error);

} // namespace sb
