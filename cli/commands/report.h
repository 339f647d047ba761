// audit --html: a folder that a browser shows without a server: index.html,
// with every wearable's row (its anchor, its item art and its male and
// female paperdolls as thumbnails, its walk on the male body facing down as
// an animated thumbnail, where its frames are, its notes), a search by ID or name,
// sortable columns, filters by kind of broken link and a summary; and a PNG
// of each paperdoll, each walk and each item's art beside it. The page is written as the rows come, beside
// its place, and renamed over it at the end, after the pictures are on the
// disk, so the folder never holds half a file and the writer never holds
// the page.
#pragma once

#include <map>
#include <string>

#include "pictures.h"

namespace wendrak::cli {

class Report {
public:
    // False, with the error told, when the folder or the page's file cannot
    // be had.
    bool Begin(Context& c);
    // One wearable's row, its pictures written when they are new.
    void Add(Context& c, const ItemRow& row, const NoteList& notes);
    // The summary and the end of the page, put in its place; false, with the
    // error told, when it could not be written.
    bool End(Context& c, uint64_t checked, std::span<const uint64_t> counts);

private:
    std::string Thumbnail(Context& c, PaperdollArt& doll);
    // The item's art in the paint, written as art-ID.png; empty where it has
    // none that can be drawn.
    std::string ArtPicture(Context& c, const ItemRow& row, const Paint& paint);
    // The item walking on the body, facing down, written as walk-ID.png;
    // empty where the body or the item has no frames to draw.
    std::string WalkPicture(Context& c, const ItemRow& row);
    // Hands what the page has gathered to its file once it is enough for one
    // write, or all of it.
    void Write(Context& c, bool all);

    std::string m_dir, m_path;
    BodyArt m_body;
    Figure m_walker;  // the male body's walk, read once
    bool m_walks = false;
    Paint m_paint, m_partialPaint;
    std::map<std::string, bool> m_pictures;  // by name: whether it was written
    uint64_t m_written = 0;
    FileBeside m_file;
    std::string m_page;  // what is not in the file yet
    uint64_t m_rowCount = 0, m_okCount = 0;
    bool m_failed = false;
};

// Text as HTML: & < > " and ' as entities.
std::string HtmlText(std::string_view text);

}  // namespace wendrak::cli
