// A directory of its own for each test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// mkdtemp replaces the trailing six X's with a unique name and creates the directory readable only
// by its owner. A failure aborts the whole test program, since no test could run without its
// directory.
struct ScratchDir {
    std::filesystem::path path;

    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pbxdesk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        // Owner permissions are restored on the directory itself first, so a test that took write
        // or search rights away does not stop remove_all. Errors are ignored because a destructor
        // must not throw.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    // Gives a string path inside the directory, e.g. dir / "a.dat".
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector: the failed stream makes the first iterator equal the
    // end one.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The names in a directory, hidden ones included.
inline std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // The "." and ".." entries never appear, and the order is unspecified.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}
