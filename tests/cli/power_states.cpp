// The states a power loss may leave a client's folder in, at each step of a
// run of the writer that strace recorded, for tests/cli/power_loss.sh.
//
//   wendrak_power_states TRACE DIR BASE OUT [MOST]
//
// TRACE is strace's record of a run that changed the folder DIR (strace -f
// -qq -xx -s BIG -e abbrev=none -o TRACE, run from the folder this program
// runs in); BASE holds the folder as it was before the run. The disk is
// what the system promises and no more: a file's bytes as last flushed
// (fsync, fdatasync, syncfs) and the writes since, which a power loss may
// lose, or tear at a 512-byte sector's boundary; the folder's names as last
// flushed (its own fsync) and the creates, renames and removals since, of
// which a power loss keeps those up to some point. After each call of the
// run these states are made of what is pending then:
//   - every write lost, every write kept, and of two or more each one alone
//     lost or alone kept;
//   - each write that crosses a sector's boundary torn there, the part
//     before kept and the part after lost, and the reverse, the other
//     writes kept (at most 8 boundaries of a write, spread over it);
//   - each of those with the folder's pending changes kept, and every write
//     lost or kept with them kept up to each point.
// Each state not seen before is written as the folder OUT/N, and listed in
// OUT/list as "N TAG WHAT": TAG is torn-row where a write into a file the
// client had, inside its old end, is torn, and whole for the others. A file
// the run never opened for writing is a hard link to BASE's. States that
// differ only in the bytes of a new file beside another (NAME.HEX.tmp),
// which nothing reads, are one. With MOST, at most that many are written:
// the torn-row ones first, then others spread evenly over the run, the
// same ones each time. Prints how many are written and how many there are.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint64_t kSector = 512;
constexpr size_t kMostTears = 8;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "wendrak_power_states: %s\n", why.c_str());
    std::exit(2);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path.string());
}

// One call of the trace: its name, its arguments as strace printed them
// and what it returned.
struct Call {
    std::string name;
    std::vector<std::string> args;
    int64_t result = -1;
    size_t line = 0;
};

// The arguments of "name(a, b, ...) = result": strings, arrays and structs
// are one argument each.
bool ParseCall(std::string_view text, Call& call) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos || open == 0) return false;
    call.name = std::string(text.substr(0, open));
    if (!std::all_of(call.name.begin(), call.name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }))
        return false;
    call.args.clear();
    size_t at = open + 1;
    int depth = 0;
    bool inString = false;
    std::string arg;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            arg += c;
            if (c == '\\' && at + 1 < text.size()) {
                arg += text[++at];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            arg += c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
            arg += c;
        } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
            --depth;
            arg += c;
        } else if (c == ')') {
            break;
        } else if (c == ',' && depth == 0) {
            call.args.push_back(arg);
            arg.clear();
        } else if (c != ' ' || !arg.empty()) {
            arg += c;
        }
    }
    if (at == text.size()) return false;
    if (!arg.empty()) call.args.push_back(arg);
    const std::string_view rest = text.substr(at + 1);
    const size_t equals = rest.find("= ");
    if (equals == std::string_view::npos) return false;
    const std::string result(rest.substr(equals + 2));
    call.result = result.empty() || result[0] == '?' ? -1 : std::strtoll(result.c_str(), nullptr, 0);
    return true;
}

// A string as -xx prints it: every byte \xNN.
std::string Bytes(const Call& call, size_t i) {
    if (i >= call.args.size())
        Fail("line " + std::to_string(call.line) + ": " + call.name + " lacks an argument");
    const std::string& a = call.args[i];
    if (a.size() < 2 || a.front() != '"' || a.back() != '"')
        Fail("line " + std::to_string(call.line) +
             ": a string cut short or not in hexadecimal: trace with -xx and a large -s");
    std::string out;
    out.reserve((a.size() - 2) / 4);
    for (size_t at = 1; at + 1 < a.size();) {
        if (a[at] != '\\' || a[at + 1] != 'x' || at + 4 >= a.size())
            Fail("line " + std::to_string(call.line) + ": a string not in hexadecimal: trace with -xx");
        out += static_cast<char>(std::stoi(a.substr(at + 2, 2), nullptr, 16));
        at += 4;
    }
    return out;
}

