// A file written a piece at a time beside its place and renamed over it:
// what the folder holds before, after and instead of the rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "uo/system/files.h"
#include "uo/system/threads.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

namespace fs = std::filesystem;

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class FileBesideTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("wendrak-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_path = m_dir / "index.html";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Path() const {
        const std::u8string path = m_path.u8string();
        return std::string(path.begin(), path.end());
    }
    // The names in the folder besides the path's own.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path().filename() != m_path.filename())
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path m_dir, m_path;
};

TEST_F(FileBesideTest, PutsItsPiecesAtThePathOnlyWhenCommitted) {
    testing::WriteFile(m_path, "old");
    FileBeside file;
    std::string error;
    ASSERT_TRUE(file.Open(Path(), error)) << error;
    ASSERT_TRUE(file.Append("<p>new", error)) << error;
    ASSERT_TRUE(file.Append("</p>\n", error)) << error;
    // Meanwhile the old file is whole, and the new one beside it.
    EXPECT_EQ(testing::ReadFile(m_path), "old");
    const std::vector<std::string> beside = Others();
    ASSERT_EQ(beside.size(), 1u);
    EXPECT_EQ(beside[0].rfind("index.html", 0), 0u) << beside[0];
    EXPECT_EQ(testing::ReadFile(m_dir / beside[0]), "<p>new</p>\n");

    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(testing::ReadFile(m_path), "<p>new</p>\n");
    EXPECT_TRUE(Others().empty());
    // Made where nothing was, too.
    fs::remove(m_path);
    FileBeside fresh;
    ASSERT_TRUE(fresh.Open(Path(), error) && fresh.Append("x", error) && fresh.Commit(error)) << error;
    EXPECT_EQ(testing::ReadFile(m_path), "x");
}

TEST_F(FileBesideTest, LeavesThePathAsItWasWhenNotCommitted) {
    testing::WriteFile(m_path, "old");
    {
        FileBeside file;
        std::string error;
        ASSERT_TRUE(file.Open(Path(), error)) << error;
        ASSERT_TRUE(file.Append("half a pa", error)) << error;
    }
    EXPECT_EQ(testing::ReadFile(m_path), "old");
    EXPECT_TRUE(Others().empty());
}

// Two at once never share the file beside: the later commit wins whole.
TEST_F(FileBesideTest, TwoAtOnceEachWriteAFileOfTheirOwn) {
    FileBeside first, second;
    std::string error;
    ASSERT_TRUE(first.Open(Path(), error)) << error;
    ASSERT_TRUE(second.Open(Path(), error)) << error;
    EXPECT_EQ(Others().size(), 2u);
    ASSERT_TRUE(first.Append("first", error) && second.Append("second", error)) << error;
    ASSERT_TRUE(second.Commit(error)) << error;
    EXPECT_EQ(testing::ReadFile(m_path), "second");
    ASSERT_TRUE(first.Commit(error)) << error;
    EXPECT_EQ(testing::ReadFile(m_path), "first");
    EXPECT_TRUE(Others().empty());
}

// A folder (or, where the system has them, a FIFO or a link) at the path is
// never replaced, whether it was there at the start or came meanwhile.
TEST_F(FileBesideTest, ReplacesOnlyARegularFile) {
    std::string error;
    fs::create_directory(m_path);
    FileBeside file;
    EXPECT_FALSE(file.Open(Path(), error));
    EXPECT_EQ(error, "is a folder, which is left as it is: only a regular file is replaced");
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_TRUE(Others().empty());

    fs::remove(m_path);
    error.clear();
    ASSERT_TRUE(file.Open(Path(), error)) << error;
    ASSERT_TRUE(file.Append("new", error)) << error;
    fs::create_directory(m_path);
    EXPECT_FALSE(file.Commit(error));
    EXPECT_EQ(error, "is a folder, which is left as it is: only a regular file is replaced");
    EXPECT_TRUE(fs::is_directory(m_path));
    EXPECT_TRUE(Others().empty());
#ifndef _WIN32
    fs::remove(m_path);
    testing::WriteFile(m_dir / "mine.html", "mine");
    fs::create_symlink("mine.html", m_path);
    error.clear();
    EXPECT_FALSE(file.Open(Path(), error));
    EXPECT_EQ(error, "is a symbolic link, which is left as it is: only a regular file is replaced");
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(testing::ReadFile(m_dir / "mine.html"), "mine");

    fs::remove(m_path);
    ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
    error.clear();
    EXPECT_FALSE(file.Open(Path(), error));  // and it does not wait for a writer
    EXPECT_EQ(error, "is a FIFO, which is left as it is: only a regular file is replaced");
    EXPECT_TRUE(fs::is_fifo(m_path));
#endif
}

