#include "engine/io/AtomicWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

std::string Folder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why the path may not be written over: empty when it is absent or a regular file.
std::string RefusalOf(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return "it is not a regular file (a device, pipe or socket)";
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string& why, TempName temp) {
    if (target.empty()) {
        why = "no file path given";
        return false;
    }
    if (const std::string refusal = RefusalOf(target); !refusal.empty()) {
        why = "cannot write " + target + ": " + refusal;
        return false;
    }
    std::string tempPath = target + ".tmp";
    int fd = -1;
    if (temp == TempName::Unique) {
        std::vector<char> name(tempPath.begin(), tempPath.end());
        for (char c : std::string_view(".XXXXXX")) name.push_back(c);
        name.push_back('\0');
        fd = ::mkstemp(name.data());
        tempPath = name.data();
        if (fd >= 0) ::fchmod(fd, 0644);
    } else {
        // What a killed write left at the fixed name goes first (a link planted there too: it is
        // removed, never followed), then the name is made afresh.
        ::unlink(tempPath.c_str());
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        why = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // The target is looked at again just before the rename: something may have been put there meanwhile.
    std::string refusal;
    if (ok) refusal = RefusalOf(target);
    if (ok && refusal.empty() && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok || !refusal.empty()) {
        ::unlink(tempPath.c_str());
        why = "cannot write " + target + ": " +
              (refusal.empty() ? std::string(std::strerror(err ? err : EIO)) : refusal);
        return false;
    }
    // The rename is durable once the folder is on disk too.
    const int dir = ::open(Folder(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
