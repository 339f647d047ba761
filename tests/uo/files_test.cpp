// A file written a piece at a time beside its place and renamed over it:
// what the folder holds before, after and instead of the rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "uo/system/files.h"
#include "client_writer.h"

namespace wendrak::uo {
namespace {

namespace fs = std::filesystem;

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
