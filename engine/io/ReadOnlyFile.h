// A file's bytes to read, without copying them where the system allows it.
//
// The file is mapped read-only into memory, so only the pages actually read become resident: a CJK
// font of megabytes, of which the labels use a few hundred glyphs, costs those glyphs' pages rather
// than the whole file. Where mapping is not available (the browser's file system) or fails, the file
// is read whole instead; callers see the same bytes either way.
//
// A mapped file must not be cut short by another program while it is open (reading a page past the
// new end stops the process); the files read this way are installed assets, replaced by renaming.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class ReadOnlyFile {
public:
    // The file at `path`, or an empty object (IsOpen() false) with `why` set to one sentence naming
    // the path and the reason.
    static ReadOnlyFile Open(const std::string& path, std::string& why);

    ReadOnlyFile() = default;
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    bool IsOpen() const { return m_open; }
    // Every byte of the file (empty for an empty file); valid while this object lives.
    std::span<const std::uint8_t> Bytes() const { return {m_data, m_size}; }
    // True when the bytes are mapped rather than copied (for the log and the tests).
    bool IsMapped() const { return m_mapped; }

private:
    void Close();

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_open = false;
    bool m_mapped = false;
    std::vector<std::uint8_t> m_copy;  // the bytes, when they could not be mapped
};

}  // namespace engine
