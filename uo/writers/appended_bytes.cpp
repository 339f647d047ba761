#include "appended_bytes.h"

namespace wendrak::uo {

bool AppendedBytes::Open(const std::string& path, std::string name, uint64_t size, ProblemList& problems) {
    m_path = path;
    m_name = std::move(name);
    m_sizeBefore = m_end = size;
    if (m_mode == Mode::Counted) return true;
    std::string why;
    if (!(m_out = FileToChange::Open(m_path, why)))
        problems.push_back({m_name, why + "; nothing is changed"});
    return m_out != nullptr;
}

bool AppendedBytes::Add(std::string_view bytes, ProblemList& problems) {
    const uint64_t at = m_end;
    m_end += bytes.size();
    if (!m_out || bytes.empty()) return true;
    m_appended = true;
    std::string why;
    if (m_out->WriteAt(at, bytes, why)) return true;
    problems.push_back({m_name, why + "; nothing is changed"});
    Fail(problems);
    return false;
}

void AppendedBytes::Fail(ProblemList& problems) {
    m_out.reset();
    GiveBack(problems);
}

void AppendedBytes::GiveBack(ProblemList& problems) {
    if (!m_appended) return;
    std::string why;
    std::unique_ptr<FileToChange> file = m_out ? std::move(m_out) : FileToChange::Open(m_path, why);
    // At its old size, a change that failed gave them back itself; past what
    // was appended here (a write cut off may have made part of it), the file
    // is not as it was left: another writer may have appended to it. Its
    // size is asked of the system, not of the handle, which knows only its
    // own writes.
    const std::optional<uint64_t> size = RegularFileSize(m_path);
    if (file && (!size || *size <= m_sizeBefore || *size > m_end)) return;
    // Cut but not flushed, it may come back whole after a power loss.
    if (!file || !file->Truncate(m_sizeBefore, why) || !file->Flush(why)) {
        problems.push_back(
            {m_name, "may keep the bytes appended to it, pointed at by nothing: " + why, Level::Note});
    }
}

}  // namespace wendrak::uo
