// An installed client's files, found in its folder without regard to the
// case of their names: the gump index (UOP where there is one, else MUL),
// gump.def and tiledata.mul.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "files.h"
#include "ids.h"
#include "readers/gump_def.h"
#include "readers/gump_index.h"
#include "readers/problem.h"
#include "readers/tiledata.h"

namespace wendrak::cli {

// What a paperdoll shows for a gump, and why.
struct Shown {
    enum Source { Own, Replacement, OtherGender, Nothing } source = Nothing;
    uint64_t id = 0;
};

class Client {
public:
    // The problems of the files go to problems; false when there is no
    // usable gump index.
    bool Open(const std::string& dir, bool withTileData, ProblemList& problems);

    GumpIndex& Index() { return m_index; }
    const GumpDef& Def() const { return m_def; }
    const TileData* Tiles() const { return m_tiles ? &*m_tiles : nullptr; }

    GumpInfo Info(uint64_t gump);
    // The gump itself if it exists; else gump.def's replacement if that
    // exists; else the other gender's gump, found the same way; else nothing.
    Shown ShownOnPaperdoll(uint32_t anim, Gender gender);

private:
    std::optional<uint64_t> Resolve(uint64_t gump, Shown::Source& source);

    std::unique_ptr<File> m_indexFile;
    GumpIndex m_index;
    GumpDef m_def;
    std::optional<TileData> m_tiles;
};

}  // namespace wendrak::cli
