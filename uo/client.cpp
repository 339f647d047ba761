#include "client.h"

#include "uo/base/text.h"
#include "uo/formats/uop.h"

namespace wendrak::uo {
namespace {

void Append(ProblemList& to, const ProblemList& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The file of the folder named lowerName, opened; null, with a problem,
// when it is there but cannot be read, and null without one when it is not
// there at all.
std::unique_ptr<File> OpenFound(const Folder& folder, std::string_view lowerName, ProblemList& problems,
                                std::string* name = nullptr, std::string* path = nullptr) {
    const std::optional<std::string> found = folder.Find(lowerName);
    if (!found) return nullptr;
    if (name) *name = FileNameOf(*found);
    if (path) *path = *found;
    std::string error;
    std::unique_ptr<File> file = File::Open(*found, error);
    if (!file) problems.push_back({std::string(FileNameOf(*found)), error});
    return file;
}

// The files of a kind of pictures, as the folder names them in lower case,
// and as messages name them.
struct PictureNames {
    std::string_view uop, index, data;
    std::string_view shownUop, shownIndex;
};
constexpr PictureNames kGumpNames{"gumpartlegacymul.uop", "gumpidx.mul", "gumpart.mul",
                                  "gumpartLegacyMUL.uop", "gumpidx.mul"};
constexpr PictureNames kArtNames{"artlegacymul.uop", "artidx.mul", "art.mul", "artLegacyMUL.uop",
                                 "artidx.mul"};

// The UOP file where there is one (a client that has it reads no MUL
// index), else the MUL index, with the path of its data file where that is
// a regular file. False, with a problem of the level given, when the folder
// has neither; false when the index cannot be opened.
bool OpenPictureIndex(const Folder& folder, const PictureNames& names, Pictures kind, MulRecords records,
                      Level missing, ProblemList& problems, std::unique_ptr<File>& file, std::string& path,
                      std::string& dataPath, GumpIndex& index, const std::string& dir) {
    const bool uop = folder.Find(names.uop).has_value();
    if (!uop && !folder.Find(names.index)) {
        std::string what =
            "holds neither " + std::string(names.shownUop) + " nor " + std::string(names.shownIndex);
        if (kind == Pictures::Art) what += ": no item has art";
        problems.push_back({dir, what, missing});
        return false;
    }
    std::string name;
    file = OpenFound(folder, uop ? names.uop : names.index, problems, &name, &path);
    if (!file) return false;
    if (uop) {
        index = ReadUopGumpIndex(*file, name, kind);
        return true;
    }
    std::optional<uint64_t> dataSize;
    std::string dataName(names.data);
    const auto data = folder.Find(names.data);
    if (data) {
        dataName = FileNameOf(*data);
        dataSize = RegularFileSize(*data);
        if (dataSize) dataPath = *data;
    }
    index = ReadMulGumpIndex(*file, name, dataSize, dataName, data.has_value(), records, kind);
    return true;
}

}  // namespace

bool Client::ReadIndex(const Folder& folder, ClientReads reads, ProblemList& problems) {
    if (!OpenPictureIndex(folder, kGumpNames, Pictures::Gumps,
                          reads & kFewGumps ? MulRecords::AsAsked : MulRecords::Whole, Level::Error, problems,
                          m_indexFile, m_indexPath, m_artPath, m_index, m_dir)) {
        return false;
    }
    Append(problems, m_index.Problems());
    return m_index.Usable();
}

void Client::ReadArtIndex(const Folder& folder, ClientReads reads, ProblemList& problems) {
    if (!OpenPictureIndex(folder, kArtNames, Pictures::Art,
                          reads & kFewGumps ? MulRecords::AsAsked : MulRecords::Whole, Level::Note, problems,
                          m_artIndexFile, m_artIndexPath, m_artDataPath, m_artIndex, m_dir)) {
        return;
    }
    if (!m_artDataPath.empty()) {
        std::string error;
        m_artDataFile = File::Open(m_artDataPath, error);
        if (!m_artDataFile) problems.push_back({std::string(FileNameOf(m_artDataPath)), error});
    }
    Append(problems, m_artIndex.Problems());
}

void Client::CloseFiles() {
    m_index = GumpIndex();
    m_artIndex = GumpIndex();
    m_artIndexFile.reset();
    m_artDataFile.reset();
    m_indexFile.reset();
    m_verdataFile.reset();
    m_artFile.reset();
    for (auto& f : m_animIndexFile) f.reset();
    for (auto& f : m_animMulFile) f.reset();
    m_frameFiles.clear();
}

bool Client::Open(const std::string& dir, ClientReads reads, ProblemList& problems) {
    m_dir = dir;
    Folder folder;
    std::string error;
    if (!folder.List(dir, error)) {
        problems.push_back({dir, error});
        return false;
    }
    if (!ReadIndex(folder, reads, problems)) return false;
    if (reads & kReadItemArt) ReadArtIndex(folder, reads, problems);
    if (const auto hues = folder.Find("hues.mul")) m_huesPath = *hues;

    std::optional<Verdata> verdata;
    std::string verdataName;
    if ((m_verdataFile = OpenFound(folder, "verdata.mul", problems, &verdataName))) {
        verdata = ReadVerdata(*m_verdataFile, verdataName);
        Append(problems, verdata->problems);
        m_verdataName = verdataName;
        // A later patch of a record wins, as it is applied later.
        for (const VerdataPatch& p : verdata->anim) {
            if (p.block >= 0) m_animPatches[static_cast<uint32_t>(p.block)] = p;
        }
        for (const VerdataPatch& p : verdata->gumps) {
            if (p.block >= 0) {
                m_index.Patch(static_cast<uint32_t>(p.block), {p.position, p.length, p.extra}, verdataName,
                              verdata->size);
            }
        }
        for (const VerdataPatch& p : verdata->art) {
            if (p.block >= 0 && m_artIndex.Usable()) {
                m_artIndex.Patch(static_cast<uint32_t>(p.block), {p.position, p.length, p.extra}, verdataName,
                                 verdata->size);
            }
        }
    }
    m_artIndex.SetDataFiles(ArtDataFiles());
    if (reads & kReadGumpDef) {
        if (auto file = OpenFound(folder, "gump.def", problems, &m_defName, &m_defPath)) {
            m_def = ReadGumpDef(*file, m_defName);
            Append(problems, m_def.Problems());
        }
    }
    if (reads & kReadAnimations) ReadAnimations(folder, problems);
    if (reads & kReadEquipConv) {
        std::string name;
        if (auto file = OpenFound(folder, "equipconv.def", problems, &name)) {
            m_conv = ReadEquipConv(*file, name);
            Append(problems, m_conv.Problems());
        }
    }
    const ItemsKept items = reads & kKeepAllItems    ? ItemsKept::All
                            : reads & kKeepWearables ? ItemsKept::Wearables
                                                     : ItemsKept::None;
    const bool tileData = (reads & (kReadTileData | kKeepWearables | kKeepAllItems)) != 0;
    if (tileData && folder.Find("tiledata.mul")) {
        m_tilesState = TileDataState::Unusable;
        std::string name;
        if (auto file = OpenFound(folder, "tiledata.mul", problems, &name, &m_tilesPath)) {
            TileData data =
                ReadTileData(*file, name, verdata ? &*verdata : nullptr, m_verdataFile.get(), items);
            Append(problems, data.problems);
            Append(problems, data.patchProblems);
            if (data.problems.empty()) {
                m_tiles = std::move(data);
                m_tilesState = TileDataState::Read;
            }
        }
    }
    return true;
}

void Client::ReadAnimations(const Folder& folder, ProblemList& problems) {
    for (AnimFile kind : kAnimFiles) {
        const size_t k = static_cast<size_t>(kind);
        if (const auto index = folder.Find(AnimIndexName(kind))) m_animIndexPath[k] = *index;
        if (const auto mul = folder.Find(AnimDataName(kind))) m_animMulPath[k] = *mul;
    }
    std::string name;
    if (auto file = OpenFound(folder, "bodyconv.def", problems, &name, &m_bodyConvPath)) {
        m_bodyConv = ReadBodyConv(*file, name);
        Append(problems, m_bodyConv.Problems());
    } else if (!m_bodyConvPath.empty()) {
        m_animUnread.push_back(name);
    }
    if (auto file = OpenFound(folder, "mobtypes.txt", problems, &name, &m_mobTypesPath)) {
        m_mobTypes = ReadMobTypes(*file, name);
        Append(problems, m_mobTypes.Problems());
    } else if (!m_mobTypesPath.empty()) {
        m_animUnread.push_back(name);
    }
    // AnimationFrame1.uop to AnimationFrameN.uop, whichever are there.
    const std::vector<std::string> paths = folder.FindAll([](std::string_view name) {
        constexpr std::string_view kStart = "animationframe", kEnd = ".uop";
        if (name.size() <= kStart.size() + kEnd.size() || !name.starts_with(kStart) || !name.ends_with(kEnd))
            return false;
        const std::string_view digits = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
        return digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string_view::npos;
    });
    std::vector<AnimFrameFile> files;
    for (const std::string& path : paths) {
        std::string error;
        if (auto file = File::Open(path, error)) {
            files.push_back({file.get(), std::string(FileNameOf(path))});
            m_frameFiles.push_back(std::move(file));
            m_framePaths.push_back(path);
        } else {
            problems.push_back({std::string(FileNameOf(path)), error});
            m_animUnread.emplace_back(FileNameOf(path));
        }
    }
    if (!files.empty()) {
        m_frames = ReadAnimFrames(files);
        Append(problems, m_frames.Problems());
    }
}

const AnimIndex* Client::AnimIndexOf(AnimFile kind) const {
    const size_t k = static_cast<size_t>(kind);
    if (!m_animRead[k] && !m_animIndexPath[k].empty()) {
        m_animRead[k] = true;
        std::string error;
        if (std::unique_ptr<File> index = File::Open(m_animIndexPath[k], error)) {
            std::optional<uint64_t> mulSize;
            std::string mulName = AnimDataName(kind);
            if (!m_animMulPath[k].empty()) {
                mulName = FileNameOf(m_animMulPath[k]);
                mulSize = RegularFileSize(m_animMulPath[k]);
            }
            m_animIndex[k] =
                ReadAnimIndex(*index, kind, std::string(FileNameOf(m_animIndexPath[k])), mulSize, mulName);
            Append(m_later, m_animIndex[k]->Problems());
            if (kind == AnimFile::Anim) {
                for (const auto& [record, p] : m_animPatches)
                    m_animIndex[k]->Patch(record, p.length > 0 && p.position >= 0);
            }
            m_animIndexFile[k] = std::move(index);
        } else {
            m_later.push_back({std::string(FileNameOf(m_animIndexPath[k])), error});
        }
    }
    return m_animIndex[k] ? &*m_animIndex[k] : nullptr;
}

Client::MulPlace Client::MulPlaceOf(uint32_t body) const {
    if (const BodyConvLine* line = m_bodyConv.LineOf(body)) {
        AnimFiles present;
        for (int file = kFirstConvAnimFile; file <= kLastConvAnimFile; ++file) {
            if (file - 1 < static_cast<int>(std::size(kAnimFiles)) && !m_animIndexPath[file - 1].empty()) {
                present.With(file);
            }
        }
        if (const auto r = RouteOf(*line, present)) return {kAnimFiles[r->file - 1], r->body, line};
    }
    return {AnimFile::Anim, body, nullptr};
}

AnimationRoute Client::AnimationOf(uint32_t body, bool countActions) const {
    AnimationRoute route;
    auto found = [&](std::string_view file, uint32_t inFile, uint32_t actions) {
        route.file = file;
        route.body = inFile;
        route.actions = actions;
    };
    if (const MobTypeLine* mob = m_mobTypes.Lookup(body); mob && (mob->flags & kMobUopFrames)) {
        const UopActions uop =
            countActions ? m_frames.Actions(body) : UopActions{0, {}, m_frames.FirstFile(body)};
        std::string note =
            "mobtypes.txt line " + std::to_string(mob->line) + " gives it frames in the UOP files";
        if (uop.firstFile) {
            found(m_frames.FileName(*uop.firstFile), body, uop.count);
            route.uop = true;
            route.framesPerDirection = mob->type == MobType::Equipment ? kEquipmentFramesPerDirection : 0;
            route.notes.push_back(std::move(note));
            return route;
        }
        note += ", which have none for it";
        route.notes.push_back(std::move(note));
    }
    const MulPlace place = MulPlaceOf(body);
    const AnimIndex* index = AnimIndexOf(place.file);
    const uint32_t actions = index ? index->ActionsWithFrames(place.body) : 0;
    if (place.line) {
        // The client looks for the body in that file alone.
        std::string note = "bodyconv.def line " + std::to_string(place.line->line) +
                           " takes its frames from " + AnimDataName(place.file) + " as body " +
                           Hex(place.body);
        if (actions == 0) note += ", which has none";
        route.notes.push_back(std::move(note));
    }
    if (actions > 0) {
        found(AnimDataName(place.file), place.body, actions);
        route.mul = place.file;
    }
    return route;
}

bool Client::AnimationTaken(uint32_t body) const {
    if (m_mobTypes.Lookup(body) || m_bodyConv.LineOf(body) || m_frames.FirstFile(body)) return true;
    for (AnimFile kind : kAnimFiles) {
        const AnimIndex* index = AnimIndexOf(kind);
        if (index && index->ActionsWithFrames(body) > 0) return true;
    }
    return false;
}

uint32_t Client::ActionsOf(const AnimationRoute& route) const {
    if (route.file.empty()) return 0;
    return route.uop ? kMaxUopActions : AnimRecordsOf(route.mul, route.body).actions;
}

std::optional<Problem> Client::ArtOf(uint64_t gump, GumpArt& art) {
    // A gump the client has no art for is a note; damaged art is an error.
    const GumpInfo info = Info(gump);
    if (info.state == GumpState::Unreadable)
        return Problem{info.problem.file, info.problem.what, Level::Error};
    if (info.state != GumpState::Present) {
        return Problem{m_index.FileName(), "gump " + Hex(gump) + ": it has no art to draw", Level::Note};
    }
    const auto id = static_cast<uint32_t>(gump);
    if (!m_artOpened && !m_artPath.empty()) {
        m_artOpened = true;
        std::string error;
        m_artFile = File::Open(m_artPath, error);
        if (!m_artFile) return Problem{std::string(FileNameOf(m_artPath)), error};
    }
    StoredArt stored;
    std::string fault = m_index.ReadArt(id, {m_artFile.get(), m_verdataFile.get()}, stored);
    if (fault.empty()) fault = art.Take(stored.width, stored.height, std::move(stored.data));
    if (fault.empty()) return std::nullopt;
    return Problem{m_index.ArtFileName(id), "gump " + Hex(gump) + ": " + fault};
}

GumpInfo Client::ArtInfo(uint32_t id) {
    if (!m_artIndex.Usable() || !m_artIndex.HasSlot(id)) return {};
    return m_artIndex.Info(id);
}

GumpInfo Client::InspectArt(uint32_t id, ProblemList& problems) {
    GumpInfo info = ArtInfo(id);
    if (!info.problem.what.empty() && m_artTold.insert(id).second) problems.push_back(info.problem);
    return info;
}

std::optional<Problem> Client::ItemArtOf(uint32_t id, ItemArt& art) {
    const GumpInfo info = ArtInfo(id);
    if (info.state == GumpState::Unreadable)
        return Problem{info.problem.file, info.problem.what, Level::Error};
    if (info.state != GumpState::Present) {
        const std::string file = m_artIndex.Usable() ? m_artIndex.FileName() : m_dir;
        // (Named as art even where there is no art index.)
        return Problem{file, PictureName(Pictures::Art, id) + ": it has no art to draw", Level::Note};
    }
    StoredArt stored;
    std::string fault = m_artIndex.ReadArt(id, ArtDataFiles(), stored);
    if (fault.empty()) {
        fault = id < kLandTiles ? art.TakeLand(std::move(stored.data))
                                : art.Take(stored.width, stored.height, std::move(stored.data));
    }
    if (fault.empty()) return std::nullopt;
    return Problem{m_artIndex.ArtFileName(id), m_artIndex.NameOf(id) + ": " + fault};
}

std::optional<Problem> Client::HueOf(uint32_t h, Hue& hue) {
    if (!m_hues) {
        if (m_huesPath.empty())
            return Problem{m_dir, "has no hues.mul, so hue " + std::to_string(h) + " cannot be painted"};
        std::string error;
        const std::unique_ptr<File> file = File::Open(m_huesPath, error);
        if (!file) return Problem{std::string(FileNameOf(m_huesPath)), error};
        m_hues = ReadHues(*file, std::string(FileNameOf(m_huesPath)));
        m_later.insert(m_later.end(), m_hues->Problems().begin(), m_hues->Problems().end());
    }
    const std::optional<Hue> found = m_hues->Of(h);
    if (!found) {
        return Problem{std::string(FileNameOf(m_huesPath)),
                       "has hues 1 to " + Grouped(m_hues->Count()) + ": no hue " + Grouped(h)};
    }
    hue = *found;
    return std::nullopt;
}

GumpInfo Client::Info(uint64_t gump) {
    if (!m_index.HasSlot(gump)) return {GumpState::NoSlot, 0, 0, {}};
    return m_index.Info(static_cast<uint32_t>(gump));
}

GumpInfo Client::Inspect(uint64_t gump, ProblemList& problems) {
    GumpInfo info = Info(gump);
    if (!info.problem.what.empty() && FirstAskedAbout(gump)) problems.push_back(info.problem);
    return info;
}

const GumpFill* Client::FillOf(uint64_t gump) {
    if (!m_fills) {
        // Each line asks for its gump and may ask for each alternative.
        uint64_t asked = 0;
        for (const GumpDefLine& line : m_def.Lines()) asked += 1 + line.alternatives;
        if (asked > kFewGumpRecords) m_index.ReadEveryRecord();
        m_fills = GumpFills::Apply(m_def, [&](uint32_t id) { return Drawn(Info(id).state); });
    }
    return gump <= UINT32_MAX ? m_fills->Of(static_cast<uint32_t>(gump)) : nullptr;
}

std::optional<Shown> Client::Resolve(uint64_t gump) {
    const GumpState state = Info(gump).state;
    if (Drawn(state)) return Shown{Shown::Own, gump, state == GumpState::Unreadable};
    if (const GumpFill* fill = FillOf(gump)) {
        return Shown{Shown::Replacement, fill->source, Info(fill->source).state == GumpState::Unreadable,
                     fill->hue};
    }
    return std::nullopt;
}

Shown Client::ShownOnPaperdoll(uint32_t anim, Gender gender) {
    const Gender other = gender == Gender::Male ? Gender::Female : Gender::Male;
    return ShownFor(GumpOf(anim, gender), GumpOf(anim, other));
}

Shown Client::ShownFor(uint64_t own, uint64_t other) {
    if (auto shown = Resolve(own)) return *shown;
    if (auto fallback = Resolve(other)) {
        fallback->source = Shown::OtherGender;
        return *fallback;
    }
    return {};
}

}  // namespace wendrak::uo
