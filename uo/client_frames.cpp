// The client's animation frames: where each action's blocks or entry lie
// found as its route takes them, then read, then decoded, and every action
// of a route checked once. Finding is apart from reading and decoding, so
// that routes checked ahead are found in order on the caller's thread,
// which has the client's records, and read and decoded on others.
#include <algorithm>
#include <cstring>
#include <deque>

#include "client.h"
#include "uo/base/text.h"
#include "uo/system/threads.h"

namespace wendrak::uo {
namespace {

std::string WhereInAnim(uint32_t body, uint32_t action) {
    return "body " + Hex(body) + ", action " + std::to_string(action);
}

// Action i of stored decoded into frames, its problems in the order of its
// parts.
void DecodeStored(const StoredFrames& stored, size_t i, FrameDecoder& decoder, ActionFrames& frames,
                  FramePixels pixels) {
    const StoredFrames::Action& a = stored.actions[i];
    frames.blocks = a.blocks;
    frames.problems.clear();
    for (auto& d : frames.directions) d.clear();
    for (size_t k = a.firstPart; k < a.firstPart + a.parts; ++k) {
        const StoredFrames::Part& p = stored.parts[k];
        const std::span<const unsigned char> bytes{stored.bytes.get() + p.at, static_cast<size_t>(p.length)};
        if (!a.route->uop) {
            std::vector<AnimFrame>& direction = frames.directions[p.direction];
            std::string why = p.fault;
            if (why.empty()) why = DecodeMulBlock(bytes, direction, pixels);
            if (why.empty()) continue;
            frames.problems.push_back({std::string(p.file), WhereInAnim(a.route->body, a.action) +
                                                                ", direction " + std::to_string(p.direction) +
                                                                ": " + why});
            direction.clear();
            continue;
        }
        std::string why = p.fault;
        std::span<const unsigned char> data = bytes;
        if (why.empty() && p.compression != 0) {
            if (!decoder.unpacker) decoder.unpacker = std::make_unique<GumpUnpacker>();
            why = decoder.unpacker->Unpack(p.compression, bytes, p.unpacked, SIZE_MAX, decoder.unpacked);
            data = decoder.unpacked;
        }
        if (why.empty())
            why = DecodeUopAction(data, a.action, a.route->framesPerDirection, frames.directions, pixels);
        if (why.empty()) continue;
        frames.problems.push_back({std::string(p.file), WhereInAnim(a.route->body, a.action) + ": " + why});
        for (auto& d : frames.directions) d.clear();
    }
}

// What an action comes to, added to its route's answer.
void AddAction(RouteFrames& r, const ActionFrames& frames) {
    r.blocks.push_back(frames.blocks);
    for (const auto& direction : frames.directions) {
        for (const AnimFrame& f : direction) r.frames += f.width > 0 && f.height > 0;
    }
    if (frames.problems.empty()) return;
    if (r.damaged == 0) r.firstDamage = frames.problems.front();
    r.damaged += static_cast<uint32_t>(frames.problems.size());
}

// The answer of the route's next actions, worked out apart, added to it.
void AddActions(RouteFrames& r, RouteFrames&& next) {
    r.blocks.insert(r.blocks.end(), next.blocks.begin(), next.blocks.end());
    r.frames += next.frames;
    if (r.damaged == 0 && next.damaged > 0) r.firstDamage = std::move(next.firstDamage);
    r.damaged += next.damaged;
}

// Once every action is in, the first damage's problem counts the others.
void CountTheOthers(RouteFrames& r, const AnimationRoute& route) {
    if (r.damaged <= 1) return;
    const char* unit = route.uop ? (r.damaged == 2 ? " more entry" : " more entries")
                                 : (r.damaged == 2 ? " more block" : " more blocks");
    r.firstDamage.what +=
        "; " + Grouped(r.damaged - 1) + unit + " of body " + Hex(route.body) + " cannot be read either";
}

}  // namespace

uint64_t StoredFrames::Take(uint64_t n) {
    if (n > capacity - used) {
        const uint64_t grown = std::max({used + n, capacity + capacity / 2, least});
        if (growing) growing(context, grown - capacity);
        std::unique_ptr<unsigned char[]> to(new unsigned char[static_cast<size_t>(grown)]);
        if (filled > 0) std::memcpy(to.get(), bytes.get(), static_cast<size_t>(filled));
        bytes = std::move(to);
        capacity = grown;
    }
    used += n;
    return used - n;
}

void StoredFrames::AddWindow(ByteSource* source, uint64_t offset, uint64_t length) {
    const uint64_t at = Take(length);
    windows.push_back({source, offset, length, at, Window::State::Unread});
    window = windows.size() - 1;
}

void StoredFrames::Place(Part& part) {
    if (window != kNoWindow && windows[window].Holds(part.source, part.offset, part.length)) {
        part.window = window;
        part.at = windows[window].at + (part.offset - windows[window].offset);
        return;
    }
    part.window = kNoWindow;
    part.at = Take(part.length);
}

void StoredFrames::Restart(bool keepWindow) {
    actions.clear();
    parts.clear();
    unread = 0;
    if (keepWindow && window != kNoWindow) {
        const Window kept = windows[window];
        windows.assign(1, kept);
        window = 0;
        used = kept.at + kept.length;
        filled = std::min(filled, used);
        return;
    }
    windows.clear();
    window = kNoWindow;
    used = filled = 0;
}

void StoredFrames::Read() {
    for (Window& w : windows) {
        if (w.state != Window::State::Unread) continue;
        const bool read = w.source->ReadAt(w.offset, bytes.get() + w.at, static_cast<size_t>(w.length));
        w.state = read ? Window::State::Read : Window::State::Unreadable;
    }
    for (; unread < parts.size(); ++unread) {
        Part& p = parts[unread];
        if (!p.fault.empty()) continue;
        if (p.window != kNoWindow && windows[p.window].state == Window::State::Read) continue;
        if (!p.source->ReadAt(p.offset, bytes.get() + p.at, static_cast<size_t>(p.length)))
            p.fault = p.unreadable;
    }
    filled = used;
}

void Client::FramesOf(const AnimationRoute& route, uint32_t action, ActionFrames& frames,
                      FramePixels pixels) {
    m_stored.Restart(true);
    FindAction(route, action, m_stored);
    m_stored.Read();
    DecodeStored(m_stored, 0, m_decoder, frames, pixels);
}

Client::CheckedRoute& Client::CheckedEntry(const AnimationRoute& route, bool& added) {
    // A route without a file has a key of its own: its body is no body's.
    const uint32_t file = route.file.empty() ? 0xFE : route.uop ? 0xFF : static_cast<uint32_t>(route.mul);
    const uint64_t key = uint64_t{route.body} | uint64_t{file} << 32;
    const auto emplaced = m_checked.try_emplace(key);
    added = emplaced.second;
    return emplaced.first->second;
}

Client::CheckedRoute& Client::Checked(const AnimationRoute& route) {
    bool added = false;
    CheckedRoute& checked = CheckedEntry(route, added);
    if (!added) return checked;
    const uint32_t actions = ActionsOf(route);
    m_stored.Restart(false);
    FindBody(route, m_stored);
    for (uint32_t a = 0; a < actions; ++a) {
        FramesOf(route, a, m_checking, FramePixels::CheckOnly);
        AddAction(checked.frames, m_checking);
    }
    // The windows are of this body alone; their buffers are kept.
    ForgetBody();
    m_stored.Restart(false);
    CountTheOthers(checked.frames, route);
    return checked;
}

const RouteFrames& Client::FramesChecked(const AnimationRoute& route) {
    return Checked(route).frames;
}

const RouteFrames& Client::InspectFrames(const AnimationRoute& route, ProblemList& problems) {
    CheckedRoute& checked = Checked(route);
    if (checked.frames.damaged > 0 && !checked.told) problems.push_back(checked.frames.firstDamage);
    checked.told = true;
    return checked.frames;
}

namespace {

// What a job's bytes come to before the next route goes to the next job,
// and what a route reads beyond its window before its next actions do:
// jobs small enough for the threads to share the work, and for the bytes
// to be in the processor's caches still when the worker that read them
// decodes them.
constexpr uint64_t kJobBytes = uint64_t{256} << 10;
// The most that the jobs' bytes may come to at once, unless a single job
// needs more (audit --html keeps within 16 MiB with its pictures); the jobs
// a thread may have waiting or at work.
constexpr uint64_t kAheadBytes = uint64_t{8} << 20;
constexpr unsigned kJobsPerThread = 2;
// A worker lets its decoder's buffers go after a job that grew them past this.
constexpr size_t kKeptUnpacked = size_t{1} << 20;

struct AheadJob {
    StoredFrames stored;
    // The routes it holds the actions of (the first and the last perhaps
    // in part): from which of its actions each begins, which of the
    // answers it makes, and what its actions come to.
    struct Piece {
        size_t firstAction = 0;
        size_t answer = 0;
        RouteFrames frames;
    };
    std::vector<Piece> pieces;
};

// The jobs of routes checked ahead: found on the caller's thread, read and
// decoded on the workers, their answers taken from them on the caller's
// thread, when a job is found into again and at the end, and kept in the
// order they were made.
// Every job's bytes count towards the budget, those of the jobs waiting to
// be made again too, so that what the check holds stays bounded however
// many routes it has.
struct Ahead {
    Lock lock;
    Condition work;  // a job waits, or the workers are to end
    Condition room;  // a job is done
    std::vector<std::unique_ptr<AheadJob>> jobs;
    std::vector<AheadJob*> idle;
    std::deque<AheadJob*> queue;
    std::vector<RouteFrames> answers;  // the caller's alone
    uint64_t held = 0;                 // the capacity of every job's bytes
    size_t busy = 0;                   // jobs handed out and not yet done
    size_t mostJobs = 1;
    bool ending = false;
    std::vector<uintptr_t> threads;
    FrameDecoder* callerDecoder = nullptr;  // for the jobs done on the caller's thread
    ActionFrames* callerFrames = nullptr;

