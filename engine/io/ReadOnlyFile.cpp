/*
 * Opens a regular file and exposes its bytes through a private mapping or, when mapping is
 * compiled out or fails, through a heap copy. Open fills a local object and sets m_open last, so
 * an early return hands back an object that is not open. From then on m_mapped tells Close how to
 * release the bytes and tells a move where m_data must point.
 */
#include "engine/io/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Reads the whole of `fd` (of `size` bytes when it was opened) into `out`; false with errno set.
bool ReadWhole(int fd, std::size_t size, std::vector<std::uint8_t>& out) {
    out.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out.data() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // shorter than it was a moment ago: keep what is there
        done += static_cast<std::size_t>(n);
    }
    // Trims the zero bytes that resize added beyond what was read, so the size matches the data
    // received.
    out.resize(done);
    return true;
}

}  // namespace

ReadOnlyFile ReadOnlyFile::Open(const std::string& path, std::string& why) {
    ReadOnlyFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return file;
    }
    struct stat st {};
    // Asking the descriptor rather than the path makes the type and size describe the very file
    // that was opened.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        why = "cannot read " + path + ": " + (statted ? "it is not a regular file" : std::strerror(errno));
        ::close(fd);
        return file;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
#if !defined(__EMSCRIPTEN__)
    // mmap rejects a length of zero, so an empty file goes through ReadWhole, whose loop never
    // runs, and counts as open with no bytes.
    if (size > 0) {
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            ::close(fd);  // the mapping keeps the file
            file.m_data = static_cast<const std::uint8_t*>(mapped);
            file.m_size = size;
            file.m_mapped = true;
            file.m_open = true;
            return file;
        }
    }
#endif
    if (!ReadWhole(fd, size, file.m_copy)) {
        why = "cannot read " + path + ": " + std::strerror(errno);
        ::close(fd);
        return file;
    }
    ::close(fd);
    file.m_data = file.m_copy.data();
    file.m_size = file.m_copy.size();
    file.m_open = true;
    return file;
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept { *this = std::move(other); }

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this == &other) return *this;
    // Must come first: releasing the old mapping needs this object's own m_data and m_size.
    Close();
    m_copy = std::move(other.m_copy);
    m_size = std::exchange(other.m_size, 0);
    m_open = std::exchange(other.m_open, false);
    m_mapped = std::exchange(other.m_mapped, false);
    const std::uint8_t* data = std::exchange(other.m_data, nullptr);
    // A mapping keeps its address, but copied bytes are found through the vector that now owns
    // them.
    m_data = m_mapped ? data : m_copy.data();
    return *this;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() {
#if !defined(__EMSCRIPTEN__)
    if (m_mapped && m_data) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
#endif
    m_data = nullptr;
    m_size = 0;
    m_open = false;
    m_mapped = false;
    m_copy.clear();
}

}  // namespace engine
