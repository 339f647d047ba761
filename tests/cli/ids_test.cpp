/*
 * Checks how IDs are read, quoted and formatted, how tokens come out of a stream, and how rows go
 * in as records. The stream tests work on real temporary files: text is put into one and read back
 * through a TokenReader, or a RecordWriter writes to one through an Output and the bytes are
 * compared whole. In the writing tests, the writer and its Output live in an inner block that must
 * end before the file is read back, so that whatever they write on destruction is included. Tables
 * of cases hold most of the expectations.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>
#include <vector>

#include "cli/ids.h"
#include "cli/input.h"
#include "cli/output.h"

namespace wendrak::cli {
namespace {

// The notation decides only how digits without a prefix read: "0x26A" gives 0x26A under Dec too.
// That is why "0x190-1A0" passes under Hex, where both ends are hexadecimal, while "0x64-200"
// fails under Dec, where 200 is decimal. A single ID is a range whose first and last are equal, as
// is "5-5".
TEST(IdToken, ReadsIdsAndRangesInEitherNotation) {
    struct Case {
        const char* token;
        Notation notation;
        bool ok;
        // Compared only for tokens that read well; the zeros in the failing rows are not an
        // expected result.
        uint32_t first, last;
        // The whole message is compared, so a change of wording in the reader must be made here
        // too.
        const char* error;
    } cases[] = {
        {"26A", Notation::Hex, true, 0x26A, 0x26A, ""},
        {"0x26a", Notation::Hex, true, 0x26A, 0x26A, ""},
        {"0C350", Notation::Hex, true, 0xC350, 0xC350, ""},
        {"190-1A0", Notation::Hex, true, 0x190, 0x1A0, ""},
        {"0x190-1A0", Notation::Hex, true, 0x190, 0x1A0, ""},
        {"FFFFFFFF", Notation::Hex, true, 0xFFFFFFFF, 0xFFFFFFFF, ""},
        {"618", Notation::Dec, true, 618, 618, ""},
        {"0x26A", Notation::Dec, true, 0x26A, 0x26A, ""},
        {"400-500", Notation::Dec, true, 400, 500, ""},
        {"0x190-0x1A0", Notation::Dec, true, 0x190, 0x1A0, ""},
        {"4294967295", Notation::Dec, true, 0xFFFFFFFF, 0xFFFFFFFF, ""},
        {"5-5", Notation::Dec, true, 5, 5, ""},
        {"xyz", Notation::Hex, false, 0, 0, "\"xyz\" is not a hexadecimal ID"},
        {"0C350", Notation::Dec, false, 0, 0, "\"0C350\" is not a decimal ID"},
        {"12abc", Notation::Dec, false, 0, 0, "\"12abc\" is not a decimal ID"},
        {"0x", Notation::Hex, false, 0, 0, "\"0x\" is not a hexadecimal ID"},
        {"-5", Notation::Dec, false, 0, 0, "\"-5\" is not a decimal ID"},
        {"5-", Notation::Dec, false, 0, 0, "\"5-\" is not a decimal ID range"},
        {"1-2-3", Notation::Dec, false, 0, 0, "\"1-2-3\" is not a decimal ID range"},
        {"100000000", Notation::Hex, false, 0, 0,
         "\"100000000\" is too large: IDs go up to 0xFFFFFFFF (4294967295)"},
        {"4294967296", Notation::Dec, false, 0, 0,
         "\"4294967296\" is too large: IDs go up to 0xFFFFFFFF (4294967295)"},
        {"20-10", Notation::Hex, false, 0, 0, "\"20-10\": the range ends before it starts"},
        {"0x64-200", Notation::Dec, false, 0, 0,
         "\"0x64-200\": both ends of a range must be in the same notation"},
    };
    for (const Case& c : cases) {
        const IdToken t = ReadIdToken(c.token, c.notation);
        EXPECT_EQ(t.ok, c.ok) << c.token;
        EXPECT_EQ(t.error, c.error) << c.token;
        if (c.ok) {
            EXPECT_EQ(t.range.first, c.first) << c.token;
            EXPECT_EQ(t.range.last, c.last) << c.token;
        }
    }
}

// A control byte, a double quote and a backslash each become \x and two uppercase hex digits, so
// an escape sequence in a token can't reach the terminal and the closing quote stays unambiguous.
// The text is cut after 40 characters, with the dots inside the quotes: 50 letters give 40 and
// "...".
TEST(IdToken, QuotesHostileTokensSafely) {
    EXPECT_EQ(Quoted("a\x1b[31m\"\\"), "\"a\\x1B[31m\\x22\\x5C\"");
    EXPECT_EQ(Quoted(std::string(50, 'z')), "\"" + std::string(40, 'z') + "...\"");
}

// Sphere style puts a 0 before the digits where Prefixed puts 0x.
TEST(IdFormat, HexStylesAndDecimal) {
    std::string s;
    AppendHex(s, 0xC5BA, HexStyle::Prefixed);
    s += ' ';
    AppendHex(s, 0xC5BA, HexStyle::Plain);
    s += ' ';
    AppendHex(s, 0xC5BA, HexStyle::Sphere);
    s += ' ';
    AppendHex(s, 0, HexStyle::Prefixed);
    s += ' ';
    AppendDec(s, 0);
    s += ' ';
    // The sum is made in 64 bits and gives 4295027295; in 32 bits it would wrap to 59999. An ID
    // plus an offset can thus be printed even when it is past the largest 32-bit ID.
    AppendDec(s, uint64_t{4294967295} + 60000);
    EXPECT_EQ(s, "0xC5BA C5BA 0C5BA 0x0 0 4295027295");
}

// A temporary file is opened in binary mode, so CR and LF reach the reader as given. The rewind
// puts the position back at the start, and is also required between writing and reading one
// stream. The caller closes the file.
std::FILE* FileWith(const std::string& text) {
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

// Takes over the file: it reads from the start whatever the position was, then closes it, which
// also deletes it. The caller must not use the pointer afterwards.
std::string ContentsOf(std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
    std::fclose(f);
    return s;
}

using Tokens = std::vector<std::tuple<std::string, uint64_t, bool>>;

// Collects each token with its line number and its too-long flag. The token is copied into a
// string, since a view need not stay valid past the next call. Failed() is checked after the loop
// so that a read error is not taken for the end of the text.
Tokens ReadTokens(const std::string& text, size_t blockSize) {
    std::FILE* f = FileWith(text);
    TokenReader reader(f, blockSize);
    Tokens got;
    std::string_view token;
    uint64_t line = 0;
    bool tooLong = false;
    while (reader.Next(token, line, tooLong)) got.emplace_back(std::string(token), line, tooLong);
    EXPECT_FALSE(reader.Failed());
    std::fclose(f);
    return got;
}

// Each text read in blocks of every size from one byte up gives the same
// tokens on the same lines, wherever a boundary falls: inside a token, a
// comment or a CRLF.
TEST(TokenReader, SplitsLinesAndSkipsCommentsInBlocksOfAnySize) {
    // Longer than the 64 characters a token may have: the first 64 come back with the flag set,
    // the other 36 are dropped, and reading goes on with the "3" after it on the same line.
    const std::string longToken(100, 'A');
    const struct Case {
        const char* name;
        std::string text;
        Tokens want;
    } cases[] = {
        {"mixed",
         "26A\r\n# a comment 1 2\n\n  0x10-0x12 27A#robe\r\n" + longToken + " 3",
         {{"26A", 1, false},
          {"0x10-0x12", 4, false},
          {"27A", 4, false},
          {std::string(64, 'A'), 5, true},
          {"3", 5, false}}},
        {"a long comment", "1 # 2 3 4 5 6 7 8 9 10 11 12\n13", {{"1", 1, false}, {"13", 2, false}}},
        {"comments only", "# 1\n#2\r\n  # 3", {}},
        {"CR alone ends a line and a comment",
         "1\r2\r# 3\r4\r\r5",
         {{"1", 1, false}, {"2", 2, false}, {"4", 4, false}, {"5", 6, false}}},
        {"CRLF is one line end",
         "1\r\n2\r\n\r\n# 3\r\n4",
         {{"1", 1, false}, {"2", 2, false}, {"4", 5, false}}},
        {"CR, then CRLF", "1\r\r\n2\n\r3", {{"1", 1, false}, {"2", 3, false}, {"3", 5, false}}},
        {"a token to the end", "\t\v\f x", {{"x", 1, false}}},
        {"the longest token", std::string(64, 'B') + "\n", {{std::string(64, 'B'), 1, false}}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadTokens(c.text, TokenReader::kBlockSize), c.want) << c.name;
        // With blocks of one byte every CRLF is split, so the reader has to remember a CR from one
        // block to the next. An empty text has no sizes to try here and is read only with the
        // default block.
        for (size_t block = 1; block <= c.text.size(); ++block)
            EXPECT_EQ(ReadTokens(c.text, block), c.want) << c.name << ", blocks of " << block;
    }
}

// The numbers 0 to 39999, one a line, make 228890 bytes, read with the default block size.
TEST(TokenReader, StreamsPastItsBuffer) {
    std::string text;
    for (int i = 0; i < 40000; ++i) text += std::to_string(i) + "\n";
    std::FILE* f = FileWith(text);
    TokenReader reader(f);
    std::string_view token;
    uint64_t line = 0, count = 0;
    bool tooLong = false, inOrder = true;
    while (reader.Next(token, line, tooLong)) {
        // Stays false after the first mismatch, so a fault is reported once and not for each later
        // token. Tokens start at 0 and lines at 1, hence the count + 1.
        inOrder = inOrder && token == std::to_string(count) && line == count + 1;
        ++count;
    }
    std::fclose(f);
    // Needed beside the order check, which a stream that stops early would still pass.
    EXPECT_EQ(count, 40000u);
    EXPECT_TRUE(inOrder);
}

// The calls for a row must follow this order. An Id column takes one call but gives two fields,
// its key with _hex and with _dec; a table shows the heading over both instead.
constexpr Column kColumns[] = {{"anim", "ANIM", Cell::Id},
                               {"n", "N", Cell::Number},
                               {"image", "IMAGE", Cell::Text},
                               {"notes", "NOTES", Cell::Notes}};

// Writes one full row and one with nothing but a number, so that each format shows both a value
// and its absence: "-" for a missing ID or text in a table, an empty field in CSV and TSV, null in
// JSON.
std::string Written(Format format, HexStyle style) {
    std::FILE* f = std::tmpfile();
    {
        Output out(f);
        RecordWriter w(out, format, style, kColumns);
        w.Id(0x26A);
        w.Number(-1);
        w.Text("44x71");
        NoteList notes;
        // The comma and the quotes make CSV quote the field and double the quotes within it; TSV
        // and the table leave them as they are.
        notes.Add("a, \"quoted\"");
        notes.Add("b");
        w.Notes(notes);
        w.EndRow();
        w.Id(std::nullopt);
        w.Number(7);
        w.Text("");
        // Without notes, JSON still has an empty array, and the table row ends after the cell
        // before, with no trailing blanks.
        w.Notes(NoteList());
        w.EndRow();
    }
    return ContentsOf(f);
}

TEST(RecordWriter, WritesEachFormat) {
    EXPECT_EQ(Written(Format::Table, HexStyle::Prefixed),
              "ANIM           N            IMAGE       NOTES\n"
              "0x26A   618    -1           44x71       a, \"quoted\"; b\n"
              "-              7            -\n");
    EXPECT_EQ(Written(Format::Csv, HexStyle::Plain),
              "anim_hex,anim_dec,n,image,notes\n"
              "26A,618,-1,44x71,\"a, \"\"quoted\"\"; b\"\n"
              ",,7,,\n");
    EXPECT_EQ(Written(Format::Tsv, HexStyle::Sphere),
              "anim_hex\tanim_dec\tn\timage\tnotes\n"
              "026A\t618\t-1\t44x71\ta, \"quoted\"; b\n"
              "\t\t7\t\t\n");
    // JSON is one object a line with no array around them. The hexadecimal ID is a string, the
    // decimal one a number, and the notes stay separate where the other formats join them with ";
    // ".
    EXPECT_EQ(Written(Format::Json, HexStyle::Prefixed),
              "{\"anim_hex\":\"0x26A\",\"anim_dec\":618,\"n\":-1,\"image\":\"44x71\",\"notes\":[\"a, "
              "\\\"quoted\\\"\",\"b\"]}\n"
              "{\"anim_hex\":null,\"anim_dec\":null,\"n\":7,\"image\":null,\"notes\":[]}\n");
}

// Text from the files may hold any byte: each format escapes what it must,
// at the start and the end of a text too.
TEST(RecordWriter, EscapesWhatEachFormatMust) {
    constexpr Column kNotes[] = {{"notes", "NOTES", Cell::Notes}};
    const std::string raw = "\"a\tb\\c\x01\r\nd\"";
    const struct {
        Format format;
        const char* out;
    } cases[] = {
        {Format::Csv, "notes\n\"\"\"a\tb\\c\x01\r\nd\"\"; x\"\n"},
        {Format::Tsv, "notes\n\"a b\\c\x01  d\"; x\n"},
        {Format::Json, "{\"notes\":[\"\\\"a\\u0009b\\\\c\\u0001\\u000d\\u000ad\\\"\",\"x\"]}\n"},
    };
    for (const auto& c : cases) {
        std::FILE* f = std::tmpfile();
        {
            Output out(f);
            RecordWriter w(out, c.format, HexStyle::Prefixed, kNotes);
            NoteList notes;
            notes.Add(raw);
            // The two parts in braces make one note: the expected output has a single "x" after
            // the first.
            notes.Add({"", "x"});
            w.Notes(notes);
            w.EndRow();
        }
        EXPECT_EQ(ContentsOf(f), c.out) << static_cast<int>(c.format);
    }
}

// With no rows: CSV and TSV still give their keys, a table and JSON nothing.
TEST(RecordWriter, WritesTheHeaderOfNoRows) {
    const struct {
        Format format;
        const char* out;
    } cases[] = {
        {Format::Table, ""},
        {Format::Csv, "anim_hex,anim_dec,n,image,notes\n"},
        {Format::Tsv, "anim_hex\tanim_dec\tn\timage\tnotes\n"},
        {Format::Json, ""},
    };
    for (const auto& c : cases) {
        std::FILE* f = std::tmpfile();
        {
            Output out(f);
            // Built and destroyed with no call between, so the header can't depend on a first row.
            RecordWriter w(out, c.format, HexStyle::Prefixed, kColumns);
        }
        EXPECT_EQ(ContentsOf(f), c.out) << static_cast<int>(c.format);
    }
}

// A table's ID cells are sized for the largest ID its rows may hold, so
// that the columns after them line up whatever the rows hold; never
// narrower than the usual, and the other formats are not padded.
TEST(RecordWriter, SizesIdCellsForTheLargestIdTheRowsMayHold) {
    // The number comes last to show whether the column after two ID cells still lines up.
    constexpr Column kIds[] = {{"a", "A", Cell::Id}, {"b", "B", Cell::Id}, {"n", "N", Cell::Number}};
    const struct {
        Format format;
        HexStyle style;
        // Sets the widths of the hex and decimal parts. For 0x10000EA5F they are 11 and 10, and
        // with one space between and two after, the cell takes 24. With 0 they are the usual 7 and
        // 5, or 15 in all; Plain style with 0x1869F needs only 5 for the hex part but keeps the 7.
        uint64_t largest;
        const char* out;
    } cases[] = {
        {Format::Table, HexStyle::Prefixed, 0,
         "A              B              N\n"
         "0x26A   618    0x1869F 99999  1\n"
         "-              -              2\n"},
        {Format::Table, HexStyle::Prefixed, 0x10000EA5F,
         "A                       B                       N\n"
         "0x26A       618         0x10000EA5F 4295027295  1\n"
         "-                       -                       2\n"},
        {Format::Table, HexStyle::Sphere, 0xFFFFFFFF,
         "A                     B                     N\n"
         "026A      618         0FFFFFFFF 4294967295  1\n"
         "-                     -                     2\n"},
        {Format::Table, HexStyle::Plain, 0x1869F,
         "A              B              N\n"
         "26A     618    1869F   99999  1\n"
         "-              -              2\n"},
        {Format::Table, HexStyle::Prefixed, UINT64_MAX,
         "A                                        B                                        N\n"
         "0x26A              618                   0xFFFFFFFFFFFFFFFF 18446744073709551615  1\n"
         "-                                        -                                        2\n"},
        {Format::Csv, HexStyle::Prefixed, 0x10000EA5F,
         "a_hex,a_dec,b_hex,b_dec,n\n0x26A,618,0x10000EA5F,4295027295,1\n,,,,2\n"},
    };
    for (const auto& c : cases) {
        std::FILE* f = std::tmpfile();
        {
            Output out(f);
            RecordWriter w(out, c.format, c.style, kIds, c.largest);
            w.Id(0x26A);
            // Where no largest ID is given, 0x1869F (99999) stands in, which just fills the usual
            // widths. Otherwise the row holds the largest itself, the tightest fit for its cell.
            w.Id(c.largest ? c.largest : 0x1869F);
            w.Number(1);
            w.EndRow();
            w.Id(std::nullopt);
            w.Id(std::nullopt);
            w.Number(2);
            w.EndRow();
        }
        EXPECT_EQ(ContentsOf(f), c.out) << c.largest;
    }
}

}  // namespace
}  // namespace wendrak::cli