int64_t Number(const Call& call, size_t i) {
    if (i >= call.args.size())
        Fail("line " + std::to_string(call.line) + ": " + call.name + " lacks an argument");
    return std::strtoll(call.args[i].c_str(), nullptr, 0);
}

bool HasFlag(const std::string& flags, std::string_view flag) {
    size_t at = 0;
    while ((at = flags.find(flag, at)) != std::string::npos) {
        const size_t end = at + flag.size();
        if ((at == 0 || flags[at - 1] == '|') && (end == flags.size() || flags[end] == '|')) return true;
        at = end;
    }
    return false;
}

size_t HashOf(std::string_view bytes) {
    return std::hash<std::string_view>()(bytes) ^ bytes.size();
}

bool BesideName(std::string_view name) {
    if (name.size() < 22 || !name.ends_with(".tmp")) return false;
    const std::string_view hex = name.substr(name.size() - 20, 16);
    return name[name.size() - 21] == '.' && std::all_of(hex.begin(), hex.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) &&
                      !std::isupper(static_cast<unsigned char>(c));
           });
}

struct Write {
    uint64_t offset = 0;
    std::string bytes;
    bool cut = false;  // an ftruncate to offset bytes, kept or lost whole
};

struct Inode {
    std::string baseName;  // BASE's file that holds its first bytes; empty for a new one
    uint64_t baseSize = 0;
    bool loaded = false;
    std::string durable = {};  // as last flushed, once loaded
    size_t durableHash = 0;
    bool hashed = false;
    std::vector<Write> pending = {};
    bool written = false;  // ever opened for writing
};

// What the folder's names come to, in the order the run made them.
struct NameChange {
    enum class Kind { Create, Rename, Remove } kind;
    std::string name, to;
    int inode = -1;
};
using Names = std::map<std::string, int>;

void Apply(Names& names, const NameChange& c) {
    switch (c.kind) {
        case NameChange::Kind::Create:
            names[c.name] = c.inode;
            break;
        case NameChange::Kind::Rename:
            if (const auto it = names.find(c.name); it != names.end()) {
                const int inode = it->second;
                names.erase(it);
                names[c.to] = inode;
            }
            break;
        case NameChange::Kind::Remove:
            names.erase(c.name);
            break;
    }
}

struct Fd {
    bool folder = false;
    int inode = -1;
    uint64_t at = 0;
};

// How a power loss treats one pending write.
struct Fate {
    enum class Kind { Kept, Lost, BeforeKept, AfterKept } kind = Kind::Kept;
    uint64_t boundary = 0;
};

class Disk {
public:
    // `written`: BASE's files the run opens for writing, found by a first
    // walk of the trace, which writes no state; `pick`: the states to
    // write, all when not given.
    Disk(fs::path dir, fs::path base, std::set<std::string> written, fs::path out, bool write,
         std::optional<std::set<size_t>> pick = {})
        : m_dir(std::move(dir)),
          m_base(std::move(base)),
          m_written(std::move(written)),
          m_out(std::move(out)),
          m_write(write),
          m_pick(std::move(pick)) {
        for (const auto& entry : fs::directory_iterator(m_base)) {
            if (!entry.is_regular_file()) Fail(entry.path().string() + " is not a regular file");
            const std::string name = entry.path().filename().string();
            m_inodes.push_back({name, static_cast<uint64_t>(entry.file_size())});
            m_durable[name] = m_live[name] = static_cast<int>(m_inodes.size()) - 1;
        }
    }

