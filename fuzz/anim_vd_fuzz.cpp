// .vd files: any bytes are read or refused, and refused only for their
// header; every block found lies within the file as its record says, and
// every record UOFiddler would take is a block or a problem. A file the
// library writes of blocks the tests' writer made is the file the tests'
// own .vd writer makes, and reads back block for block.
//
// The first byte picks the mode: even reads the rest as a file, odd builds
// one with the writer from the rest.
#include <algorithm>
#include <vector>

#include "anim_block_checks.h"
#include "uo/formats/anim_vd.h"

namespace {

using namespace wendrak;
using namespace wendrak::uo;
using wendrak::fuzz::Bytes;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

constexpr char kName[] = "body.vd";

// The records as the bytes have them, read here apart from the reader.
void CheckRead(std::string_view bytes, const std::string& fault, const VdFile& vd) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool header = bytes.size() >= 4 && LoadU16(b) == kVdVersion && LoadU16(b + 2) <= 2;
    Require(fault.empty() == header, "a file is refused for its header, and only for it");
    if (!header) {
        Require(vd.Size() == 0 && vd.Blocks() == 0 && vd.Problems().empty(), "a refused file is left empty");
        return;
    }
    Require(vd.Size() == bytes.size() && static_cast<uint16_t>(vd.Type()) == LoadU16(b + 2),
            "the size and type are the file's");
    const uint32_t records = vd.Actions() * kAnimDirections;
    const uint64_t whole = std::min<uint64_t>(records, (bytes.size() - 4) / 12);
    size_t refused = 0;
    for (uint32_t i = 0; i < records + kAnimDirections; ++i) {
        const uint32_t action = i / kAnimDirections, direction = i % kAnimDirections;
        const std::optional<VdBlock> block = vd.Block(action, direction);
        if (i >= whole) {
            Require(!block, "a record the file does not hold whole is no block");
            continue;
        }
        const unsigned char* r = b + 4 + i * 12;
        const int32_t offset = LoadI32(r), length = LoadI32(r + 4);
        const bool taken = offset > 0 && length > 0;
        if (!block) {
            refused += taken;
            continue;
        }
        Require(taken && block->offset == static_cast<uint64_t>(offset) &&
                    block->length == static_cast<uint32_t>(length) && block->extra == LoadI32(r + 8),
                "a block is its record's");
        Require(block->length <= kMaxAnimBlockLength && block->offset + block->length <= bytes.size(),
                "a block lies within the file");
        const std::span<const unsigned char> in = vd.BlockIn(Bytes(bytes), action, direction);
        Require(in.data() == b + block->offset && in.size() == block->length,
                "a block's bytes are its place");
    }
    for (const Problem& p : vd.Problems())
        Require(p.file == kName && !p.what.empty(), "a problem names the file");
    Require(vd.Problems().size() == refused + (whole < records ? 1 : 0),
            "a problem for each record not taken, and one for an index cut short");
}

void Raw(Input& in) {
    const std::string_view bytes = in.Rest();
    VdFile vd;
    const std::string fault = ReadVd(Bytes(bytes), kName, vd);
    CheckRead(bytes, fault, vd);
    if (!fault.empty()) return;
    MemorySource source(bytes);
    std::vector<unsigned char> out;
    for (uint32_t a = 0; a < vd.Actions(); ++a) {
        for (uint32_t d = 0; d < kAnimDirections; ++d) {
            const std::span<const unsigned char> want = vd.BlockIn(Bytes(bytes), a, d);
            const std::string read = vd.ReadBlock(source, a, d, out);
            Require(read.empty() == vd.Block(a, d).has_value(), "a block reads from the source");
            Require(std::equal(out.begin(), out.end(), want.begin(), want.end()),
                    "a block read is its bytes");
        }
    }
    // The index's read failing leaves no block, with a problem.
    fuzz::FailingSource failing(source, 1);
    VdFile again;
    Require(ReadVd(failing, kName, again).empty(), "a header read is the same");
    Require(!failing.Failed() || (again.Blocks() == 0 && !again.Problems().empty()),
            "a failed read is no block and a problem");
}

// The type, the blocks' count, then each block's record, extra, forms,
// frames' count and frames.
void Written(Input& in) {
    const auto type = static_cast<VdType>(in.U8() % 3);
    const uint32_t records = VdActions(type) * kAnimDirections;
    std::vector<testing::TestVdBlock> blocks(records);
    std::vector<bool> frames(records, false);
    for (uint32_t n = in.U8() % 8; n > 0; --n) {
        const uint32_t record = in.U8() % records;
        const int32_t extra = static_cast<int32_t>(in.U32());
        const uint32_t forms = in.U8() & (testing::kRunsAcrossRows | testing::kNoEndMark);
        const testing::TestBlock block = fuzz::MadeBlock(in, in.U8() % 4);
        blocks[record] = {testing::MulBlockBytes(block, forms), extra};
        frames[record] = !block.frames.empty();
    }
    std::vector<VdBlockToWrite> toWrite;
    for (const testing::TestVdBlock& b : blocks) toWrite.push_back({Bytes(b.bytes), b.extra});
    std::vector<unsigned char> file;
    Require(WriteVd(type, toWrite, file).empty(), "blocks that decode are written");

    // A block of no frames is none, as UOFiddler writes it.
    for (uint32_t i = 0; i < records; ++i) {
        if (!frames[i]) blocks[i] = {};
    }
    const std::string bytes(file.begin(), file.end());
    Require(bytes == testing::VdFileBytes(static_cast<uint16_t>(type), blocks),
            "the file is the one the tests' writer makes");
    VdFile vd;
    Require(ReadVd(file, kName, vd).empty() && vd.Problems().empty() && vd.Type() == type,
            "a written file reads without problems");
    for (uint32_t i = 0; i < records; ++i) {
        const uint32_t a = i / kAnimDirections, d = i % kAnimDirections;
        const std::optional<VdBlock> block = vd.Block(a, d);
        Require(block.has_value() == frames[i], "a block with frames reads back, and only one");
        if (!block) continue;
        const std::span<const unsigned char> got = vd.BlockIn(file, a, d), want = Bytes(blocks[i].bytes);
        Require(
            block->extra == blocks[i].extra && std::equal(got.begin(), got.end(), want.begin(), want.end()),
            "a block reads back byte for byte, with its extra");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
