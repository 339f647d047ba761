#include "pictures.h"

namespace wendrak::cli {

bool ChosenPaint(Context& c, bool partial, Paint& paint) {
    paint.number = c.options.hue;
    paint.partial = partial || c.options.partial;
    if (const std::optional<Problem> problem = HueFor(*c.client, c.options.hue, paint.partial, paint.hue)) {
        c.diag.Report(*problem);
        return false;
    }
    return true;
}

bool ReadBodyArt(Context& c, BodyArt& body) {
    ProblemList problems;
    const bool sound = uo::ReadBodyArt(*c.client, c.options.body, body, problems);
    c.diag.Report(problems);
    return sound;
}

std::optional<uint32_t> OneId(Context& c, const char* what) {
    const std::string name(c.command.name);
    if (c.options.operands.size() != 1) {
        c.diag.Usage(name + " takes one " + what);
        return std::nullopt;
    }
    const IdToken t = ReadIdToken(c.options.operands[0].text, c.options.notation);
    if (!t.ok || t.range.first != t.range.last) {
        c.diag.Usage(name + " takes one " + what + ", not " + Quoted(c.options.operands[0].text));
        return std::nullopt;
    }
    if (!c.options.output) {
        c.diag.Usage(name + " writes a picture: give its file with -o FILE (- for standard output)");
        return std::nullopt;
    }
    return t.range.first;
}

Picture ArtPicture(const ItemArt& art, const Hue* hue, std::vector<uint8_t>& pixels) {
    pixels.assign(size_t{art.Width()} * art.Height() * 4, 0);
    art.Draw(hue, pixels.data());
    return {art.Width(), art.Height(), {}, pixels.data()};
}

namespace {

// An encoded picture to its file, or to standard output for "-".
bool WriteEncoded(Context& c, bool encoded, const std::string& png, const std::string& path, Flush flush,
                  Specials specials) {
    if (!encoded) {
        c.diag.Error(path + ": the picture could not be compressed");
        return false;
    }
    if (path == "-") {
        c.out.Put(png);
        return true;
    }
    std::string error;
    if (!WriteReplacing(path, png, error, flush, specials)) {
        c.diag.Error(path + ": " + error);
        return false;
    }
    return true;
}

}  // namespace

bool WritePicture(Context& c, const Picture& picture, const std::string& path, Effort effort, Flush flush,
                  Specials specials) {
    std::string png;
    const bool encoded = EncodePng(picture, png, effort);
    return WriteEncoded(c, encoded, png, path, flush, specials);
}

bool WriteAnimation(Context& c, const Animation& animation, const std::string& path, Effort effort,
                    Flush flush, Specials specials) {
    std::string png;
    const bool encoded = EncodeApng(animation, png, effort);
    return WriteEncoded(c, encoded, png, path, flush, specials);
}

}  // namespace wendrak::cli