    // Takes one call of the run; false when it changes nothing on the disk.
    bool Take(const Call& c, std::string& what);
    // Walks the trace, and finds the states after each call.
    void Run(const std::string& trace);
    // BASE's files the run opened for writing.
    std::set<std::string> Written() const {
        std::set<std::string> names;
        for (const Inode& n : m_inodes) {
            if (n.written && !n.baseName.empty()) names.insert(n.baseName);
        }
        return names;
    }
    size_t States() const { return m_states; }
    size_t Picked() const { return m_picked; }
    // Whether each state found is torn-row.
    const std::vector<bool>& Torn() const { return m_torn; }

private:
    // A path of the trace: the folder itself (""), a name in it, or
    // something elsewhere (nullopt).
    std::optional<std::string> InFolder(int64_t dirFd, const std::string& path) const {
        fs::path p(path);
        if (p.is_relative()) {
            if (dirFd >= 0) {
                const auto it = m_fds.find(static_cast<int>(dirFd));
                if (it == m_fds.end() || !it->second.folder) return std::nullopt;
                p = m_dir / p;
            } else {
                p = fs::current_path() / p;
            }
        }
        p = p.lexically_normal();
        if (p.has_filename() && p.filename() == ".") p = p.parent_path();
        if (!p.has_filename()) p = p.parent_path();
        if (p == m_dir) return std::string();
        if (p.parent_path() == m_dir) return p.filename().string();
        return std::nullopt;
    }

    std::optional<std::string> Path(const Call& c, size_t dirArg, size_t pathArg) const {
        const int64_t dirFd = dirArg == SIZE_MAX || c.args[dirArg] == "AT_FDCWD" ? -1 : Number(c, dirArg);
        return InFolder(dirFd, Bytes(c, pathArg));
    }

    Inode& Load(int i) {
        Inode& n = m_inodes[static_cast<size_t>(i)];
        if (!n.loaded) {
            if (!n.baseName.empty()) n.durable = ReadAll(m_base / n.baseName);
            n.loaded = true;
        }
        return n;
    }

    void Flush(int i) {
        Inode& n = Load(i);
        for (const ::Write& w : n.pending) Put(n.durable, w);
        n.pending.clear();
        n.hashed = false;
    }

    static void Put(std::string& bytes, const ::Write& w) {
        if (w.cut) {
            bytes.resize(w.offset, '\0');
        } else {
            Put(bytes, w.offset, w.bytes);
        }
    }

    static void Put(std::string& bytes, uint64_t at, std::string_view put) {
        if (bytes.size() < at + put.size()) bytes.resize(at + put.size(), '\0');
        bytes.replace(at, put.size(), put);
    }

    std::string Content(int i, const std::vector<Fate>& fates, size_t first);
    size_t DurableHash(int i) {
        Inode& n = Load(i);
        if (!n.hashed) {
            n.durableHash = HashOf(n.durable);
            n.hashed = true;
        }
        return n.durableHash;
    }
    void Consider();
    void WriteState(const Names& names, const std::map<int, std::string>& contents, const std::string& tag,
                    const std::string& what);

    fs::path m_dir, m_base;
    std::set<std::string> m_written;
    fs::path m_out;
    bool m_write;
    std::optional<std::set<size_t>> m_pick;
    std::ofstream m_list;
    size_t m_states = 0, m_picked = 0;
    std::vector<bool> m_torn;
    std::vector<Inode> m_inodes;
    Names m_durable, m_live;
    std::vector<NameChange> m_pendingNames;
    std::map<int, Fd> m_fds;

    std::unordered_set<size_t> m_seen;  // the states written, by a hash of their files
    std::string m_step;                 // the call after which the power is lost
    size_t m_calls = 0;
    std::vector<std::pair<int, size_t>> m_order;  // the pending writes: inode, index
};

