#include "client.h"

namespace wendrak::cli {
namespace {

std::unique_ptr<File> OpenFile(const std::string& path, ProblemList& problems) {
    std::string error;
    std::unique_ptr<File> file = File::Open(path, error);
    if (!file) problems.push_back({std::string(FileNameOf(path)), error});
    return file;
}

void Append(ProblemList& to, const ProblemList& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

bool Client::Open(const std::string& dir, bool withTileData, ProblemList& problems) {
    Folder folder;
    std::string error;
    if (!folder.List(dir, error)) {
        problems.push_back({dir, error});
        return false;
    }
    if (auto uop = folder.Find("gumpartlegacymul.uop")) {
        m_indexFile = OpenFile(*uop, problems);
        if (!m_indexFile) return false;
        m_index = ReadUopGumpIndex(*m_indexFile, std::string(FileNameOf(*uop)));
    } else if (auto idx = folder.Find("gumpidx.mul")) {
        m_indexFile = OpenFile(*idx, problems);
        if (!m_indexFile) return false;
        std::optional<uint64_t> artSize;
        std::string artName = "gumpart.mul";
        if (auto art = folder.Find("gumpart.mul")) {
            artSize = RegularFileSize(*art);
            artName = FileNameOf(*art);
        }
        m_index = ReadMulGumpIndex(*m_indexFile, std::string(FileNameOf(*idx)), artSize, artName);
    } else {
        problems.push_back({dir, "holds neither gumpartLegacyMUL.uop nor gumpidx.mul"});
        return false;
    }
    Append(problems, m_index.Problems());

    if (auto def = folder.Find("gump.def")) {
        if (auto file = OpenFile(*def, problems)) {
            m_def = ReadGumpDef(*file, std::string(FileNameOf(*def)));
            Append(problems, m_def.Problems());
        }
    }
    if (withTileData) {
        if (auto tiles = folder.Find("tiledata.mul")) {
            if (auto file = OpenFile(*tiles, problems)) {
                TileData data = ReadTileData(*file, std::string(FileNameOf(*tiles)));
                if (data.problems.empty()) {
                    m_tiles = std::move(data);
                } else {
                    Append(problems, data.problems);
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