#ifndef _WIN32
// A file replaced keeps its mode (0640 stays 0640, whatever the umask), and
// its owner and group where the process may set them (root).
TEST_F(FileBesideTest, TheNewFileKeepsTheOldOnesModeAndOwner) {
    testing::WriteFile(m_path, "old");
    ASSERT_EQ(::chmod(Path().c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(Path().c_str(), 12345, 23456), 0);
    }
    std::string error;
    ASSERT_TRUE(WriteReplacing(Path(), "new", error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 12345u);
        EXPECT_EQ(st.st_gid, 23456u);
    }
    EXPECT_EQ(testing::ReadFile(m_path), "new");
    // Made where nothing was, a file has the mode new files have.
    fs::remove(m_path);
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteReplacing(Path(), "fresh", error)) << error;
    ::umask(mask);
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}
#endif

// A file changed in place gives back what was appended to it.
using FileToChangeTest = FileBesideTest;

TEST_F(FileToChangeTest, TruncateCutsTheFileToItsSize) {
    testing::WriteFile(m_path, "0123456789");
    std::string error;
    std::unique_ptr<FileToChange> file = FileToChange::Open(Path(), error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->WriteAt(10, "appended", error)) << error;
    EXPECT_EQ(file->Size(), 18u);
    ASSERT_TRUE(file->Truncate(10, error)) << error;
    EXPECT_EQ(file->Size(), 10u);
    ASSERT_TRUE(file->Flush(error)) << error;
    char last = 0;
    EXPECT_TRUE(file->ReadAt(9, &last, 1));
    EXPECT_EQ(last, '9');
    EXPECT_FALSE(file->ReadAt(10, &last, 1));
    // Written at its end again after the cut, the file grows from there.
    ASSERT_TRUE(file->WriteAt(10, "!", error)) << error;
    file.reset();
    EXPECT_EQ(testing::ReadFile(m_path), "0123456789!");
    EXPECT_EQ(fs::file_size(m_path), 11u);
}

// One file read from several threads at once: every read, each at its own
// offset and of its own length, gets the bytes at that offset.
using FileReadTest = FileBesideTest;

// The file's bytes, each made of its offset: read at another, they differ.
unsigned char ByteAt(uint64_t offset) {
    const uint64_t mixed = (offset + 1) * 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned char>(mixed >> 56 ^ mixed >> 24);
}

struct Reader {
    File* file = nullptr;
    uint64_t seed = 0;
    Lock* lock = nullptr;
    Condition* go = nullptr;
    bool* started = nullptr;
    uint32_t reads = 0, failed = 0, wrong = 0;

    static void Run(void* argument) {
        Reader& r = *static_cast<Reader*>(argument);
        r.lock->Take();
        while (!*r.started) r.go->Wait(*r.lock);
        r.lock->Give();
        std::vector<unsigned char> got;
        uint64_t state = r.seed;
        for (uint32_t i = 0; i < 3000; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const uint64_t length = 1 + (state >> 33) % 6000;
            const uint64_t offset = (state >> 13) % (r.file->Size() - length + 1);
            got.assign(static_cast<size_t>(length), 0);
            ++r.reads;
            if (!r.file->ReadAt(offset, got.data(), got.size())) {
                ++r.failed;
                continue;
            }
            for (uint64_t k = 0; k < length; ++k)
                r.wrong += got[static_cast<size_t>(k)] != ByteAt(offset + k);
        }
    }
};