bool Disk::Take(const Call& c, std::string& what) {
    const auto line = [&] { return "line " + std::to_string(c.line) + ": "; };
    const auto tracked = [&](size_t i) -> Fd* {
        const auto it = m_fds.find(static_cast<int>(Number(c, i)));
        return it == m_fds.end() ? nullptr : &it->second;
    };
    const std::string& n = c.name;
    if (c.result < 0) return false;
    if (n == "open" || n == "openat" || n == "creat") {
        const bool at = n == "openat";
        const std::optional<std::string> name = Path(c, at ? 0 : SIZE_MAX, at ? 1 : 0);
        const std::string flags = n == "creat" ? "O_CREAT|O_WRONLY|O_TRUNC" : c.args.at(at ? 2 : 1);
        const bool writes =
            HasFlag(flags, "O_WRONLY") || HasFlag(flags, "O_RDWR") || HasFlag(flags, "O_CREAT");
        if (!name) {
            const std::string path = Bytes(c, at ? 1 : 0);
            if (writes && path != "/dev/null" && path != "/dev/tty")
                Fail(line() + "a file outside the folder written: " + path);
            return false;
        }
        if (name->empty()) {
            m_fds[static_cast<int>(c.result)] = {true, -1, 0};
            return false;
        }
        if (HasFlag(flags, "O_TRUNC") || HasFlag(flags, "O_APPEND"))
            Fail(line() + "O_TRUNC and O_APPEND are not modelled");
        bool made = false;
        auto live = m_live.find(*name);
        if (live == m_live.end()) {
            if (!HasFlag(flags, "O_CREAT")) Fail(line() + *name + " opened but not in the folder");
            m_inodes.push_back({"", 0, true});
            const int inode = static_cast<int>(m_inodes.size()) - 1;
            m_live[*name] = inode;
            m_pendingNames.push_back({NameChange::Kind::Create, *name, "", inode});
            live = m_live.find(*name);
            made = true;
        }
        if (writes) m_inodes[static_cast<size_t>(live->second)].written = true;
        m_fds[static_cast<int>(c.result)] = {false, live->second, 0};
        what = "openat of " + *name + " makes it";
        return made;
    }
    if (n == "close") {
        m_fds.erase(static_cast<int>(Number(c, 0)));
        return false;
    }
    if (n == "write" || n == "pwrite64") {
        Fd* fd = tracked(0);
        if (fd == nullptr) return false;
        if (fd->folder) Fail(line() + "a write into a folder");
        const uint64_t offset = n == "pwrite64" ? static_cast<uint64_t>(Number(c, 3)) : fd->at;
        std::string bytes = Bytes(c, 1);
        bytes.resize(static_cast<size_t>(c.result));
        if (n == "write") fd->at += bytes.size();
        std::string name = "a removed file";
        for (const auto& [k, v] : m_live) {
            if (v == fd->inode) name = k;
        }
        what = n + " of " + std::to_string(bytes.size()) + " bytes at " + std::to_string(offset) + " into " +
               name;
        m_inodes[static_cast<size_t>(fd->inode)].pending.push_back({offset, std::move(bytes)});
        return true;
    }
    if (n == "ftruncate") {
        Fd* fd = tracked(0);
        if (fd == nullptr || c.result != 0) return false;
        if (fd->folder) Fail(line() + "an ftruncate of a folder");
        const uint64_t size = static_cast<uint64_t>(Number(c, 1));
        what = "ftruncate to " + std::to_string(size) + " bytes";
        m_inodes[static_cast<size_t>(fd->inode)].pending.push_back({size, "", true});
        return true;
    }
    if (n == "lseek") {
        if (Fd* fd = tracked(0)) fd->at = static_cast<uint64_t>(c.result);
        return false;
    }
    if (n == "fsync" || n == "fdatasync") {
        Fd* fd = tracked(0);
        if (fd == nullptr) return false;
        if (fd->folder) {
            for (const NameChange& change : m_pendingNames) Apply(m_durable, change);
            m_pendingNames.clear();
            what = n + " of the folder";
            return true;
        }
        Flush(fd->inode);
        what = n + " of a file";
        for (const auto& [k, v] : m_live) {
            if (v == fd->inode) what = n + " of " + k;
        }
        return true;
    }
    if (n == "syncfs" || n == "sync") {
        for (size_t i = 0; i < m_inodes.size(); ++i) Flush(static_cast<int>(i));
        for (const NameChange& change : m_pendingNames) Apply(m_durable, change);
        m_pendingNames.clear();
        what = n;
        return true;
    }
    if (n == "rename" || n == "renameat" || n == "renameat2") {
        const bool at = n != "rename";
        const std::optional<std::string> from = Path(c, at ? 0 : SIZE_MAX, at ? 1 : 0);
        const std::optional<std::string> to = Path(c, at ? 2 : SIZE_MAX, at ? 3 : 1);
        if (!from && !to) return false;
        if (!from || !to || from->empty() || to->empty()) Fail(line() + "a rename into or out of the folder");
        NameChange change{NameChange::Kind::Rename, *from, *to, -1};
        Apply(m_live, change);
        m_pendingNames.push_back(change);
        what = "rename of " + *from + " to " + *to;
        return true;
    }
    if (n == "unlink" || n == "unlinkat") {
        const std::optional<std::string> name =
            Path(c, n == "unlinkat" ? 0 : SIZE_MAX, n == "unlinkat" ? 1 : 0);
        if (!name) return false;
        NameChange change{NameChange::Kind::Remove, *name, "", -1};
        Apply(m_live, change);
        m_pendingNames.push_back(change);
        what = "unlink of " + *name;
        return true;
    }
    if (n == "dup" || n == "dup2" || n == "dup3" || n == "writev" || n == "pwritev" || n == "pwritev2" ||
        n == "fallocate" || n == "copy_file_range" || n == "sendfile" ||
        (n == "fcntl" && c.args.size() > 1 && c.args[1].starts_with("F_DUPFD")) ||
        (n == "mmap" && c.args.size() > 4 && c.args[3].find("MAP_SHARED") != std::string::npos)) {
        const size_t fdArg = n == "mmap" ? 4 : 0;
        if (tracked(fdArg) != nullptr) Fail(line() + n + " of a file of the folder is not modelled");
        return false;
    }
    if (n == "truncate" || n == "link" || n == "linkat" || n == "symlink" || n == "mkdir" || n == "mkdirat" ||
        n == "rmdir") {
        for (size_t i = 0; i < c.args.size(); ++i) {
            if (c.args[i].starts_with('"') && InFolder(-1, Bytes(c, i)))
                Fail(line() + n + " in the folder is not modelled");
        }
    }
    return false;
}

