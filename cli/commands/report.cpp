#include "report.h"

namespace wendrak::cli {
namespace {

// The page's look. The summary and the search come last in the file, once
// the counts are known, and are shown above the table all the same.
constexpr std::string_view kStyle = R"(<style>
body { font: 14px sans-serif; margin: 1em; color: #222; background: #fafafa;
       display: flex; flex-direction: column; align-items: flex-start; }
header { order: -2; }
#tools { order: -1; }
h1 { margin: 0 0 0.2em; }
header p, #tools p { margin: 0.4em 0; }
table { border-collapse: collapse; }
th, td { border-bottom: 1px solid #ccc; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #eee; position: sticky; top: 0; white-space: nowrap; cursor: pointer; }
th button { font: inherit; font-weight: bold; color: inherit; background: none; border: 0; padding: 0; cursor: pointer; }
th[aria-sort=ascending] button::after { content: " \25B2"; }
th[aria-sort=descending] button::after { content: " \25BC"; }
td.id { font-family: monospace; white-space: nowrap; }
td.id a { color: inherit; }
tr.item { scroll-margin-top: 3em; }
tr.item:target td { background: #ffe88a; }
img.thumb { max-width: 96px; max-height: 128px; image-rendering: pixelated; background: #ddd; }
ul.kinds { list-style: none; padding: 0; margin: 0.4em 0; }
ul.kinds li { display: inline-block; margin-right: 1.5em; }
td ul { margin: 0; padding-left: 1.2em; }
#find { width: 14em; }
#reading { color: #555; }
</style>
)";

// What the page does, in the page: the search, the filters (a row shows
// when any of its kinds is checked and it is what the search asks for;
// "#kind=KEY" checks that kind alone), the sorting and the anchors. The
// header and the title tell how many rows show; the title also how many
// thumbnails loaded.
constexpr std::string_view kScript = R"js(<script>
(function () {
  'use strict';
  const table = document.getElementById('items');
  const heads = Array.from(table.tHead.rows[0].cells);
  const boxes = Array.from(document.querySelectorAll('input.kind'));
  const find = document.getElementById('find');
  const reading = document.getElementById('reading');
  const shown = document.getElementById('shown');
  const howItReads = reading.textContent;
  const items = Array.from(table.tBodies[0].rows, function (row) {
    return {row: row, id: parseInt(row.id.slice(7), 16), name: row.cells[1].textContent.toLowerCase(),
            kinds: row.getAttribute('data-kinds').split(' ')};
  });
  function count(n) { return n.toLocaleString('en-US'); }
  // An item ID in hexadecimal, with or without 0x, digits alone in decimal
  // too, and any text as part of a name.
  function sought() {
    const text = find.value.trim().toLowerCase();
    const ids = [];
    if (/^0x[0-9a-f]+$/.test(text)) ids.push(parseInt(text.slice(2), 16));
    else if (/^[0-9a-f]+$/.test(text)) ids.push(parseInt(text, 16));
    if (/^[0-9]+$/.test(text) && parseInt(text, 10) !== ids[0]) ids.push(parseInt(text, 10));
    return {text: text, ids: ids};
  }
  function tell() {
    const thumbs = Array.from(document.querySelectorAll('img.thumb'));
    const loaded = thumbs.filter(function (i) { return i.complete && i.naturalWidth > 0; }).length;
    const visible = items.filter(function (i) { return !i.row.hidden; }).length;
    shown.textContent = 'Showing ' + count(visible) + ' of ' + count(items.length) + ' items.';
    document.title = 'loaded ' + loaded + ' of ' + thumbs.length + ' thumbnails; showing ' + visible +
        ' of ' + items.length + ' rows';
  }
  function apply() {
    const on = {};
    boxes.forEach(function (b) { on[b.value] = b.checked; });
    const s = sought();
    items.forEach(function (i) {
      i.row.hidden = !(i.kinds.some(function (k) { return on[k]; }) &&
          (s.text === '' || s.ids.indexOf(i.id) >= 0 || i.name.indexOf(s.text) >= 0));
    });
    reading.textContent = s.text === '' ? howItReads : 'looking for ' + s.ids.map(function (id) {
      return 'item 0x' + id.toString(16).toUpperCase() + ' (' + id + ')';
    }).concat('a name with \u201C' + find.value.trim() + '\u201D').join(' or ');
    tell();
  }
  // A click on a header sorts by its column, a second one the other way;
  // rows alike stay in the order of their IDs, the page's own (the sort is
  // stable).
  const collator = new Intl.Collator('en', {numeric: true, sensitivity: 'base'});
  function sortBy(column) {
    const th = heads[column];
    const order = th.getAttribute('aria-sort') === 'ascending' ? -1 : 1;
    heads.forEach(function (h) { h.removeAttribute('aria-sort'); });
    th.setAttribute('aria-sort', order > 0 ? 'ascending' : 'descending');
    const number = th.hasAttribute('data-number');
    const keyed = items.map(function (i) {
      const cell = i.row.cells[column];
      const v = cell.hasAttribute('data-v') ? cell.getAttribute('data-v') : cell.textContent;
      return {item: i, key: number ? Number(v) : v};
    });
    keyed.sort(function (a, b) {
      return (number ? a.key - b.key : collator.compare(a.key, b.key)) * order;
    });
    const rows = document.createDocumentFragment();
    keyed.forEach(function (k) { rows.appendChild(k.item.row); });
    table.tBodies[0].appendChild(rows);
  }
  heads.forEach(function (th, column) { th.addEventListener('click', function () { sortBy(column); }); });
  // "#kind=KEY" shows that kind alone; "#item-0x1F03" goes to its row,
  // shown again if the filters or the search hid it.
  function follow() {
    const kind = /^#kind=([a-z-]+)$/.exec(location.hash);
    if (kind) {
      boxes.forEach(function (b) { b.checked = b.value === kind[1]; });
      apply();
      return;
    }
    const row = /^#item-0x[0-9A-F]+$/.test(location.hash) ? document.getElementById(location.hash.slice(1)) : null;
    if (!row || !row.hidden) return;
    find.value = '';
    boxes.forEach(function (b) { b.checked = true; });
    apply();
    // Not every browser goes to a row that was hidden when it was asked to.
    row.scrollIntoView({block: 'center'});
  }
  boxes.forEach(function (b) { b.addEventListener('change', apply); });
  find.addEventListener('input', apply);
  window.addEventListener('hashchange', follow);
  apply();
  follow();
  // The thumbnails counted once they are in (and a search the browser put
  // back into its box applied).
  window.addEventListener('load', apply);
})();
</script>
)js";

void AddCell(std::string& out, std::string_view text) {
    out += "<td>";
    out += text;
    out += "</td>";
}

// A number's cell: its text, and the value it sorts by.
void AddIdCell(std::string& out, uint64_t value, std::string_view text) {
    out += "<td class=\"id\" data-v=\"" + std::to_string(value) + "\">";
    out += text;
    out += "</td>";
}

// A page's worth of text for one write: the pictures' writes are larger.
constexpr size_t kWriteSize = size_t{1} << 16;

}  // namespace

std::string HtmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

bool Report::Begin(Context& c) {
    m_dir = *c.options.html;
    m_path = PathIn(m_dir, "index.html");
    std::string error;
    if (!MakeFolder(m_dir, error)) {
        c.diag.Error(m_dir + ": " + error);
        return false;
    }
    if (!ChosenPaint(c, false, m_paint) || !ChosenPaint(c, true, m_partialPaint) || !ReadBodyArt(c, m_body))
        return false;
    if (!m_file.Open(m_path, error)) {
        c.diag.Error(m_path + ": " + error);
        return false;
    }
    // Damaged frames of the body are told; without frames it has no walks.
    ProblemList problems;
    m_walks = BodyFigure(*c.client, IdsOf(c.options.body).male, 0, m_walker, problems);
    if (m_walker.frames.Damaged()) {
        for (Problem& p : problems) p.level = Level::Note;
        c.diag.Report(problems);
    }
    const std::string body = IdsOf(c.options.body).name;
    m_page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>wendrak-cli audit</title>\n";
    m_page += kStyle;
    m_page += "</head>\n<body>\n<header>\n<h1>Wearables of " + HtmlText(c.client->Dir()) + "</h1>\n";
    m_page += "<p>Paperdolls on the " + body + " body (<code>--body " + body + "</code>)";
    if (c.options.hue != 0) {
        m_page += ", in hue " + std::to_string(c.options.hue) + (c.options.partial ? " (partial)" : "");
    }
    m_page += ". <strong id=\"shown\"></strong></p>\n</header>\n";
    m_page +=
        "<table id=\"items\">\n<thead><tr><th data-number aria-sort=\"ascending\"><button "
        "type=\"button\">Item</button></th><th><button type=\"button\">Name</button></th><th "
        "data-number><button type=\"button\">Layer</button></th><th data-number><button "
        "type=\"button\">Animation</button></th><th><button type=\"button\">Art</button></th><th "
        "data-number><button type=\"button\">Male</button></th><th "
        "data-number><button type=\"button\">Female</button></th><th><button "
        "type=\"button\">Walk</button></th><th><button "
        "type=\"button\">Notes</button></th></tr></thead>\n<tbody>\n";
    return true;
}

void Report::Write(Context& c, bool all) {
    if (m_failed || (!all && m_page.size() < kWriteSize)) return;
    std::string error;
    if (!m_file.Append(m_page, error)) {
        c.diag.Error(m_path + ": " + error);
        m_failed = true;
    }
    m_page.clear();
}

std::string Report::Thumbnail(Context& c, PaperdollArt& doll) {
    const std::string name = "paperdoll-" + doll.Key() + ".png";
    if (const auto it = m_pictures.find(name); it != m_pictures.end())
        return it->second ? name : std::string();
    // Damaged art is told once, and its paperdolls get no picture.
    ProblemList problems;
    const bool sound = doll.Load(*c.client, problems);
    c.diag.Report(problems);
    if (!sound || doll.Width() == 0) {
        m_pictures.emplace(name, false);
        return {};
    }
    Picture picture{doll.Width(), doll.Height(), {}};
    doll.AddTo(picture, 0);
    if (m_failed ||
        !WritePicture(c, picture, PathIn(m_dir, name), Effort::Fast, Flush::Later, Specials::Refused)) {
        m_failed = true;
        return {};
    }
    m_pictures.emplace(name, true);
    ++m_written;
    return name;
}

std::string Report::ArtPicture(Context& c, const ItemRow& row, const Paint& paint) {
    if (!Drawn(row.art.state) || m_failed) return {};
    ItemArt art;
    if (const std::optional<Problem> problem = c.client->ItemArtOf(ArtOfItem(row.id), art)) {
        // Art the index already found damaged was told with the row.
        if (row.art.state != GumpState::Unreadable) c.diag.Report(*problem);
        return {};
    }
    std::vector<uint8_t> pixels;
    const Picture picture = cli::ArtPicture(art, paint.hue ? &*paint.hue : nullptr, pixels);
    const std::string name = "art-" + Hex(row.id) + ".png";
    if (!WritePicture(c, picture, PathIn(m_dir, name), Effort::Fast, Flush::Later, Specials::Refused)) {
        m_failed = true;
        return {};
    }
    ++m_written;
    return name;
}

std::string Report::WalkPicture(Context& c, const ItemRow& row) {
    if (!m_walks || m_failed) return {};
    NoteList ignored;  // the chain's notes tell of its frames
    const ItemToWear item[] = {{row.id, row.item}};
    Wear(*c.client, item, m_paint.hue, m_walker, ignored);
    const uint32_t facingDown[] = {0};
    std::string why;
    FigureAnimation walk;
    if (m_walker.worn.empty() || !walk.Lay(m_walker, facingDown, why)) return {};
    const std::string name = "walk-" + Hex(row.id) + ".png";
    if (!WriteAnimation(c, walk.Frames(), PathIn(m_dir, name), Effort::Fast, Flush::Later,
                        Specials::Refused)) {
        m_failed = true;
        return {};
    }
    ++m_written;
    return name;
}

void Report::Add(Context& c, const ItemRow& row, const NoteList& notes) {
    if (m_failed) return;
    std::string kinds;
    for (const BrokenKind& k : kBrokenKinds) {
        if (!(row.chain.broken & static_cast<uint32_t>(k.kind))) continue;
        if (!kinds.empty()) kinds += ' ';
        kinds += k.key;
    }
    if (kinds.empty()) {
        kinds = "ok";
        ++m_okCount;
    }
    ++m_rowCount;
    const std::string anchor = "item-" + Hex(row.id);
    std::string& out = m_page;
    out += "<tr id=\"" + anchor + "\" class=\"item\" data-kinds=\"" + kinds + "\">";
    AddIdCell(out, row.id,
              "<a href=\"#" + anchor + "\">" + Hex(row.id) + "</a><br>" + std::to_string(row.id));
    AddCell(out, HtmlText(TextFromFile(row.item->Name())));
    AddCell(out, std::to_string(row.item->quality));
    const std::string_view file = row.chain.animation;
    AddIdCell(out, row.item->anim,
              Hex(row.item->anim) + "<br>" + std::to_string(row.item->anim) + "<br>" +
                  (file.empty() ? std::string("&ndash;") : HtmlText(file)));
    const Paint& paint = row.item->PartialHue() ? m_partialPaint : m_paint;
    // The art as containers and the ground show it, in the item's hue, with
    // its size or what it is instead.
    char sizeText[2 * kMaxNumberText + 1];
    const std::string art = ArtPicture(c, row, paint);
    out += "<td>";
    out += art.empty() ? "&ndash;"
                       : "<img class=\"thumb art\" src=\"" + HtmlText(art) +
                             "\" alt=\"item art\" title=\"item art, " + Hex(row.id) + "\">";
    out += "<br>";
    out += ImageText(row.art, sizeText);
    out += "</td>";
    for (Gender g : {Gender::Male, Gender::Female}) {
        // What each paperdoll shows is the chain's, worked out for the row.
        const Shown& shown = g == Gender::Male ? row.chain.maleShown : row.chain.femaleShown;
        PaperdollArt doll;
        NoteList ignored;
        doll.Make(*c.client, m_body, shown, g, paint, ignored);
        const std::string picture = Thumbnail(c, doll);
        const char* const who = g == Gender::Male ? "male" : "female";
        // Sorted by the gump shown, those that show none first.
        const std::optional<uint64_t> id = IdOf(shown);
        out += "<td data-v=\"" + (id ? std::to_string(*id) : std::string("-1")) + "\">";
        if (picture.empty()) {
            out += "&ndash;";
        } else {
            const std::string title =
                std::string(who) + " paperdoll" + (id ? ", gump " + Hex(*id) : std::string(", bare body"));
            out += "<img class=\"thumb\" src=\"" + HtmlText(picture) + "\" alt=\"" + who +
                   " paperdoll\" title=\"" + title + "\">";
        }
        out += "</td>";
    }
    const std::string walk = WalkPicture(c, row);
    out += "<td>";
    out += walk.empty() ? "&ndash;"
                        : "<img class=\"thumb walk\" src=\"" + HtmlText(walk) +
                              "\" alt=\"walk\" title=\"walking, facing down\">";
    out += "</td>";
    out += "<td><ul>";
    for (size_t i = 0; i < notes.Size(); ++i) out += "<li>" + HtmlText(notes[i]) + "</li>";
    out += "</ul></td></tr>\n";
    Write(c, false);
}

bool Report::End(Context& c, uint64_t checked, std::span<const uint64_t> counts) {
    if (m_failed) return false;
    std::string& page = m_page;
    page += "</tbody>\n</table>\n<section id=\"tools\">\n";
    page +=
        "<p><label>Find <input type=\"search\" id=\"find\" autocomplete=\"off\" placeholder=\"ID or part of "
        "a "
        "name\"></label> <span id=\"reading\">an item ID in hexadecimal (1F03 or 0x1F03) or decimal (7939), "
        "digits alone read both ways, or any part of a name</span></p>\n";
    page += "<p class=\"summary\">" + Grouped(checked) +
            (checked == 1 ? " wearable item checked, " : " wearable items checked, ") +
            Grouped(m_rowCount - m_okCount) +
            " with a broken link. Show the items with:</p>\n<ul class=\"kinds\">\n";
    auto box = [&](std::string_view key, std::string_view name, uint64_t count) {
        page += "<li><label><input type=\"checkbox\" class=\"kind\" value=\"" + std::string(key) +
                "\" checked> " + HtmlText(name) + ": " + Grouped(count) + "</label></li>\n";
    };
    for (size_t k = 0; k < std::size(kBrokenKinds); ++k) {
        if (counts[k] > 0) box(kBrokenKinds[k].key, kBrokenKinds[k].name, counts[k]);
    }
    box("ok", "no broken link", m_okCount);
    page += "</ul>\n</section>\n";
    page += kScript;
    page += "</body>\n</html>\n";
    Write(c, true);
    if (m_failed) return false;
    // The pictures on the disk before the page that shows them.
    std::string error;
    SyncFolder(m_dir, error);
    if (!m_file.Commit(error)) {
        c.diag.Error(m_path + ": " + error);
        return false;
    }
    c.diag.Report(
        {{}, "the report is " + m_path + ", with " + Grouped(m_written) + " pictures", Level::Note});
    return true;
}

}  // namespace wendrak::cli