    // The job's bytes read, and its actions decoded into its pieces.
    static void Decode(AheadJob& job, FrameDecoder& decoder, ActionFrames& frames) {
        job.stored.Read();
        for (size_t k = 0; k < job.pieces.size(); ++k) {
            AheadJob::Piece& piece = job.pieces[k];
            const size_t end =
                k + 1 < job.pieces.size() ? job.pieces[k + 1].firstAction : job.stored.actions.size();
            for (size_t i = piece.firstAction; i < end; ++i) {
                DecodeStored(job.stored, i, decoder, frames, FramePixels::CheckOnly);
                AddAction(piece.frames, frames);
            }
        }
    }

    // On the caller's thread, of a job that is done.
    void TakeAnswers(AheadJob& job) {
        for (AheadJob::Piece& piece : job.pieces) answers[piece.answer] = std::move(piece.frames);
        job.pieces.clear();
    }

    // The next of the routes' answers, made by the job from its next action on.
    size_t Begin(AheadJob& job) {
        answers.emplace_back();
        job.pieces.push_back({job.stored.actions.size(), answers.size() - 1, {}});
        return answers.size() - 1;
    }

    static void Work(void* argument) {
        Ahead& a = *static_cast<Ahead*>(argument);
        FrameDecoder decoder;
        ActionFrames frames;
        a.lock.Take();
        for (;;) {
            while (a.queue.empty() && !a.ending) a.work.Wait(a.lock);
            if (a.queue.empty()) break;
            AheadJob* job = a.queue.front();
            a.queue.pop_front();
            a.lock.Give();
            Decode(*job, decoder, frames);
            if (decoder.unpacked.capacity() > kKeptUnpacked) decoder = {};
            a.lock.Take();
            a.idle.push_back(job);
            --a.busy;
            a.room.WakeAll();
        }
        a.lock.Give();
    }