// The bytes of inode i: as flushed, with the pending writes that the fates
// from `first` on keep.
std::string Disk::Content(int i, const std::vector<Fate>& fates, size_t first) {
    Inode& n = Load(i);
    std::string bytes = n.durable;
    for (size_t k = 0; k < n.pending.size(); ++k) {
        const ::Write& w = n.pending[k];
        const Fate& f = fates[first + k];
        const uint64_t end = w.offset + w.bytes.size();
        switch (f.kind) {
            case Fate::Kind::Kept:
                Put(bytes, w);
                break;
            case Fate::Kind::Lost:
                break;
            case Fate::Kind::BeforeKept:
                Put(bytes, w.offset, std::string_view(w.bytes).substr(0, f.boundary - w.offset));
                break;
            case Fate::Kind::AfterKept:
                // The sectors before it never came: what the file had there,
                // or nothing (zeros) past its end.
                if (bytes.size() < end) bytes.resize(end, '\0');
                Put(bytes, f.boundary, std::string_view(w.bytes).substr(f.boundary - w.offset));
                break;
        }
    }
    return bytes;
}

// The states a power loss now may leave.
void Disk::Consider() {
    m_order.clear();
    for (size_t i = 0; i < m_inodes.size(); ++i) {
        for (size_t k = 0; k < m_inodes[i].pending.size(); ++k) m_order.emplace_back(static_cast<int>(i), k);
    }
    const size_t writes = m_order.size();
    const auto writeText = [&](size_t w) {
        const auto [i, k] = m_order[w];
        const ::Write& wr = m_inodes[static_cast<size_t>(i)].pending[k];
        std::string name = "a file no longer named";
        for (const auto& [key, v] : m_live) {
            if (v == i) name = key;
        }
        if (wr.cut) return "the cut of " + name + " to " + std::to_string(wr.offset) + " bytes";
        return "the write of " + std::to_string(wr.bytes.size()) + " bytes at " + std::to_string(wr.offset) +
               " into " + name;
    };
    struct Choice {
        std::vector<Fate> fates;
        std::string what;
        bool torn = false;
        bool tornInPlace = false;
    };
    std::vector<Choice> choices;
    choices.push_back(
        {std::vector<Fate>(writes), writes == 0 ? "nothing written pending" : "every write kept"});
    if (writes > 0) choices.push_back({std::vector<Fate>(writes, {Fate::Kind::Lost}), "every write lost"});
    if (writes > 1) {
        for (size_t w = 0; w < writes; ++w) {
            Choice lost{std::vector<Fate>(writes), writeText(w) + " lost, the others kept"};
            lost.fates[w].kind = Fate::Kind::Lost;
            choices.push_back(std::move(lost));
            Choice kept{std::vector<Fate>(writes, {Fate::Kind::Lost}),
                        writeText(w) + " kept, the others lost"};
            kept.fates[w].kind = Fate::Kind::Kept;
            choices.push_back(std::move(kept));
        }
    }
    for (size_t w = 0; w < writes; ++w) {
        const auto [i, k] = m_order[w];
        const Inode& inode = m_inodes[static_cast<size_t>(i)];
        const ::Write& wr = inode.pending[k];
        std::vector<uint64_t> boundaries;
        for (uint64_t b = (wr.offset / kSector + 1) * kSector; b < wr.offset + wr.bytes.size(); b += kSector)
            boundaries.push_back(b);
        if (boundaries.size() > kMostTears) {
            std::vector<uint64_t> spread;
            for (size_t t = 0; t < kMostTears; ++t)
                spread.push_back(boundaries[t * (boundaries.size() - 1) / (kMostTears - 1)]);
            boundaries = std::move(spread);
        }
        const bool inPlace = !inode.baseName.empty() && wr.offset < inode.baseSize;
        for (const uint64_t b : boundaries) {
            for (const bool before : {true, false}) {
                Choice torn{std::vector<Fate>(writes),
                            writeText(w) + " torn at " + std::to_string(b) + ", the part " +
                                (before ? "before" : "after") + " kept" +
                                (writes > 1 ? ", the other writes kept" : ""),
                            true, inPlace};
                torn.fates[w] = {before ? Fate::Kind::BeforeKept : Fate::Kind::AfterKept, b};
                choices.push_back(std::move(torn));
            }
        }
    }
    const size_t pendingNames = m_pendingNames.size();
    for (const Choice& choice : choices) {
        for (size_t kept = 0; kept <= pendingNames; ++kept) {
            // The tears with the folder as the run left it; every write
            // kept or lost with each point up to which its names came.
            if (kept < pendingNames && choice.torn) continue;
            if (kept < pendingNames && &choice - choices.data() >= 2) continue;
            Names names = m_durable;
            for (size_t k = 0; k < kept; ++k) Apply(names, m_pendingNames[k]);
            std::map<int, std::string> contents;  // the files not as flushed
            size_t hash = 0;
            const auto mix = [&](size_t h) { hash = hash * 1000003u ^ h; };
            for (const auto& [name, inode] : names) {
                mix(std::hash<std::string>()(name));
                const size_t first = [&] {
                    for (size_t w = 0; w < writes; ++w) {
                        if (m_order[w].first == inode) return w;
                    }
                    return writes;
                }();
                const bool changed =
                    first < writes &&
                    std::any_of(choice.fates.begin() + static_cast<std::ptrdiff_t>(first),
                                choice.fates.begin() +
                                    static_cast<std::ptrdiff_t>(
                                        first + m_inodes[static_cast<size_t>(inode)].pending.size()),
                                [](const Fate& f) { return f.kind != Fate::Kind::Lost; });
                if (changed) {
                    std::string bytes = Content(inode, choice.fates, first);
                    if (!BesideName(name)) mix(HashOf(bytes));
                    contents[inode] = std::move(bytes);
                } else if (!BesideName(name)) {
                    mix(DurableHash(inode));
                }
            }
            if (!m_seen.insert(hash).second) continue;
            std::string what = m_step + ": " + choice.what;
            if (pendingNames > 0) {
                what += "; of the folder's " + std::to_string(pendingNames) +
                        " pending change(s) of names, " +
                        (kept == pendingNames ? "all" : std::to_string(kept)) + " kept";
            }
            WriteState(names, contents, choice.tornInPlace ? "torn-row" : "whole", what);
        }
    }
}

