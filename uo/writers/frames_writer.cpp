/*
 * Plans where an animation's frames go and gathers what must be switched for the client to see
 * them. Start runs first: it picks MUL or UOP, keeps the choice in m_uop, and sets the body, the
 * action count and the file that later calls check against. AddBlock or AddAction then append
 * through m_appends, while the index records or entries that point at the new bytes wait in
 * m_records or m_entries. Finish moves these into the caller's Change, followed by the definition
 * line if one was planned. A refusal reports a problem and returns false.
 */
#include "frames_writer.h"

#include <algorithm>

#include "uo/base/text.h"
#include "uo/formats/anim_frame.h"
#include "uo/formats/anim_frames.h"
#include "uo/formats/gump_index.h"
#include "gump_def_writer.h"
#include "uo/system/files.h"

namespace wendrak::uo {
namespace {

std::string WhereInAnim(uint32_t body, uint32_t action, uint32_t direction) {
    return "body " + Hex(body) + ", action " + std::to_string(action) + ", direction " +
           std::to_string(direction);
}

}  // namespace

bool FramesPlan::Start(uint32_t anim, const std::string& file, ProblemList& problems) {
    // Where the client takes the frames from is not known when a file that
    // says so cannot be read: nothing is written on a guess.
    if (!m_client.AnimationFilesUnread().empty()) {
        // Each unread file gets its own problem, so one run names them all.
        for (const std::string& name : m_client.AnimationFilesUnread()) {
            problems.push_back({name, "cannot be read, so where the client takes the frames of animation " +
                                          Hex(anim) + " from is not known: nothing is written"});
        }
        return false;
    }
    if (!file.empty()) return StartNew(anim, file, problems);
    const AnimationRoute route = m_client.AnimationOf(anim);
    // A route without a file means no frames were found, so its uop flag is not asked and the
    // frames go the MUL way.
    m_uop = !route.file.empty() && route.uop;
    return m_uop ? StartUop(route, problems) : StartMul(anim, problems);
}

// Tries bodies from 0 upward and returns the first that passes three tests: its slot lies wholly
// within the index, it has the wanted number of actions with no frames in any, and no conversion
// line points at it. Gives nullopt when the file's index cannot be had or no body passes.
std::optional<uint32_t> FramesPlan::FreeBody(AnimFile file, uint32_t actions) {
    const AnimIndex* index = m_client.AnimIndexOf(file);
    ByteSource* records = m_client.AnimIndexFile(file);
    if (!index || !records) return std::nullopt;
    // StartNew works out the column with the same sum when it writes the line, so the two must
    // stay in step.
    const int column = static_cast<int>(file) + 1;
    const auto& lines = m_client.BodyConversions().Lines();
    for (uint32_t body = 0; body <= kMaxAnimBody; ++body) {
        const AnimRecords r = AnimRecordsOf(file, body);
        // The end of the slot is worked out in 64 bits. A body of 22 actions needs 22 * 5 = 110
        // records, 1,320 bytes from its first; if the index ends sooner the body is passed over,
        // so a free body never makes the index grow.
        if ((r.firstRecord + uint64_t{r.actions} * kAnimDirections) * kMulRecordSize > records->Size())
            continue;
        if (r.actions != actions || index->ActionsWithFrames(body) > 0) continue;
        // A body can be without frames and still be the target of another animation's line; frames
        // put there would show up for that animation too.
        if (std::none_of(lines.begin(), lines.end(),
                         [&](const BodyConvLine& l) { return l.In(column) == static_cast<int32_t>(body); }))
            return body;
    }
    return std::nullopt;
}

// Matches the named file, without regard to case, against anim.mul, then the AnimationFrame files,
// then the other MUL files. The definition line is planned before the target is opened, so a
// definition file that cannot take it stops the plan before anything is appended.
bool FramesPlan::StartNew(uint32_t anim, const std::string& file, ProblemList& problems) {
    const std::string name = "animation " + Hex(anim);
    const std::string lower = LowerCase(file);
    const AnimationRoute route = m_client.AnimationOf(anim);
    const Client::MulPlace place = m_client.MulPlaceOf(anim);
    const MobTypeLine* mob = m_client.Types().Lookup(anim);
    // A conversion line or the UOP flag is enough to refuse, even where no frames are found: the
    // client is already told where to look, and a second line would contradict the first.
    if (!route.file.empty() || place.line || (mob && (mob->flags & kMobUopFrames))) {
        problems.push_back(
            {m_client.Dir(), name + " has " +
                                 (route.file.empty() ? "a line that sends the client to its frames"
                                                     : "frames in " + std::string(route.file)) +
                                 ": --file is for one that nothing gives frames yet, and its "
                                 "frames go where the client takes them from without it"});
        return false;
    }
    // No line is needed here: the test above has ruled out a conversion line, so the client
    // already looks in anim.mul at the body of the animation's own number.
    if (lower == "anim.mul") return StartMul(anim, problems);
    for (size_t i = 0; i < m_client.AnimFrameFiles(); ++i) {
        if (LowerCase(FileNameOf(m_client.AnimFramePath(i))) != lower) continue;
        // A line that gets this far lacks the UOP flag, since the first test refused those that
        // have it. Adding another for the same number would leave two that disagree.
        if (mob) {
            problems.push_back(
                {"mobtypes.txt", "line " + std::to_string(mob->line) + " names " + name +
                                     " already, as a body of frames in the anim files: nothing "
                                     "is written"});
            return false;
        }
        const std::string path = m_client.MobTypesPath().empty() ? PathIn(m_client.Dir(), "mobtypes.txt")
                                                                 : m_client.MobTypesPath();
        std::string line;
        AppendDec(line, anim);
        // The number is written in decimal: animation 0x26A starts its line with 618.
        line += "\tEQUIPMENT\t10000";
        // The line goes into m_line, not the caller's change, and waits there until Finish can
        // place it after the frames.
        if (!PlanDefLines(path, !m_client.MobTypesPath().empty(), std::span(&line, 1), m_line, problems))
            return false;
        // Set only once the line is planned, so the caller is not asked to make a file for a plan
        // refused at that step.
        if (m_client.MobTypesPath().empty()) m_newDefinitionFile = path;
        // The route is filled in by hand because the client has not read the planned line and
        // would still find no frames for this animation.
        AnimationRoute target;
        target.file = m_client.AnimFrameTable().FileName(i);
        target.body = anim;
        target.uop = true;
        target.framesPerDirection = kEquipmentFramesPerDirection;
        m_uop = true;
        return StartUopIn(target, i, problems);
    }
    for (AnimFile f : kAnimFiles) {
        // anim.mul was dealt with above and has no column of its own in the line, so it is skipped
        // here.
        if (f == AnimFile::Anim || lower != AnimDataName(f)) continue;
        if (m_client.AnimIndexPath(f).empty() || m_client.AnimMulPath(f).empty()) {
            problems.push_back(
                {m_client.Dir(),
                 "has no " +
                     std::string(m_client.AnimMulPath(f).empty() ? AnimDataName(f) : AnimIndexName(f)) +
                     ": nothing is written"});
            return false;
        }
        // The count comes from the slot the animation's number has in anim.mul, so that the body
        // found in the other file offers the same actions.
        const uint32_t actions = AnimRecordsOf(AnimFile::Anim, anim).actions;
        const std::optional<uint32_t> body = FreeBody(f, actions);
        if (!body) {
            problems.push_back({AnimDataName(f), "has no free body of " + std::to_string(actions) +
                                                     " actions, as " + name +
                                                     "'s slot has: nothing is written"});
            return false;
        }
        const std::string path = m_client.BodyConvPath().empty() ? PathIn(m_client.Dir(), "Bodyconv.def")
                                                                 : m_client.BodyConvPath();
        // The body's column is its file's; the others -1.
        std::string line;
        AppendDec(line, anim);
        // A file whose enum value is 2 puts its body in column 3, and each other column up to 5
        // gets -1.
        for (int column = kFirstConvAnimFile; column <= 5; ++column) {
            line += '\t';
            if (column == static_cast<int>(f) + 1) {
                AppendDec(line, *body);
            } else {
                line += "-1";
            }
        }
        if (!PlanDefLines(path, !m_client.BodyConvPath().empty(), std::span(&line, 1), m_line, problems))
            return false;
        if (m_client.BodyConvPath().empty()) m_newDefinitionFile = path;
        // The body just found is passed on directly: StartMul would ask the client, which does not
        // know the new line yet and would answer with the old place.
        return StartMulIn(f, *body, name, problems);
    }
    problems.push_back({file,
                        "is no anim file (anim.mul to anim5.mul) nor an AnimationFrame file of the "
                        "client: nothing is written"});
    return false;
}

// Uses the file that the table gives as the body's first, so that new actions join the ones the
// body already has.
bool FramesPlan::StartUop(const AnimationRoute& route, ProblemList& problems) {
    const std::optional<size_t> first = m_client.AnimFrameTable().FirstFile(route.body);
    if (!first) {
        problems.push_back({std::string(route.file), "cannot be read, so nothing is written into it"});
        return false;
    }
    return StartUopIn(route, *first, problems);
}

// Shared by an animation that has UOP frames already and one given a new mobtypes line. The file's
// table is read by m_entries before m_appends opens the file, so a table that cannot be used stops
// the plan first.
bool FramesPlan::StartUopIn(const AnimationRoute& route, size_t frameFile, ProblemList& problems) {
    m_body = route.body;
    m_actions = kMaxUopActions;
    m_framesPerDirection = route.framesPerDirection;
    ByteSource* file = m_client.AnimFrameFileAt(frameFile);
    if (!file) {
        problems.push_back({std::string(route.file), "cannot be read, so nothing is written into it"});
        return false;
    }
    m_frameFile = frameFile;
    const std::string& path = m_client.AnimFramePath(m_frameFile);
    const std::string name(FileNameOf(path));
    if (!m_entries.Start(*file, name, kMaxAnimBlockLength, problems)) return false;
    // Both sizes start as the present one; m_entries.Finish is handed this record to complete.
    m_big = {name, FileChange::How::InPlace, file->Size(), file->Size(), {}, {}};
    return m_appends.Open(path, name, file->Size(), problems);
}

bool FramesPlan::StartMul(uint32_t anim, ProblemList& problems) {
    // Where the client looks, whether or not it finds frames there yet.
    const Client::MulPlace place = m_client.MulPlaceOf(anim);
    return StartMulIn(place.file, place.body, "animation " + Hex(anim), problems);
}

// Checks the index and data file as a pair, since a block is of no use without a record to point
// at it, and opens the data file for appending only when every check has passed.
bool FramesPlan::StartMulIn(AnimFile animFile, uint32_t body, const std::string& name,
                            ProblemList& problems) {
    m_file = animFile;
    m_body = body;
    const std::string& indexPath = m_client.AnimIndexPath(m_file);
    const std::string& mulPath = m_client.AnimMulPath(m_file);
    // The usual name stands in for a file that is not there, so that the problem can still say
    // which one is wanted.
    const std::string indexName =
        indexPath.empty() ? AnimIndexName(m_file) : std::string(FileNameOf(indexPath));
    const std::string mulName = mulPath.empty() ? AnimDataName(m_file) : std::string(FileNameOf(mulPath));
    if (indexPath.empty() || mulPath.empty()) {
        problems.push_back({m_client.Dir(), "has no " + (indexPath.empty() ? indexName : mulName) +
                                                ", which the frames of " + name +
                                                " would go into: nothing is written"});
        return false;
    }
    // Kept for AddBlock, which reads each record's old bytes from it.
    m_index = m_client.AnimIndexFile(m_file);
    const std::optional<uint64_t> mulSize = RegularFileSize(mulPath);
    if (!m_index || !mulSize) {
        problems.push_back(
            {m_index ? mulName : indexName, "is not a regular file that can be read: nothing is written"});
        return false;
    }
    // A size of 1,205 bytes is 100 records and 5 bytes over: the last record is cut, so the index
    // is refused rather than rewritten.
    if (m_index->Size() % kMulRecordSize != 0) {
        problems.push_back(
            {indexName, "is not a whole number of 12-byte records: nothing is written into it"});
        return false;
    }
    const AnimRecords records = AnimRecordsOf(m_file, m_body);
    m_firstRecord = records.firstRecord;
    m_actions = records.actions;
    if (m_file == AnimFile::Anim) {
        bool patched = false;
        // Goes through every record of the body before giving up, so that all patched directions
        // are named at once. Record 7 of the body, for example, is action 1, direction 2.
        for (uint64_t r = 0; r < uint64_t{m_actions} * kAnimDirections; ++r) {
            if (!m_client.AnimRecordPatched(m_firstRecord + r)) continue;
            problems.push_back(
                {"verdata.mul", "patches " +
                                    WhereInAnim(m_body, static_cast<uint32_t>(r / kAnimDirections),
                                                static_cast<uint32_t>(r % kAnimDirections)) +
                                    ", and the client shows the patch, not what " + mulName +
                                    " holds: nothing is written"});
            patched = true;
        }
        if (patched) return false;
    }
    // The size after starts as the size now, and AddBlock raises it when a record falls past the
    // end.
    m_records = {indexName, FileChange::How::Rewritten, m_index->Size(), m_index->Size(), {}, {}};
    return m_appends.Open(mulPath, mulName, *mulSize, problems);
}

// Refuses a plan that is not UOP, an action past the limit, and an action whose entry sits in a
// lower-numbered file: the client reads that one first and would never show the new entry. An
// entry in this file or a later one is no obstacle. A refusal calls m_appends.Fail, so the plan is
// over and not just this action.
bool FramesPlan::AddAction(uint32_t action, std::span<const unsigned char> data, ProblemList& problems) {
    const std::string entry = "body " + Hex(m_body) + ", action " + std::to_string(action);
    const std::optional<AnimFrames::Place> place = m_client.AnimFrameTable().PlaceOf(m_body, action);
    if (!m_uop || action >= m_actions || (place && place->file < m_frameFile)) {
        problems.push_back(
            {m_appends.Name(), !m_uop || action >= m_actions
                                   ? "has no entry for " + entry + ": nothing is changed"
                                   : entry + " has its entry in " +
                                         m_client.AnimFrameTable().FileName(place->file) +
                                         ", which the client reads first: nothing is changed"});
        m_appends.Fail(problems);
        return false;
    }
    return m_entries.Add(UopAnimFrameNameHash(m_body, action), data, entry,
                         Grouped(data.size()) + " bytes unpacked", problems);
}

// Appends the block first and lists its record only when that succeeded, so no region points at
// bytes that were not written.
bool FramesPlan::AddBlock(uint32_t action, uint32_t direction, std::span<const unsigned char> block,
                          ProblemList& problems) {
    if (m_uop || action >= m_actions || direction >= kAnimDirections) {
        problems.push_back({m_appends.Name(), "body " + Hex(m_body) + " has " + std::to_string(m_actions) +
                                                  " actions of 5 directions, no " +
                                                  WhereInAnim(m_body, action, direction) +
                                                  ": nothing is changed"});
        m_appends.Fail(problems);
        return false;
    }
    const uint64_t at = m_appends.End();
    // A record holds its offset as a signed 32-bit number. The block's end is tested, not just its
    // start, so the last byte stays within reach too.
    if (at + block.size() > INT32_MAX) {
        problems.push_back({m_appends.Name(), "would pass the 2 GiB that " + m_records.name +
                                                  "'s records can point into: nothing is changed"});
        m_appends.Fail(problems);
        return false;
    }
    if (!m_appends.Add({reinterpret_cast<const char*>(block.data()), block.size()}, problems)) return false;
    // With a first record of 110, action 2 and direction 3 give record 110 + 10 + 3 = 123, at byte
    // 1,476.
    const uint64_t offset = (m_firstRecord + uint64_t{action} * kAnimDirections + direction) * kMulRecordSize;
    unsigned char record[kMulRecordSize];
    StoreMulRecord({static_cast<int32_t>(at), static_cast<int32_t>(block.size()), 0}, record);
    // The bytes before are read from the index as it is, or are zeros past its end, which is what
    // the change expects to find there when it checks the region.
    m_records.regions.push_back({offset, BytesAt(*m_index, offset, kMulRecordSize),
                                 std::string(reinterpret_cast<const char*>(record), sizeof record),
                                 WhereInAnim(m_body, action, direction) + "'s record: its block of " +
                                     Grouped(block.size()) + " bytes at offset " + Grouped(at) + " of " +
                                     m_appends.Name()});
    // Takes the larger value because a record inside the index must not shrink it, and blocks need
    // not come in the order of their records.
    m_records.sizeAfter = std::max(m_records.sizeAfter, offset + kMulRecordSize);
    return true;
}

// Moves the gathered files into change, so it can be called once for a plan. Their order matters,
// as the change switches them in turn: frames, then what points at them, then the definition line.
bool FramesPlan::Finish(Change& change, ProblemList& problems) {
    if (m_uop) {
        // Runs before anything is added to change, so a failure leaves the caller's change as it
        // was.
        if (!m_entries.Finish(m_big, problems)) return false;
        change.files.push_back(std::move(m_big));
        for (FileChange& f : m_line.files) change.files.push_back(std::move(f));
        m_appends.Close();
        return true;
    }
    // An index grown to the body's records gains records of zeros before
    // them, which the readers take as empty (a length of 0 is no block, as
    // the open tools read it): none is listed or journaled, so that a body
    // far past the index's end costs no more than its own records.
    SortRegions(m_records.regions);
    FileChange mul{
        m_appends.Name(), FileChange::How::InPlace, m_appends.SizeBefore(), m_appends.End(), {}, {}};
    // The blocks are in the file already, so no region lists them; the change checks the size
    // after and flushes.
    mul.inFile = true;
    change.files.push_back(std::move(mul));
    change.files.push_back(std::move(m_records));
    for (FileChange& f : m_line.files) change.files.push_back(std::move(f));
    // The change opens the file anew to flush it.
    m_appends.Close();
    return true;
}

}  // namespace wendrak::uo
