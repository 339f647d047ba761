// audit --html: a folder that a browser shows without a server: index.html,
// with every wearable's row, its male and female paperdolls as thumbnails,
// its notes, filters by kind of broken link and a summary; and a PNG of
// each paperdoll beside it. Every file is written beside its place and
// renamed over it, index.html last, so the folder never holds half a file.
#pragma once

#include <map>
#include <string>

#include "pictures.h"

namespace wendrak::cli {

class Report {
public:
    // False, with the error told, when the folder cannot be had.
    bool Begin(Context& c);
    // One wearable's row, its pictures written when they are new.
    void Add(Context& c, const ItemRow& row, const NoteList& notes);
    // The summary and the page; false, with the error told, when it could
    // not be written.
    bool End(Context& c, uint64_t checked, std::span<const uint64_t> counts);

private:
    std::string Thumbnail(Context& c, PaperdollArt& doll);

    std::string m_dir;
    BodyArt m_body;
    Paint m_paint, m_partialPaint;
    std::map<std::string, bool> m_pictures;  // by name: whether it was written
    uint64_t m_written = 0;
    std::string m_rows;
    uint64_t m_rowCount = 0, m_okCount = 0;
    bool m_failed = false;
};

// Text as HTML: & < > " and ' as entities.
std::string HtmlText(std::string_view text);

}  // namespace wendrak::cli
