// hues.mul: any bytes give as many hues as whole ones fit, each read at its
// place, and problems that name the file; hues the tests' writer wrote read
// back as written.
//
// The first byte picks the mode: even reads the rest as the file, odd
// builds hues from the rest.
#include <vector>

#include "uo/formats/hues.h"
#include "fuzz_support.h"
#include "tests/uo/client_writer.h"

namespace {

using namespace wendrak::uo;
using wendrak::fuzz::FailingSource;
using wendrak::fuzz::Input;
using wendrak::fuzz::Require;

void Check(const Hues& hues, std::string_view file) {
    for (const Problem& p : hues.Problems())
        Require(p.file == "hues.mul" && !p.what.empty(), "a problem names the file");
    Require(!hues.Of(0) && !hues.Of(hues.Count() + 1), "no hue 0, none past the count");
    const size_t whole =
        file.size() / kHueBlockSize * 8 +
        (file.size() % kHueBlockSize >= 4 ? (file.size() % kHueBlockSize - 4) / kHueRecordSize : 0);
    Require(hues.Count() == whole || hues.Count() == 65536, "every whole hue is read");
}

void Raw(Input& in) {
    const uint32_t failAfter = in.U8();
    const std::string_view file = in.Rest();
    MemorySource source(file);
    const Hues hues = ReadHues(source, "hues.mul");
    Check(hues, file);
    for (uint32_t h = 1; h <= hues.Count(); ++h) {
        const size_t at = (h - 1) / 8 * kHueBlockSize + 4 + (h - 1) % 8 * kHueRecordSize;
        Require(hues.Of(h)->colours[0] == LoadU16(reinterpret_cast<const unsigned char*>(file.data()) + at),
                "a hue is read at its place");
    }
    FailingSource failing(source, failAfter % 4);
    const Hues cut = ReadHues(failing, "hues.mul");
    Require(cut.Count() <= hues.Count(), "a failing read gives no more hues");
}

void Written(Input& in) {
    std::vector<std::array<uint16_t, 32>> hues(in.U8() % 30);
    for (auto& h : hues) {
        for (uint16_t& c : h) c = in.U16();
    }
    const std::string file = testing::WriteHues(hues);
    MemorySource source(file);
    const Hues read = ReadHues(source, "hues.mul");
    Check(read, file);
    for (size_t h = 0; h < hues.size(); ++h)
        Require(read.Of(static_cast<uint32_t>(h + 1))->colours == hues[h], "hues read as written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return wendrak::fuzz::RawOrWritten(data, size, Raw, Written);
}
