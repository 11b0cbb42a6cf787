#include "file/zil_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes all of size bytes unless the system refuses; answers the bytes written.
std::size_t WriteAll(int fd, const char* data, std::size_t size, int& err) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0) {
            err = EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Reads until size bytes, the end of the file or an error; answers the bytes read.
std::size_t ReadAll(int fd, char* data, std::size_t size, int& err) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// A writer replaces the file a symbolic link points to, not the link itself.
std::string ResolveTarget(const char* path) {
    struct stat st;
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(path, nullptr)) {
            std::string resolved(real);
            std::free(real);
            return resolved;
        }
    }
    return path;
}

// Creates a new, empty temporary file in target's directory (hidden, so that a file list does
// not show it); answers its descriptor, or -1 with errno set. Its name is short and of its own,
// not the target's name with something added: a target may use all of the 255 bytes a name can
// have, and a longer name could not be created.
int CreateTemp(const std::string& target, std::string& temp) {
    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    static std::atomic<unsigned> serial{0};
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, ".pbxdesk-%08x%04x.tmp", static_cast<unsigned>(seed()),
                      serial++ & 0xFFFFu);
        temp = dir + name;
        // Mode 0666 lets the umask decide, as for any new file of the user's.
        int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Opens path read only, and only when it is a regular file: a named pipe, a terminal or another
// device would block the program or read without end, and a directory is no file to read. The
// open itself must not wait (a pipe without a writer), so it is made non-blocking and without
// taking a controlling terminal; a regular file then reads as usual. Answers the descriptor, or
// -1 with err set.
int OpenRegular(const char* path, int& err) {
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat st;
    err = ::fstat(fd, &st) != 0 ? errno : 0;
    if (err == 0 && !S_ISREG(st.st_mode))
        err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (err == 0) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            err = errno;
    }
    if (err != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A write beyond the process's file-size limit must fail like a full disk; by default the
// system ends the process with SIGXFSZ instead, losing everything held in memory. Ignored
// before every writer starts, unless the program has a handler of its own.
void KeepFileSizeLimitFromEndingTheProgram() {
    struct sigaction current;
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
        current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

ZIL_FILE::ZIL_FILE(const char* path, MODE openMode) : mode(openMode) {
    if (path == nullptr || *path == '\0') {
        error = ENOENT;
        return;
    }
    if (mode == READ_ONLY) {
        fd = OpenRegular(path, error);
        return;
    }

    target = ResolveTarget(path);
    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && (errno != ENOENT || mode == READ_WRITE_EXISTING)) {
        error = errno;
        return;
    }
    // Only a regular file can be replaced; a directory or a device stays as it is.
    if (exists && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return;
    }
    // The file is replaced by renaming, which asks only the directory. A file the user may not
    // write (write-protected, another user's, append-only) must stay as it is: what a plain
    // open for writing refuses, the writer refuses too. The open changes nothing in the file.
    if (exists) {
        int probe = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            error = errno;
            return;
        }
        ::close(probe);
    }
    KeepFileSizeLimitFromEndingTheProgram();

    // An existing file keeps its content until it is overwritten, so its copy starts the work.
    int source = -1;
    if (mode == READ_WRITE_EXISTING) {
        source = OpenRegular(target.c_str(), error);
        if (source < 0)
            return;
    }

    int work = CreateTemp(target, temp);
    if (work < 0) {
        error = errno;
        temp.clear();
        if (source >= 0)
            ::close(source);
        return;
    }
    fd = work;
    // The replacement keeps the owner (where allowed) and the permissions of the file it
    // replaces.
    if (exists) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only a privileged user may give a file away; the permissions still hold.
        }
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            Fail(errno);
    }
    if (source >= 0) {
        char block[8192];
        int err = 0;
        for (;;) {
            std::size_t n = ReadAll(source, block, sizeof block, err);
            if (err != 0) {
                Fail(err);
                break;
            }
            if (n == 0)
                break;
            if (WriteAll(fd, block, n, err) != n) {
                Fail(err);
                break;
            }
        }
        ::close(source);
        if (!failed && ::lseek(fd, 0, SEEK_SET) != 0)
            Fail(errno);
    }
    if (failed) {
        Discard();
    }
}

ZIL_FILE::~ZIL_FILE() {
    if (fd < 0)
        return;
    if (!temp.empty())
        Discard();
    else
        ::close(fd);
}

void ZIL_FILE::Fail(int err) {
    failed = true;
    if (error == 0)
        error = err != 0 ? err : EIO;
}

void ZIL_FILE::Discard() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (!temp.empty())
        ::unlink(temp.c_str());
    temp.clear();
}

std::size_t ZIL_FILE::Read(void* buffer, std::size_t size, std::size_t count) {
    std::size_t total;
    if (fd < 0 || size == 0 || count == 0 || __builtin_mul_overflow(size, count, &total))
        return 0;
    int err = 0;
    std::size_t done = ReadAll(fd, static_cast<char*>(buffer), total, err);
    if (err != 0 && error == 0)
        error = err;
    return done / size;
}

std::size_t ZIL_FILE::Write(const void* buffer, std::size_t size, std::size_t count) {
    std::size_t total;
    if (fd < 0 || mode == READ_ONLY || failed || size == 0 || count == 0 ||
        __builtin_mul_overflow(size, count, &total))
        return 0;
    int err = 0;
    std::size_t done = WriteAll(fd, static_cast<const char*>(buffer), total, err);
    if (done != total)
        Fail(err);
    return done / size;
}

std::size_t ZIL_FILE::Write(const char* text) {
    if (text == nullptr)
        return 0;
    std::size_t length = std::strlen(text);
    if (length == 0)
        return 0;
    return Write(text, 1, length);
}

bool ZIL_FILE::Close() {
    if (fd < 0)
        return false;
    if (temp.empty()) {
        ::close(fd);
        fd = -1;
        return true;
    }
    if (failed) {
        Discard();
        return false;
    }
    // The data must be on the disk before the rename makes it the file.
    if (::fsync(fd) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    temp.clear();
    // Make the rename itself durable; the file is in place whether or not this succeeds.
    std::size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
