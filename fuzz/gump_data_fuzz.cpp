// The compressed data of gump entries: any bytes give a refusal, or data
// that agrees with the entry (no more than it declares, no more than asked
// for, a prefix of the whole, the same from a fresh unpacker and from one
// reused over many entries); transformed data that reads at all is what the
// tests' writer makes of what it reads as; what that writer made from any
// bytes reads back as those bytes; and the library's own packing of them is
// that writer's transform with one byte of padding, and unpacks back.
//
// The first byte picks the mode: even unpacks the rest, odd builds an entry
// with the writer from the rest.
#include <limits>
#include <string>
#include <vector>

#include "uo/formats/gump_data.h"
#include "uo/formats/gump_pack.h"
#include "fuzz_support.h"
#include "tests/uo/transform_writer.h"

namespace {

using namespace wendrak::uo;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;
using wendrak::fuzz::StartsWith;
using wendrak::uo::testing::Bytes;

constexpr size_t kAll = std::numeric_limits<size_t>::max();

// One unpacker for every input of the run, as for every entry of a file.
GumpUnpacker& Reused() {
    static GumpUnpacker unpacker;
    return unpacker;
}

std::span<const unsigned char> AsBytes(std::string_view text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

struct Answer {
    std::string fault;
    Bytes out;
    bool operator==(const Answer&) const = default;
};

// A transform or an entry, unpacked by a fresh unpacker and by the reused
// one, which must agree.
class Unpacking {
public:
    Unpacking(bool transformOnly, uint16_t compression, std::span<const unsigned char> bytes,
              uint64_t declared)
        : m_transformOnly(transformOnly), m_compression(compression), m_bytes(bytes), m_declared(declared) {}

    Answer Run(size_t want) const {
        Answer fresh, reused;
        if (m_transformOnly) {
            fresh.fault = UndoTransform(m_bytes, want, fresh.out);
            reused.fault = Reused().UndoTransform(m_bytes, want, reused.out);
        } else {
            fresh.fault = UnpackEntry(m_compression, m_bytes, m_declared, want, fresh.out);
            reused.fault = Reused().Unpack(m_compression, m_bytes, m_declared, want, reused.out);
        }
        Require(fresh == reused, "a reused unpacker answers as a fresh one");
        if (fresh.fault.empty()) {
            Require(fresh.out.size() <= want, "no more bytes than asked for");
        } else {
            Require(StartsWith(fresh.fault, "its "), "a refusal says what of the entry is wrong");
            Require(fresh.out.empty(), "a refusal leaves nothing");
        }
        return fresh;
    }

private:
    bool m_transformOnly;
    uint16_t m_compression;
    std::span<const unsigned char> m_bytes;
    uint64_t m_declared;
};

// Flags, the bytes asked for, the declared length, then the stored bytes.
void Raw(Input& in) {
    const uint8_t flags = in.U8();
    const bool transformOnly = flags & 4;
    uint16_t compression = 0;
    switch (flags & 3) {
        case 1:
            compression = 1;
            break;
        case 2:
            compression = 3;
            break;
        case 3:
            compression = in.U16();
            break;
    }
    const size_t want = flags & 8 ? kAll : in.U16();
    // Mostly short, so that a run is not spent clearing 16 MiB buffers.
    const uint64_t declared = flags & 16 ? in.U32() : in.U16();
    const std::span<const unsigned char> bytes = AsBytes(in.Rest());

    const Unpacking unpacking(transformOnly, compression, bytes, declared);
    const Answer asked = unpacking.Run(want);
    Require(unpacking.Run(want) == asked, "the same answer twice");
    const Answer whole = unpacking.Run(kAll);
    if (!asked.fault.empty())
        Require(!whole.fault.empty(), "what is refused for the bytes asked for is refused whole");
    if (!whole.fault.empty()) {
        // Only a step of the transform past the bytes asked for goes unseen.
        if (transformOnly || compression == 3) return;
        Require(asked.fault == whole.fault, "the zlib stream is checked whole, whatever is asked for");
        return;
    }
    Require(
        asked.out == Bytes(whole.out.begin(), whole.out.begin() + static_cast<ptrdiff_t>(asked.out.size())),
        "what is asked for is the start of the whole");
    if (!transformOnly && compression == 0)
        Require(whole.out == Bytes(bytes.begin(), bytes.end()), "stored as it is");
    if (!transformOnly && compression == 1)
        Require(whole.out.size() == declared, "all that the entry declares");
    if (!transformOnly && compression == 3)
        Require(whole.out.size() < declared, "less than the entry declares");
    Require(asked.out.size() == std::min(want, whole.out.size()),
            "all of what is asked for, if there is that much");
    if (transformOnly) {
        // The writer's transform of what came out is these bytes, up to the
        // padding, which the writer does not know.
        const Bytes t = wendrak::uo::testing::Transform(whole.out);
        Require(t.size() <= bytes.size() && std::equal(t.begin(), t.end(), bytes.begin()),
                "transformed data that reads is the writer's transform of what it reads as");
    }
}

// Flags, the bytes asked for, the shape of the final bytes, the padding's
// length, how wrong the declared length is, then the padding and the bytes.
void Written(Input& in) {
    const uint8_t flags = in.U8();
    const uint16_t compression = flags & 1 ? 3 : 1;
    const size_t want = flags & 2 ? kAll : in.U16();
    const uint8_t shape = in.U8();
    const size_t paddingLength = flags & 4 ? in.U8() : 0;
    const uint64_t wrongBy = flags & 8 ? 1 + in.U8() : 0;
    // A small alphabet makes long runs and few values; the length is capped
    // so that one input stays quick.
    const unsigned mask = shape & 0x80 ? 0xFF : (1u << (shape & 7)) - 1;
    const std::string_view rest = in.Rest();
    Bytes final, padding;
    for (size_t i = 0; i < rest.size() && final.size() < 65536; ++i) {
        const auto b = static_cast<unsigned char>(rest[i]);
        if (padding.size() < paddingLength) {
            padding.push_back(b);
        } else {
            // Bit 6: each byte said twice over, for runs longer than the input.
            for (int n = shape & 0x40 ? 2 : 1; n > 0; --n)
                final.push_back(static_cast<unsigned char>(b & mask));
        }
    }

    const Bytes t = wendrak::uo::testing::Transform(final, padding);
    Bytes out;
    Require(UndoTransform(t, kAll, out).empty() && out == final, "a written transform reads back whole");
    Require(TransformForEntry(final) == wendrak::uo::testing::Transform(final, Bytes{0}),
            "the library's transform is the writer's, padded with one byte");
    if (final.size() >= 8) {
        PackedEntry packed;
        Require(PackGumpEntry(compression, final, packed).empty() &&
                    UnpackEntry(compression, packed.stored, packed.decompressedLength, kAll, out).empty() &&
                    out == final,
                "a packed entry unpacks to what was packed");
    }

    const Bytes data = compression == 3 ? t : final;
    const Bytes stored = wendrak::uo::testing::Deflate(data, shape >> 4 & 3 ? 6 : 0);
    const Unpacking unpacking(false, compression, stored, data.size());
    const Answer answer = unpacking.Run(want);
    Require(answer.fault.empty(), "a written entry unpacks");
    Require(answer.out ==
                Bytes(final.begin(), final.begin() + static_cast<ptrdiff_t>(std::min(want, final.size()))),
            "a written entry reads back as written, as far as asked");

    // The declared length set wrong on purpose: the zlib stream gives more
    // or less than it.
    if (wrongBy > 0) {
        if (data.size() >= wrongBy) {
            const Unpacking shorter(false, compression, stored, data.size() - wrongBy);
            Require(StartsWith(shorter.Run(want).fault, "its data inflates to more than"),
                    "a stream longer than declared is refused");
        }
        const Unpacking longer(false, compression, stored, data.size() + wrongBy);
        Require(StartsWith(longer.Run(want).fault, "its data inflates to "),
                "a stream shorter than declared is refused");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
