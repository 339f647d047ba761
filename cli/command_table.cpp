#include "command_table.h"

#include "commands/runs.h"

namespace wendrak::cli {
namespace {

// The table widths of the client columns' texts: "65535x65535" and
// "placeholder"; "AnimationFrame1.uop"; a tiledata name, 20 bytes;
// "wearable,partial-hue", as most clothes are.
constexpr size_t kImageWidth = 11;
constexpr size_t kAnimationFileWidth = 19;
constexpr size_t kItemNameWidth = 20;
constexpr size_t kFlagsWidth = 20;

constexpr Column kGumpColumns[] = {{"anim", "ANIM", Cell::Id},
                                   {"male", "MALE", Cell::Id},
                                   {"female", "FEMALE", Cell::Id},
                                   {"notes", "NOTES", Cell::Notes}};
constexpr Column kGumpClientColumns[] = {{"anim", "ANIM", Cell::Id},
                                         {"male", "MALE", Cell::Id},
                                         {"female", "FEMALE", Cell::Id},
                                         {"male_image", "MALE IMAGE", Cell::Text, kImageWidth},
                                         {"female_image", "FEM. IMAGE", Cell::Text, kImageWidth},
                                         {"male_shown", "MALE SHOWN", Cell::Id},
                                         {"female_shown", "FEMALE SHOWN", Cell::Id},
                                         {"animation", "ANIMATION", Cell::Text, kAnimationFileWidth},
                                         {"notes", "NOTES", Cell::Notes}};
constexpr Column kAnimColumns[] = {{"gump", "GUMP", Cell::Id},
                                   {"gender", "GENDER", Cell::Text},
                                   {"anim", "ANIM", Cell::Id},
                                   {"notes", "NOTES", Cell::Notes}};
constexpr Column kAnimClientColumns[] = {
    {"gump", "GUMP", Cell::Id},     {"gender", "GENDER", Cell::Text},
    {"anim", "ANIM", Cell::Id},     {"image", "IMAGE", Cell::Text, kImageWidth},
    {"shown", "SHOWN", Cell::Id},   {"animation", "ANIMATION", Cell::Text, kAnimationFileWidth},
    {"notes", "NOTES", Cell::Notes}};
constexpr Column kHexColumns[] = {
    {"dec", "DEC", Cell::Number}, {"hex", "HEX", Cell::Text}, {"notes", "NOTES", Cell::Notes}};
constexpr Column kDecColumns[] = {
    {"hex", "HEX", Cell::Text}, {"dec", "DEC", Cell::Number}, {"notes", "NOTES", Cell::Notes}};
constexpr Column kFreeColumns[] = {
    {"anim", "ANIM", Cell::Id}, {"male", "MALE", Cell::Id}, {"female", "FEMALE", Cell::Id}};
constexpr Column kItemColumns[] = {{"item", "ITEM", Cell::Id},
                                   {"name", "NAME", Cell::Text, kItemNameWidth},
                                   {"flags", "FLAGS", Cell::Text, kFlagsWidth},
                                   {"layer", "LAYER", Cell::Number},
                                   {"art", "ART", Cell::Text, kImageWidth},
                                   {"anim", "ANIM", Cell::Id},
                                   {"male_image", "MALE IMAGE", Cell::Text, kImageWidth},
                                   {"female_image", "FEM. IMAGE", Cell::Text, kImageWidth},
                                   {"male_shown", "MALE SHOWN", Cell::Id},
                                   {"female_shown", "FEMALE SHOWN", Cell::Id},
                                   {"animation", "ANIMATION", Cell::Text, kAnimationFileWidth},
                                   {"notes", "NOTES", Cell::Notes}};

// What the commands that follow a wearable's chain read of the client.
constexpr uo::ClientReads kChainReads =
    uo::kReadGumpDef | uo::kReadEquipConv | uo::kReadAnimations | uo::kReadItemArt;
constexpr OptionSet kRows = Option::Format | Option::HexStyle;
constexpr OptionSet kPicture = Option::Output | Option::Hue | Option::Partial;

// Help texts may name the ID rule's numbers as {male}, {female},
// {last-slot}, {first-anim}, {last-male-anim}, {last-female-anim} and
// {last-uop-gump} (help.cpp writes them from their constants).
constexpr CommandRow kCommandRows[] = {
    {.name = "gump",
     .operands = "[ID...]",
     .summary = "the male and female gump IDs of animation IDs",
     .about = "With a client, also whether each gump exists and its size, what each paperdoll shows and "
              "which file the frames are in.",
     .example = "wendrak-cli gump 26A",
     .exampleGives = "0x26A 618  0xC5BA 50618  0xECCA 60618",
     .client = ClientUse::Optional,
     .reads = uo::kReadGumpDef | uo::kReadAnimations,
     .columns = kGumpColumns,
     .clientColumns = kGumpClientColumns,
     .options = kRows | Option::Decimal | Option::Client,
     .run = RunGump},
    {.name = "anim",
     .operands = "[ID...]",
     .summary = "the animation ID and gender of gump IDs",
     .about =
         "A gump ID of {female} or more reads both ways, female first, one row each. With a client, also "
         "whether the gump exists and its size, what that paperdoll shows and which file the frames are in.",
     .example = "wendrak-cli anim -d 60618",
     .exampleGives = "female 0x26A, male 0x297A (ambiguous)",
     .client = ClientUse::Optional,
     .reads = uo::kReadGumpDef | uo::kReadAnimations,
     .columns = kAnimColumns,
     .clientColumns = kAnimClientColumns,
     .options = kRows | Option::Decimal | Option::Client,
     .run = RunAnim},
    {.name = "hex",
     .operands = "[N...]",
     .summary = "decimal numbers in hexadecimal",
     .about = "Numbers are read as Wendrak's window reads them: a sign, and the number up to the first other "
              "character, with a note on the rest.",
     .example = "wendrak-cli hex 255 -1",
     .exampleGives = "0xFF, 0xFFFFFFFF",
     .client = ClientUse::None,
     .columns = kHexColumns,
     .options = kRows,
     .run = RunHex},
    {.name = "dec",
     .operands = "[N...]",
     .summary = "hexadecimal numbers in decimal",
     .about = "Numbers are read as Wendrak's window reads them: a sign, \"0x\", and the number up to the "
              "first other character, with a note on the rest.",
     .example = "wendrak-cli dec C5BA -FF",
     .exampleGives = "50618, -255",
     .client = ClientUse::None,
     .columns = kDecColumns,
     .options = kRows,
     .run = RunDec,
     .negativeHex = true},
    {.name = "free",
     .noOperands = "give its range with --from and --to",
     .summary = "animation IDs whose gump slots are empty and that nothing takes",
     .about =
         "Both gump slots empty, no wearable item of tiledata.mul that names the ID, and no anim file, "
         "bodyconv.def or mobtypes.txt that takes it. The table shows runs: 0x2A0-0x2A7  8 free. With "
         "--items, item IDs instead (key: item): a record of tiledata.mul all zero, in no group verdata.mul "
         "patches, with no art and no art patch (a placeholder is taken).",
     .example = "wendrak-cli free -c ~/uo --count 8",
     .exampleGives = "the first 8 free IDs from {first-anim}",
     .client = ClientUse::Required,
     .reads = uo::kReadAnimations | uo::kReadTileData,
     .columns = kFreeColumns,
     .options =
         kRows | Option::Decimal | Option::Client | Option::From | Option::To | Option::Count | Option::Items,
     .run = RunFree},
    {.name = "gumpdef",
     .operands = "[ID...]",
     .summary = "gump.def lines that show the male art on the female paperdoll",
     .about = "For animation IDs whose male gump exists and whose female gump neither exists nor is filled "
              "by gump.def; without IDs, {first-anim}-{last-female-anim}. With --write, added to gump.def "
              "through the journal; undo takes them back.",
     .example = "wendrak-cli gumpdef -c ~/uo --write",
     .exampleGives = "adds them to gump.def",
     .client = ClientUse::Required,
     .reads = uo::kReadGumpDef,
     .options = Option::Decimal | Option::Client | Option::Write | Option::DryRun,
     .run = RunGumpDef},
    {.name = "item",
     .operands = "[ID...]",
     .summary = "items of tiledata.mul, and for a wearable its chain",
     .about = "An item's name, flags, layer, art (its size, as containers and the ground show it) and "
              "animation, and for a wearable its gumps, what each paperdoll "
              "shows, where its frames are and how many decode, and a note for each broken link. With -o, "
              "one item's paperdolls "
              "as a PNG.",
     .example = "wendrak-cli item -c ~/uo 1F03",
     .exampleGives = "the chain of item 0x1F03",
     .client = ClientUse::Required,
     .reads = kChainReads | uo::kKeepAllItems,
     .columns = kItemColumns,
     .clientColumns = kItemColumns,
     .options = kRows | kPicture | Option::Decimal | Option::Client | Option::Body,
     .run = RunItem},
    {.name = "audit",
     .noOperands = "it looks at every wearable item",
     .summary = "every wearable item whose chain has a broken link",
     .about = "Each as item shows it, every block of its frames decoded, and at the end how many items "
              "show each kind of broken link.",
     .example = "wendrak-cli audit -c ~/uo --html report",
     .exampleGives = "and report/index.html",
     .client = ClientUse::Required,
     .reads = kChainReads | uo::kKeepWearables,
     .columns = kItemColumns,
     .clientColumns = kItemColumns,
     .options = kRows | Option::Decimal | Option::Client | Option::Body | Option::Hue | Option::Partial |
                Option::Html,
     .run = RunAudit},
    {.name = "png",
     .operands = "ID",
     .summary = "one gump as an RGBA PNG of its own size",
     .about = "Transparent where the gump draws nothing; -o names the file. With --art the ID is an item's "
              "and the picture its art, a hue partial where tiledata.mul gives it the Partial Hue flag; "
              "with --land too, a land tile's.",
     .example = "wendrak-cli png -c ~/uo C5BA -o robe.png",
     .exampleGives = "",
     .client = ClientUse::Required,
     .options = kPicture | Option::Decimal | Option::Client | Option::Art | Option::Land,
     .run = RunPng},
    {.name = "paperdoll",
     .operands = "ANIM-ID",
     .summary = "the male and the female paperdoll of an animation ID as a PNG",
     .about = "Side by side, each as the client composes it: the body's gump and over it what the paperdoll "
              "shows; -o names the file.",
     .example = "wendrak-cli paperdoll -c ~/uo 26A -o robe.png",
     .exampleGives = "",
     .client = ClientUse::Required,
     .reads = uo::kReadGumpDef | uo::kReadEquipConv,
     .options = kPicture | Option::Decimal | Option::Client | Option::Body,
     .run = RunPaperdoll},
    {.name = "preview",
     .operands = "[ITEM-ID...]",
     .summary = "a body walking with items worn, as an animated PNG",
     .about = "Each item's frames over the body's in the order the client draws the layers for the "
              "direction, with equipconv.def's conversions for the body, each frame shown 80 ms as the "
              "client walks; an item that has fewer frames shows its last. --dir all draws the eight "
              "directions side by side. An item that cannot be drawn is named in a note; -o names the "
              "file.",
     .example = "wendrak-cli preview -c ~/uo 1F03 1711 --body female --dir all -o walk.png",
     .exampleGives = "",
     .client = ClientUse::Required,
     .reads = uo::kReadEquipConv | uo::kReadAnimations | uo::kKeepAllItems,
     .options =
         kPicture | Option::Decimal | Option::Client | Option::Body | Option::Action | Option::Direction,
     .run = RunPreview,
     .anyBody = true},
    {.name = "export",
     .operands = "[GUMP-ID...]",
     .summary = "every gump the client draws as a PNG file in a folder",
     .about =
         "Each as png draws it, named by its ID: FOLDER/0xC5BA.png; the folder is made if need be, and a "
         "file of that name replaced. Without IDs, every gump of the index with verdata.mul's patches: "
         "each slot of gumpidx.mul, or the gumps of gumpartLegacyMUL.uop from 0 to {last-uop-gump} (the "
         "female gump of animation 0xFFFF, the last an item can name; current clients' gumps end below "
         "0x12000). Placeholders and records without a size are counted, not written; a note at the end "
         "counts what was written, passed over and unreadable. A long run shows how far it has come on a "
         "terminal. With --art, the items' art the same way, named by item ID: without IDs, every item "
         "from 0 to 0xFFFF that the art index has. With --anim, every frame of the animation's actions "
         "where the client takes them from (in a hue with --hue), as FOLDER/a00/d0/f00.png by action, "
         "direction 0 to 4 and frame, and each frame's centre and size in FOLDER/frames.txt; with --anim "
         "and --vd FILE in place of --to, as a .vd file of UOFiddler's.",
     .example = "wendrak-cli export -c ~/uo --to gumps",
     .exampleGives = "gumps/0x0.png ...",
     .client = ClientUse::Required,
     .options = Option::Decimal | Option::Client | Option::ToFolder | Option::Art | Option::Frames |
                Option::Hue | Option::Partial | Option::Vd,
     .run = RunExport},
    {.name = "import",
     .operands = "[GUMP-ID FILE]",
     .summary = "an image (PNG, BMP or TGA) into the client as a gump or item art",
     .about =
         "Into gumpart.mul and gumpidx.mul, or gumpartLegacyMUL.uop in its own compression; with --from "
         "DIR, every image there named by its gump ID (0xC5BA.png, or 50618.png). With --art, the IDs "
         "are item IDs and the images go into art.mul and artidx.mul, or artLegacyMUL.uop. With --anim ANIM "
         "--from DIR, the frames of a folder as export --anim writes it go into the anim file the "
         "animation's route names: a block a direction into anim.mul ... anim5.mul (anim.mul for an "
         "animation "
         "without frames), an entry an action into the AnimationFrame UOP files, in their own compression. "
         "With --vd FILE in place of --from, the blocks of a .vd file of UOFiddler's. A "
         "gump, item or block verdata.mul patches is refused. Written so that a crash or a full disk leaves "
         "the client "
         "as it was or as it is after; undo puts it back.",
     .example = "wendrak-cli import -c ~/uo C5BA robe.png",
     .exampleGives = "",
     .client = ClientUse::Required,
     .options = Option::Decimal | Option::Client | Option::FromFolder | Option::DryRun | Option::Art |
                Option::FramesIn | Option::Vd | Option::AnimFile,
     .run = RunImport,
     .changes = true},
    {.name = "set-item",
     .operands = "ITEM-ID",
     .summary = "change an item's record in tiledata.mul",
     .about = "Its name, animation, layer and flags, in either layout of the file; an item group verdata.mul "
              "patches is refused. tiledata.mul is written beside and renamed over; undo puts it back.",
     .example = "wendrak-cli set-item -c ~/uo 1F03 --anim 26A --wearable",
     .exampleGives = "",
     .client = ClientUse::Required,
     .reads = uo::kReadTileData,
     .options = Option::Decimal | Option::Client | Option::DryRun | Option::Name | Option::Anim |
                Option::Layer | Option::Wearable | Option::NotWearable | Option::PartialHue |
                Option::NoPartialHue,
     .run = RunSetItem,
     .changes = true},
    {.name = "undo",
     .noOperands = "it undoes the last change in the journal",
     .summary = "put back what the last import, set-item or gumpdef --write changed",
     .about = "From the journal wendrak-cli.journal in the client's folder, which keeps the latest 16 "
              "changes; the art written is given back where it still ends its file, else it stays there, "
              "pointed at by nothing.",
     .example = "wendrak-cli undo -c ~/uo",
     .exampleGives = "",
     .client = ClientUse::FolderOnly,
     .options = Option::Client | Option::DryRun,
     .run = RunUndo,
     .changes = true},
};

}  // namespace

std::span<const CommandRow> Commands() {
    return kCommandRows;
}

const CommandRow* CommandNamed(std::string_view name) {
    for (const CommandRow& row : kCommandRows) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

}  // namespace wendrak::cli
