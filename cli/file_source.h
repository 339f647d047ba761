// Client files on disk, read at offsets without reading the rest.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "readers/byte_source.h"

namespace wendrak::cli {

class FileSource : public ByteSource {
public:
    // Null, with error set, when the file cannot be opened.
    static std::unique_ptr<FileSource> Open(const std::filesystem::path& path, std::string& error);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t Size() const override { return m_size; }
    bool ReadAt(uint64_t offset, void* out, size_t n) override;

private:
    FileSource() = default;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    uint64_t m_size = 0;
};

// A path from a UTF-8 argument (Windows) or from the argument's bytes.
std::filesystem::path PathFromArgument(const std::string& text);
// A path as messages show it.
std::string PathText(const std::filesystem::path& path);

}  // namespace wendrak::cli