    // Before a job's bytes grow by `more`: the idle jobs' bytes let go, and
    // while that is not enough, a wait for the busy ones.
    static void Growing(void* context, uint64_t more) {
        Ahead& a = *static_cast<Ahead*>(context);
        a.lock.Take();
        while (a.held + more > kAheadBytes) {
            for (AheadJob* job : a.idle) {
                a.held -= job->stored.capacity;
                job->stored.bytes.reset();
                job->stored.capacity = job->stored.used = 0;
            }
            if (a.held + more <= kAheadBytes || a.busy == 0) break;
            a.room.Wait(a.lock);
        }
        a.held += more;
        a.lock.Give();
    }

    // A job to find parts into, none of its actions found yet.
    AheadJob* Take() {
        lock.Take();
        while (idle.empty() && jobs.size() >= mostJobs) room.Wait(lock);
        AheadJob* job;
        if (!idle.empty()) {
            job = idle.back();
            idle.pop_back();
        } else {
            job = jobs.emplace_back(std::make_unique<AheadJob>()).get();
            job->stored.growing = Growing;
            job->stored.context = this;
            // Grown once to what a job mostly comes to, so that finding
            // seldom stops to grow its bytes.
            job->stored.least = 2 * kJobBytes;
        }
        lock.Give();
        TakeAnswers(*job);
        job->stored.Restart(false);
        return job;
    }