void Disk::WriteState(const Names& names, const std::map<int, std::string>& contents, const std::string& tag,
                      const std::string& what) {
    m_torn.push_back(tag == "torn-row");
    ++m_states;
    if (!m_write || (m_pick && !m_pick->count(m_states))) return;
    ++m_picked;
    const fs::path dir = m_out / std::to_string(m_states);
    fs::create_directories(dir);
    for (const auto& [name, inode] : names) {
        const Inode& n = m_inodes[static_cast<size_t>(inode)];
        if (const auto it = contents.find(inode); it != contents.end()) {
            WriteAll(dir / name, it->second);
        } else if (!n.baseName.empty() && !m_written.count(n.baseName)) {
            fs::create_hard_link(m_base / n.baseName, dir / name);
        } else {
            WriteAll(dir / name, Load(inode).durable);
        }
    }
    m_list << m_states << ' ' << tag << ' ' << what << '\n' << std::flush;
    if (!m_list) Fail("cannot write the list");
}

void Disk::Run(const std::string& tracePath) {
    std::ifstream trace(tracePath);
    if (!trace) Fail("cannot read " + tracePath);
    if (m_write) {
        fs::create_directories(m_out);
        m_list.open(m_out / "list");
    }
    m_step = "before the first call";
    Consider();
    std::map<std::string, std::string> unfinished;  // by process
    size_t number = 0;
    for (std::string text; std::getline(trace, text);) {
        ++number;
        const size_t space = text.find(' ');
        if (space == std::string::npos) continue;
        const std::string pid = text.substr(0, space);
        std::string body = text.substr(text.find_first_not_of(' ', space));
        if (constexpr std::string_view kUnfinished = " <unfinished ...>"; body.ends_with(kUnfinished)) {
            unfinished[pid] = body.substr(0, body.size() - kUnfinished.size());
            continue;
        }
        if (body.starts_with("<... ")) {
            const size_t resumed = body.find(" resumed>");
            if (resumed == std::string::npos || !unfinished.count(pid)) continue;
            body = unfinished[pid] + body.substr(resumed + 9);
            unfinished.erase(pid);
        }
        Call call;
        call.line = number;
        if (!ParseCall(body, call)) continue;
        ++m_calls;
        std::string what;
        if (!Take(call, what)) continue;
        m_step = "after call " + std::to_string(m_calls) + " (" + what + ")";
        Consider();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: wendrak_power_states TRACE DIR BASE OUT [MOST]\n");
        return 2;
    }
    fs::path dir = fs::absolute(argv[2]).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
    Disk survey(dir, argv[3], {}, {}, false);
    survey.Run(argv[1]);
    const std::vector<bool>& torn = survey.Torn();
    std::optional<std::set<size_t>> pick;
    const size_t most = argc == 6 ? static_cast<size_t>(std::strtoull(argv[5], nullptr, 10)) : SIZE_MAX;
    if (torn.size() > most) {
        pick.emplace();
        std::vector<size_t> others;
        for (size_t i = 0; i < torn.size(); ++i) {
            if (torn[i] && pick->size() < most) {
                pick->insert(i + 1);
            } else if (!torn[i]) {
                others.push_back(i + 1);
            }
        }
        const size_t left = most - pick->size();
        for (size_t k = 0; k < left; ++k) pick->insert(others[k * others.size() / left]);
    }
    Disk disk(dir, argv[3], survey.Written(), argv[4], true, std::move(pick));
    disk.Run(argv[1]);
    std::printf("%zu %zu\n", disk.Picked(), disk.States());
    return 0;
}
