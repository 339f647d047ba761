#include "client.h"

#include <algorithm>

namespace wendrak::cli {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// The files of dir by their lower-case names; of two names that differ in
// case only, the one that sorts first.
class Folder {
public:
    bool List(const std::filesystem::path& dir, std::string& error) {
        std::error_code ec;
        std::filesystem::directory_iterator it(dir, ec);
        if (ec) {
            error = PathText(dir) + ": " + ec.message();
            return false;
        }
        for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            m_names.push_back(it->path());
        }
        std::sort(m_names.begin(), m_names.end());
        return true;
    }

    std::optional<std::filesystem::path> Find(const std::string& lowerName) const {
        for (const auto& p : m_names) {
            if (Lower(PathText(p.filename())) == lowerName) return p;
        }
        return std::nullopt;
    }

private:
    std::vector<std::filesystem::path> m_names;
};

std::unique_ptr<FileSource> OpenFile(const std::filesystem::path& path, std::vector<std::string>& problems) {
    std::string error;
    std::unique_ptr<FileSource> file = FileSource::Open(path, error);
    if (!file) problems.push_back(PathText(path.filename()) + ": " + error);
    return file;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

bool Client::Open(const std::filesystem::path& dir, bool withTileData, std::vector<std::string>& problems) {
    Folder folder;
    std::string error;
    if (!folder.List(dir, error)) {
        problems.push_back(error);
        return false;
    }
    if (auto uop = folder.Find("gumpartlegacymul.uop")) {
        m_uopFile = OpenFile(*uop, problems);
        if (!m_uopFile) return false;
        m_index = ReadUopGumpIndex(*m_uopFile, PathText(uop->filename()));
    } else if (auto idx = folder.Find("gumpidx.mul")) {
        m_indexFile = OpenFile(*idx, problems);
        if (!m_indexFile) return false;
        std::optional<uint64_t> artSize;
        std::string artName = "gumpart.mul";
        if (auto art = folder.Find("gumpart.mul")) {
            std::error_code ec;
            const uint64_t size = std::filesystem::file_size(*art, ec);
            if (!ec) artSize = size;
            artName = PathText(art->filename());
        }
        m_index = ReadMulGumpIndex(*m_indexFile, PathText(idx->filename()), artSize, artName);
    } else {
        problems.push_back(PathText(dir) + ": holds neither gumpartLegacyMUL.uop nor gumpidx.mul");
        return false;
    }
    Append(problems, m_index.Problems());

    if (auto def = folder.Find("gump.def")) {
        if (auto file = OpenFile(*def, problems)) {
            m_def = ReadGumpDef(*file, PathText(def->filename()));
            Append(problems, m_def.Problems());
        }
    }
    if (withTileData) {
        if (auto tiles = folder.Find("tiledata.mul")) {
            if (auto file = OpenFile(*tiles, problems)) {
                TileData data = ReadTileData(*file, PathText(tiles->filename()));
                if (data.problem.empty()) {
                    m_tiles = std::move(data);
                } else {
                    problems.push_back(data.problem);
                }
            }
        }
    }
    return m_index.Usable();
}

GumpInfo Client::Info(uint64_t gump) {
    if (gump > kLastGumpSlot) return {GumpState::NoSlot, 0, 0, {}};
    return m_index.Info(static_cast<uint32_t>(gump));
}

std::optional<uint64_t> Client::Resolve(uint64_t gump, Shown::Source& source) {
    if (Info(gump).state == GumpState::Present) {
        source = Shown::Own;
        return gump;
    }
    if (gump <= kLastGumpSlot) {
        if (auto r = m_def.Replacement(static_cast<uint32_t>(gump));
            r && Info(*r).state == GumpState::Present) {
            source = Shown::Replacement;
            return *r;
        }
    }
    return std::nullopt;
}

Shown Client::ShownOnPaperdoll(uint32_t anim, Gender gender) {
    Shown shown;
    const Gender other = gender == Gender::Male ? Gender::Female : Gender::Male;
    if (auto id = Resolve(GumpOf(anim, gender), shown.source)) {
        shown.id = *id;
    } else if (auto id2 = Resolve(GumpOf(anim, other), shown.source)) {
        shown.id = *id2;
        shown.source = Shown::OtherGender;
    } else {
        shown.source = Shown::Nothing;
    }
    return shown;
}

}  // namespace wendrak::cli