    // The job found: read and decoded by a worker, or here where there are
    // none.
    void Hand(AheadJob* job) {
        lock.Take();
        if (threads.empty()) {
            lock.Give();
            Decode(*job, *callerDecoder, *callerFrames);
            lock.Take();
            idle.push_back(job);
        } else {
            ++busy;
            queue.push_back(job);
            work.WakeOne();
        }
        lock.Give();
    }

    void Finish() {
        lock.Take();
        ending = true;
        work.WakeAll();
        lock.Give();
        for (uintptr_t thread : threads) JoinThread(thread);
        threads.clear();
        for (const std::unique_ptr<AheadJob>& job : jobs) TakeAnswers(*job);
    }
};

}  // namespace

void Client::CheckFramesAhead(std::span<const AnimationRoute> routes, unsigned threads) {
    Ahead ahead;
    ahead.callerDecoder = &m_decoder;
    ahead.callerFrames = &m_checking;
    // This thread finds the jobs; as many others read and decode them as
    // leave it a processor of its own.
    for (unsigned i = 0; i + 1 < threads; ++i) {
        uintptr_t thread;
        if (!StartThread(Ahead::Work, &ahead, thread)) break;
        ahead.threads.push_back(thread);
    }
    ahead.mostJobs = kJobsPerThread * std::max<size_t>(ahead.threads.size(), 1) + 1;
    // Each route's answer is its jobs' answers, which lie one after another.
    struct Target {
        const AnimationRoute* route;
        CheckedRoute* checked;
        size_t firstAnswer;
    };
    std::vector<Target> targets;
    // A job holds routes until it has kJobBytes; a route goes on in the
    // next job where what it reads beyond its window comes to that much.
    AheadJob* job = ahead.Take();
    for (const AnimationRoute& route : routes) {
        bool added = false;
        CheckedRoute& checked = CheckedEntry(route, added);
        if (!added) continue;
        if (job->stored.used >= kJobBytes) {
            ahead.Hand(job);
            job = ahead.Take();
        }
        targets.push_back({&route, &checked, ahead.Begin(*job)});
        const uint32_t actions = ActionsOf(route);
        FindBody(route, job->stored);
        uint64_t from = job->stored.used;
        for (uint32_t a = 0; a < actions; ++a) {
            FindAction(route, a, job->stored);
            if (a + 1 < actions && job->stored.used - from >= kJobBytes) {
                ahead.Hand(job);
                job = ahead.Take();
                ahead.Begin(*job);
                from = 0;
            }
        }
        ForgetBody();
    }
    ahead.Hand(job);
    ahead.Finish();
    for (size_t t = 0; t < targets.size(); ++t) {
        const size_t end = t + 1 < targets.size() ? targets[t + 1].firstAnswer : ahead.answers.size();
        RouteFrames& r = targets[t].checked->frames;
        for (size_t i = targets[t].firstAnswer; i < end; ++i) AddActions(r, std::move(ahead.answers[i]));
        CountTheOthers(r, *targets[t].route);
    }
}

void Client::OpenAnimMul(size_t k) {
    if (m_animMulOpened[k]) return;
    m_animMulOpened[k] = true;
    std::string error;
    if (!m_animMulPath[k].empty()) m_animMulFile[k] = File::Open(m_animMulPath[k], error);
    if (!error.empty()) m_later.push_back({std::string(FileNameOf(m_animMulPath[k])), error});
}

namespace {

// The client's files lay a body's blocks or entries one after another:
// read at once where they lie that close, each on its own where not.
bool LieClose(uint64_t low, uint64_t high, uint64_t sum) {
    return sum > 0 && high - low <= 2 * sum + 65536 && high - low <= kMaxAnimBlockLength;
}

}  // namespace

const unsigned char* Client::RecordAt(ByteSource* source, uint64_t at, size_t n, unsigned char* read) {
    if (m_recordsRun.Holds(source, at, n)) return m_records.data() + (at - m_recordsRun.at);
    if (source && source->ReadAt(at, read, n)) return read;
    return nullptr;
}

void Client::ForgetBody() {
    m_recordsRun.source = nullptr;
    m_placesBody.reset();
}

void Client::FindBody(const AnimationRoute& route, StoredFrames& stored) {
    stored.window = StoredFrames::kNoWindow;
    if (route.file.empty()) return;
    if (route.uop) return FindUopBody(route, stored);
    const size_t k = static_cast<size_t>(route.mul);
    const AnimIndex* index = AnimIndexOf(route.mul);
    File* records = m_animIndexFile[k].get();
    if (!index || !records) return;
    OpenAnimMul(k);
    const AnimRecords r = AnimRecordsOf(route.mul, route.body);
    const uint64_t first = r.firstRecord * 12;
    if (first >= records->Size()) return;
    const uint64_t n =
        std::min<uint64_t>(uint64_t{r.actions} * kAnimDirections * 12, records->Size() - first);
    m_records.resize(static_cast<size_t>(n));
    if (!records->ReadAt(first, m_records.data(), m_records.size())) return;
    m_recordsRun = {records, first, n};
    ByteSource* mul = m_animMulFile[k].get();
    if (!mul) return;
    uint64_t low = UINT64_MAX, high = 0, sum = 0;
    for (uint64_t i = 0; i < n / 12; ++i) {
        const uint64_t record = r.firstRecord + i;
        if (!index->Has(record) || (route.mul == AnimFile::Anim && m_animPatches.contains(record))) continue;
        const uint64_t offset = LoadU32(m_records.data() + i * 12);
        const uint64_t length = static_cast<uint32_t>(LoadI32(m_records.data() + i * 12 + 4));
        if (length > kMaxAnimBlockLength || offset + length > mul->Size()) continue;
        low = std::min(low, offset);
        high = std::max(high, offset + length);
        sum += length;
    }
    if (LieClose(low, high, sum)) stored.AddWindow(mul, low, high - low);
}

void Client::FindUopBody(const AnimationRoute& route, StoredFrames& stored) {
    // Where each action's entry is, looked up once, and the data of those
    // in the file of the first made a window where they lie close.
    m_places.assign(kMaxUopActions, std::nullopt);
    m_placesBody = route.body;
    File* in = nullptr;
    uint64_t low = UINT64_MAX, high = 0, sum = 0;
    for (uint32_t a = 0; a < kMaxUopActions; ++a) {
        m_places[a] = m_frames.PlaceOf(route.body, a);
        const std::optional<AnimFrames::Place>& place = m_places[a];
        if (!place || place->file >= m_frameFiles.size()) continue;
        if (!in) in = m_frameFiles[place->file].get();
        if (in != m_frameFiles[place->file].get()) continue;
        if (place->stored > kMaxAnimBlockLength || place->dataAt > in->Size() ||
            place->stored > in->Size() - place->dataAt)
            continue;
        low = std::min(low, place->dataAt);
        high = std::max(high, place->dataAt + place->stored);
        sum += place->stored;
    }
    if (LieClose(low, high, sum)) stored.AddWindow(in, low, high - low);
}

void Client::FindAction(const AnimationRoute& route, uint32_t action, StoredFrames& stored) {
    stored.actions.push_back({&route, action, 0, stored.parts.size(), 0});
    if (route.file.empty() || action >= ActionsOf(route)) return;
    if (route.uop) {
        FindUopParts(route, action, stored);
    } else {
        FindMulParts(route, action, stored);
    }
    StoredFrames::Action& a = stored.actions.back();
    a.parts = stored.parts.size() - a.firstPart;
    for (size_t i = a.firstPart; i < stored.parts.size(); ++i) {
        if (stored.parts[i].fault.empty()) stored.Place(stored.parts[i]);
    }
}

void Client::FindMulParts(const AnimationRoute& route, uint32_t action, StoredFrames& stored) {
    const size_t k = static_cast<size_t>(route.mul);
    const AnimIndex* index = AnimIndexOf(route.mul);
    if (!index) return;
    OpenAnimMul(k);
    const std::string_view mulName =
        m_animMulPath[k].empty() ? std::string_view(AnimDataName(route.mul)) : FileNameOf(m_animMulPath[k]);
    const uint64_t first =
        AnimRecordsOf(route.mul, route.body).firstRecord + uint64_t{action} * kAnimDirections;
    for (uint32_t d = 0; d < kAnimDirections; ++d) {
        const uint64_t record = first + d;
        if (!index->Has(record)) continue;
        stored.actions.back().blocks |= static_cast<uint8_t>(1 << d);
        StoredFrames::Part& p = stored.parts.emplace_back();
        p.direction = d;
        p.file = mulName;
        ByteSource* source = m_animMulFile[k].get();
        uint64_t offset = 0, length = 0;
        const auto patch = route.mul == AnimFile::Anim ? m_animPatches.find(record) : m_animPatches.end();
        if (patch != m_animPatches.end()) {
            source = m_verdataFile.get();
            p.file = m_verdataName;
            offset = static_cast<uint32_t>(patch->second.position);
            length = static_cast<uint32_t>(patch->second.length);
        } else {
            unsigned char read[12];
            const unsigned char* r = RecordAt(m_animIndexFile[k].get(), record * 12, sizeof read, read);
            if (!r) {
                p.file = index->FileName();
                p.fault = "cannot read its record";
                continue;
            }
            offset = LoadU32(r);
            length = static_cast<uint32_t>(LoadI32(r + 4));
        }
        if (!source) {
            p.fault = "the file cannot be read";
        } else if (length > kMaxAnimBlockLength) {
            p.fault = "its block of " + Grouped(length) + " bytes is past the largest that is read (" +
                      Grouped(kMaxAnimBlockLength) + ")";
        } else if (offset + length > source->Size()) {
            p.fault = "its block (" + Grouped(length) + " bytes at " + Grouped(offset) +
                      ") lies past the end (" + Grouped(source->Size()) + " bytes)";
        } else {
            p.source = source;
            p.offset = offset;
            p.length = length;
            p.unreadable = "cannot read its block";
        }
    }
}

void Client::FindUopParts(const AnimationRoute& route, uint32_t action, StoredFrames& stored) {
    const std::optional<AnimFrames::Place> place =
        m_placesBody == route.body ? m_places[action] : m_frames.PlaceOf(route.body, action);
    if (!place || place->file >= m_frameFiles.size()) return;
    stored.actions.back().blocks = (1 << kAnimDirections) - 1;
    File& file = *m_frameFiles[place->file];
    StoredFrames::Part& p = stored.parts.emplace_back();
    p.file = m_frames.FileName(place->file);
    p.fault = CheckEntryLengths(place->compression, place->stored, place->unpacked);
    if (!p.fault.empty()) return;
    const uint64_t length = place->stored, unpacked = place->unpacked;
    if (length > kMaxAnimBlockLength || unpacked > kMaxAnimBlockLength) {
        p.fault = "its entry of " + Grouped(std::max(length, unpacked)) +
                  " bytes is past the largest that is read (" + Grouped(kMaxAnimBlockLength) + ")";
    } else if (place->dataAt > file.Size() || length > file.Size() - place->dataAt) {
        p.fault = "its data lies past the file's end";
    } else {
        p.source = &file;
        p.offset = place->dataAt;
        p.length = length;
        p.compression = place->compression;
        p.unpacked = place->unpacked;
        p.unreadable = "cannot read its data";
    }
}

}  // namespace wendrak::uo