TEST_F(FileReadTest, SeveralThreadsReadOneFileAtOnce) {
    std::string bytes(3 << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(ByteAt(i));
    testing::WriteFile(m_path, bytes);
    std::string error;
    std::unique_ptr<File> file = File::Open(Path(), error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->Size(), bytes.size());

    Lock lock;
    Condition go;
    bool started = false;
    Reader readers[8];
    std::vector<uintptr_t> threads;
    for (size_t i = 0; i < std::size(readers); ++i) {
        readers[i] = {file.get(), 0x5EED0000u + i, &lock, &go, &started};
        uintptr_t thread;
        if (StartThread(Reader::Run, &readers[i], thread)) threads.push_back(thread);
    }
    ASSERT_EQ(threads.size(), std::size(readers));
    lock.Take();
    started = true;
    go.WakeAll();
    lock.Give();
    for (uintptr_t thread : threads) JoinThread(thread);
    for (const Reader& r : readers) {
        EXPECT_EQ(r.reads, 3000u);
        EXPECT_EQ(r.failed, 0u);
        EXPECT_EQ(r.wrong, 0u);
    }
    // Past the end nothing is read, and a read after it is as before.
    unsigned char last[2];
    EXPECT_FALSE(file->ReadAt(bytes.size() - 1, last, 2));
    ASSERT_TRUE(file->ReadAt(bytes.size() - 2, last, 2));
    EXPECT_EQ(last[0], ByteAt(bytes.size() - 2));
    EXPECT_EQ(last[1], ByteAt(bytes.size() - 1));
}

// The lock of a folder is the file at its name: removed or replaced, it
// is no longer held, and a second writer may take a new one.
using FolderLockTest = FileBesideTest;

TEST_F(FolderLockTest, IsHeldOnlyWhileItIsTheFileAtItsName) {
    const std::string dir = Utf8Of(m_dir);
    std::string error;
    FolderLock first;
    EXPECT_FALSE(first.Holds(error));
    ASSERT_TRUE(first.Take(dir, "wendrak-cli.lock", error)) << error;
    EXPECT_TRUE(first.Holds(error)) << error;
    FolderLock refused;
    EXPECT_FALSE(refused.Take(dir, "wendrak-cli.lock", error));
    EXPECT_TRUE(refused.HeldElsewhere());
    EXPECT_EQ(error, "wendrak-cli.lock is held by another process");
#ifndef _WIN32
    // (Windows lets nobody remove a lock file that is held.)
    fs::remove(m_dir / "wendrak-cli.lock");
    error.clear();
    EXPECT_FALSE(first.Holds(error));
    EXPECT_EQ(error,
              "wendrak-cli.lock was removed or replaced while this run held it, so another process may be "
              "changing this client");
    FolderLock second;
    ASSERT_TRUE(second.Take(dir, "wendrak-cli.lock", error)) << error;
    EXPECT_TRUE(second.Holds(error)) << error;
    EXPECT_FALSE(first.Holds(error));
    // Replaced by a rename: the same.
    testing::WriteFile(m_dir / "other", "");
    fs::rename(m_dir / "other", m_dir / "wendrak-cli.lock");
    EXPECT_FALSE(second.Holds(error));
#endif
}

// Nothing but a regular file is taken as the lock, or opened to be changed:
// never a link (nor what it leads to), a FIFO (never waited for) or a folder.
TEST_F(FolderLockTest, OnlyARegularFileIsTakenOrChanged) {
    const std::string dir = Utf8Of(m_dir);
    const fs::path lock = m_dir / "wendrak-cli.lock";
    std::string error;
    fs::create_directory(lock);
    {
        FolderLock folder;
        EXPECT_FALSE(folder.Take(dir, "wendrak-cli.lock", error));
        EXPECT_EQ(error, "wendrak-cli.lock is a folder: only a regular file is taken as the lock");
        EXPECT_FALSE(FileToChange::Open(Utf8Of(lock), error));
        EXPECT_EQ(error, "is a folder, which is left as it is: only a regular file is replaced");
    }
    fs::remove(lock);
#ifndef _WIN32
    testing::WriteFile(m_dir / "elsewhere", "kept");
    fs::create_symlink("elsewhere", lock);
    {
        FolderLock link;
        EXPECT_FALSE(link.Take(dir, "wendrak-cli.lock", error));
        EXPECT_EQ(error, "wendrak-cli.lock is a symbolic link: only a regular file is taken as the lock");
        EXPECT_FALSE(FileToChange::Open(Utf8Of(lock), error));
        EXPECT_EQ(error, "is a symbolic link, which is left as it is: only a regular file is replaced");
    }
    EXPECT_EQ(testing::ReadFile(m_dir / "elsewhere"), "kept");
    fs::remove(lock);
    fs::create_symlink("nowhere", lock);
    {
        FolderLock dangling;
        EXPECT_FALSE(dangling.Take(dir, "wendrak-cli.lock", error));
        EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
    }
    fs::remove(lock);
    ASSERT_EQ(::mkfifo(Utf8Of(lock).c_str(), 0644), 0);
    {
        FolderLock fifo;  // and it does not wait for a writer
        EXPECT_FALSE(fifo.Take(dir, "wendrak-cli.lock", error));
        EXPECT_EQ(error, "wendrak-cli.lock is a FIFO: only a regular file is taken as the lock");
        EXPECT_FALSE(FileToChange::Open(Utf8Of(lock), error));
        EXPECT_EQ(error, "is a FIFO, which is left as it is: only a regular file is replaced");
    }
    fs::remove(lock);
#endif
    FolderLock file;
    EXPECT_TRUE(file.Take(dir, "wendrak-cli.lock", error)) << error;
}

// A folder's lock taken twice: the second is told the lock is held
// elsewhere, in words that name the lock's file and no program; once the
// first is let go, it can be taken again.
TEST_F(FileBesideTest, ALockHeldIsToldAsHeldElsewhere) {
    const std::u8string folder = m_dir.u8string();
    const std::string dir(folder.begin(), folder.end());
    std::string error;
    std::optional<FolderLock> first(std::in_place);
    ASSERT_TRUE(first->Take(dir, "the.lock", error)) << error;
    EXPECT_FALSE(first->HeldElsewhere());
    FolderLock second;
    EXPECT_FALSE(second.Take(dir, "the.lock", error));
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_EQ(error, "the.lock is held by another process");
    first.reset();
    FolderLock third;
    error.clear();
    EXPECT_TRUE(third.Take(dir, "the.lock", error)) << error;
    EXPECT_FALSE(third.HeldElsewhere());
}

}  // namespace
}  // namespace wendrak::uo
