// Bob Jenkins' lookup3 hash (hashlittle2), which names the entries of the
// client's UOP files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wendrak::cli {

// Hashes the bytes with the two seeds; on return c holds the primary hash
// and b the secondary one, as hashlittle2 leaves *pc and *pb.
void HashLittle2(std::string_view key, uint32_t& c, uint32_t& b);

// The 64-bit name hash of a UOP entry: both seeds 0, (b << 32) | c.
uint64_t UopNameHash(std::string_view name);

}  // namespace wendrak::cli
