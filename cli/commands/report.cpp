#include "report.h"

namespace wendrak::cli {
namespace {

// The page's look, and its filters: a row shows when any of its kinds is
// checked; "#kind=KEY" in the address checks that kind alone. The title
// tells how many thumbnails loaded and how many rows show.
constexpr std::string_view kStyle = R"(<style>
body { font: 14px sans-serif; margin: 1em; color: #222; background: #fafafa; }
table { border-collapse: collapse; }
th, td { border-bottom: 1px solid #ccc; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #eee; position: sticky; top: 0; }
td.id { font-family: monospace; white-space: nowrap; }
img.thumb { max-width: 96px; max-height: 128px; image-rendering: pixelated; background: #ddd; }
ul.kinds { list-style: none; padding: 0; }
ul.kinds li { display: inline-block; margin-right: 1.5em; }
td ul { margin: 0; padding-left: 1.2em; }
</style>
)";

constexpr std::string_view kScript = R"(<script>
(function () {
  function boxes() { return Array.prototype.slice.call(document.querySelectorAll('input.kind')); }
  function rows() { return Array.prototype.slice.call(document.querySelectorAll('tr.item')); }
  function tell() {
    var thumbs = Array.prototype.slice.call(document.querySelectorAll('img.thumb'));
    var loaded = thumbs.filter(function (i) { return i.complete && i.naturalWidth > 0; }).length;
    var all = rows(), shown = all.filter(function (r) { return !r.hasAttribute('hidden'); }).length;
    document.title = 'loaded ' + loaded + ' of ' + thumbs.length + ' thumbnails; showing ' + shown +
        ' of ' + all.length + ' rows';
  }
  function apply() {
    var on = {};
    boxes().forEach(function (b) { if (b.checked) on[b.value] = true; });
    rows().forEach(function (r) {
      var show = r.getAttribute('data-kinds').split(' ').some(function (k) { return on[k]; });
      if (show) r.removeAttribute('hidden'); else r.setAttribute('hidden', '');
    });
    tell();
  }
  window.addEventListener('load', function () {
    var m = /^#kind=([a-z-]+)$/.exec(location.hash);
    if (m) boxes().forEach(function (b) { b.checked = b.value === m[1]; });
    boxes().forEach(function (b) { b.addEventListener('change', apply); });
    apply();
  });
})();
</script>
)";

void AddCell(std::string& out, std::string_view text, const char* cls = nullptr) {
    out += cls ? std::string("<td class=\"") + cls + "\">" : std::string("<td>");
    out += text;
    out += "</td>";
}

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
    std::string error;
    if (!MakeFolder(m_dir, error)) {
        c.diag.Error(m_dir + ": " + error);
        return false;
    }
    return ChosenPaint(c, false, m_paint) && ChosenPaint(c, true, m_partialPaint) && ReadBodyArt(c, m_body);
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
    std::string& out = m_rows;
    out += "<tr class=\"item\" data-kinds=\"" + kinds + "\">";
    AddCell(out, Hex(row.id) + "<br>" + std::to_string(row.id), "id");
    AddCell(out, HtmlText(TextFromFile(row.item->Name())));
    AddCell(out, std::to_string(row.item->quality));
    AddCell(out, Hex(row.item->anim) + "<br>" + std::to_string(row.item->anim), "id");
    const Paint& paint = row.item->PartialHue() ? m_partialPaint : m_paint;
    for (Gender g : {Gender::Male, Gender::Female}) {
        // What each paperdoll shows is the chain's, worked out for the row.
        PaperdollArt doll;
        NoteList ignored;
        doll.Make(*c.client, m_body, g == Gender::Male ? row.chain.maleShown : row.chain.femaleShown, g,
                  paint, ignored);
        const std::string picture = Thumbnail(c, doll);
        const char* const who = g == Gender::Male ? "male" : "female";
        AddCell(out, picture.empty() ? std::string("&ndash;")
                                     : "<img class=\"thumb\" src=\"" + HtmlText(picture) + "\" alt=\"" + who +
                                           " paperdoll\" title=\"" + who + " paperdoll\">");
    }
    out += "<td><ul>";
    for (size_t i = 0; i < notes.Size(); ++i) out += "<li>" + HtmlText(notes[i]) + "</li>";
    out += "</ul></td></tr>\n";
}

bool Report::End(Context& c, uint64_t checked, std::span<const uint64_t> counts) {
    if (m_failed) return false;
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>wendrak-cli audit</title>\n";
    page += kStyle;
    page += "</head>\n<body>\n<h1>Wearables of " + HtmlText(c.client->Dir()) + "</h1>\n";
    page += "<p class=\"summary\">" + Grouped(checked) + " wearable items checked, " +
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
    page +=
        "</ul>\n<table>\n<thead><tr><th>Item</th><th>Name</th><th>Layer</th><th>Animation</th>"
        "<th>Male</th><th>Female</th><th>Notes</th></tr></thead>\n<tbody>\n";
    page += m_rows;
    page += "</tbody>\n</table>\n";
    page += kScript;
    page += "</body>\n</html>\n";
    // The pictures on the disk before the page that shows them.
    SyncFolder(m_dir);
    std::string error;
    const std::string path = PathIn(m_dir, "index.html");
    if (!WriteReplacing(path, page, error)) {
        c.diag.Error(path + ": " + error);
        return false;
    }
    c.diag.Report({{}, "the report is " + path + ", with " + Grouped(m_written) + " pictures", Level::Note});
    return true;
}

}  // namespace wendrak::cli
