// The tests' own writer of compressed gump data: zlib, and the transform of
// compression 3, made from the format and not from the reader, so that each
// checks the other.
//
// The transform of final bytes F: a 4-byte length (|F| XOR the key), then R
// move-to-front coded. R is the count of each byte value in F, then one
// segment per value that occurs, the most frequent first: its first place
// in a queue of the values (the order in which they first appear in F),
// then, after each of its occurrences but the last, how many other values
// come out of the queue before its next one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wendrak::uo::testing {

using Bytes = std::vector<unsigned char>;

// R: the counts and the segments, before the move-to-front coding.
Bytes QueueCode(std::span<const unsigned char> final);
Bytes MoveToFrontCode(std::span<const unsigned char> bytes);
// The length XORed with the key, then r move-to-front coded: for tests that
// set the length or one of R's bytes wrong.
Bytes TransformLayers(uint32_t length, std::span<const unsigned char> r);
// All of it; padding is appended to R, as one writer of the client does.
Bytes Transform(std::span<const unsigned char> final, std::span<const unsigned char> padding = {});

// A decoder of the transform read as the open clients' and the open SDK's
// decoders read it, written apart from the reader: it moves-to-front
// decodes every byte after the length but the last (their loop reads the
// byte after each before it sees the end), takes the length from the
// counts, and undoes the queue. None when the bytes it decoded do not
// hold what the counts call for.
std::optional<Bytes> DecodeAsTheClientsDo(const Bytes& t);

// A zlib stream (RFC 1950) of bytes.
Bytes Deflate(std::span<const unsigned char> bytes, int level = 6);

}  // namespace wendrak::uo::testing
