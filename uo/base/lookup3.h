// Bob Jenkins' lookup3 hash (hashlittle2), which names the entries of the
// client's UOP files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wendrak::uo {

// Hashes the bytes with the two seeds; on return c holds the primary hash
// and b the secondary one, as hashlittle2 leaves *pc and *pb.
void HashLittle2(std::string_view key, uint32_t& c, uint32_t& b);

// The 64-bit name hash of a UOP entry: both seeds 0, (b << 32) | c.
uint64_t UopNameHash(std::string_view name);

// The name hashes of names of one length that share their start, as the
// entries of one UOP file do: the 12-byte blocks within the shared start are
// mixed once, here, and each name costs only the rest.
class UopNameHasher {
public:
    UopNameHasher(std::string_view start, size_t length);
    // The same as UopNameHash(name), for a name of the length given that
    // begins with the start given.
    uint64_t Hash(std::string_view name) const;

private:
    size_t m_length;
    size_t m_skip;  // bytes of the shared blocks
    uint32_t m_a, m_b, m_c;
};

}  // namespace wendrak::uo
