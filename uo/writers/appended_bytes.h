// What a change appends to a big file (gumpart.mul, an anim file, a UOP
// file), written as it is made so that none of it is held whole: each piece
// at the file's end, counted, and given back (the file cut to its old size)
// where the change is not made. Nothing points at the bytes until the
// change is made (change.h), which takes the file with them.
//
//   AppendedBytes appends(AppendedBytes::Mode::ToFile);
//   if (!appends.Open(path, name, size, problems)) ...
//   if (!appends.Add(bytes, problems)) ...   // given back
//   appends.Close();                         // the change opens it anew
//   if (ApplyChange(...) == ApplyResult::Unchanged) appends.GiveBack(problems);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "uo/base/problem.h"
#include "uo/system/files.h"

namespace wendrak::uo {

class AppendedBytes {
public:
    // ToFile: each piece written as it is added; Counted: only counted, for
    // a change that is listed and not made.
    enum class Mode { ToFile, Counted };
    explicit AppendedBytes(Mode mode) : m_mode(mode) {}

    // The file at path, named so in problems, whose size is `size` now;
    // ToFile, opened for writing. False, with a problem, when it cannot be.
    bool Open(const std::string& path, std::string name, uint64_t size, ProblemList& problems);
    // Bytes at the file's end; false, with a problem, and what was added
    // given back, when they cannot be written.
    bool Add(std::string_view bytes, ProblemList& problems);
    // Where the next bytes go, and the file's size before any.
    uint64_t End() const { return m_end; }
    uint64_t SizeBefore() const { return m_sizeBefore; }
    const std::string& Name() const { return m_name; }
    // The handle let go, for the change to open the file anew.
    void Close() { m_out.reset(); }
    // For a change that was not made: cuts the file back to its old size and
    // flushes it, where it still has the size left here (a failed change may
    // have done so already). One that cannot be cut keeps those bytes,
    // pointed at by nothing, with a note.
    void GiveBack(ProblemList& problems);
    // The handle let go and what was added given back.
    void Fail(ProblemList& problems);

private:
    Mode m_mode;
    std::string m_path, m_name;
    std::unique_ptr<FileToChange> m_out;
    uint64_t m_sizeBefore = 0, m_end = 0;
    bool m_appended = false;  // bytes are in the file, or may be
};

}  // namespace wendrak::uo
