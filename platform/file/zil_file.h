// The binary file object: one file, opened for one operation, read or written in raw blocks.
//
// A reader reads a regular file in place; anything else (a named pipe, a terminal, a device, a
// directory) does not open, and opening never waits. A writer never touches its target until
// it is committed: it writes to a temporary file beside the target, and Close() replaces the
// target with it only when every write succeeded and the data reached the disk. A writer
// deleted without Close() discards the temporary file, so a failed or abandoned save leaves the
// old file as it was. A target that exists but that a plain open for writing would refuse does
// not open. A write past the process's file-size limit fails like one on a full disk.
#pragma once

#include <cstddef>
#include <string>

class ZIL_FILE {
public:
    enum MODE {
        READ_ONLY,           // an existing file, read only
        READ_WRITE_CREATE,   // read-write; created, or emptied when it exists
        READ_WRITE_EXISTING, // read-write on an existing file, neither created nor emptied
    };

    ZIL_FILE(const char* path, MODE mode);
    ~ZIL_FILE();
    ZIL_FILE(const ZIL_FILE&) = delete;
    ZIL_FILE& operator=(const ZIL_FILE&) = delete;

    // Whether the file opened. A file that did not open fails every operation.
    bool IsOpen() const { return fd >= 0; }

    // Raw block transfer of count blocks of size bytes each, from the current position. The
    // answer is the number of whole blocks done; a partial block counts as not done.
    std::size_t Read(void* buffer, std::size_t size, std::size_t count = 1);
    std::size_t Write(const void* buffer, std::size_t size, std::size_t count = 1);

    // Writes exactly the characters of text, without a terminator or a length; answers the
    // number of characters written.
    std::size_t Write(const char* text);

    // Ends the operation. A writer is committed: the answer is true only when every write
    // succeeded and the target now holds what was written. A reader answers true. Later
    // operations fail; a second Close() answers false.
    bool Close();

    // The system error of the first operation that failed, 0 when none did.
    int Error() const { return error; }

private:
    void Fail(int err);
    void Discard();

    int fd = -1;
    MODE mode;
    bool failed = false;
    int error = 0;
    std::string target; // the file a writer replaces
    std::string temp;   // a writer's temporary file, empty for a reader
};
