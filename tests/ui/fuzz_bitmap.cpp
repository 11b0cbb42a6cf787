// Fuzz entry point: a Windows bitmap file standing where the start-up picture is looked for (the
// picture's name with ".bmp" in the current directory), read as a picture region does.
#include "ui/ui_win.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string directory; // of this process's own; empty again when the process ends

// The file the region reads, in a directory of this process's own.
std::string PictureName() {
    static const std::string name = [] {
        directory = std::filesystem::temp_directory_path() / "pbxdesk-bitmap-XXXXXX";
        if (!::mkdtemp(directory.data()))
            std::abort();
        std::atexit([] { ::rmdir(directory.c_str()); }); // each input's file is gone already
        return directory + "/fuzzpic";
    }();
    return name;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static int argc = 1;
    static char name[] = "bitmap_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)application;
    const std::string picture = PictureName();
    std::FILE* file = std::fopen((picture + ".bmp").c_str(), "wb");
    if (!file)
        std::abort();
    if (size)
        std::fwrite(bytes, 1, size, file);
    std::fclose(file);
    UIW_IMAGE image(0, 0, 64, 48, picture.c_str());
    (void)image.HasPicture();
    std::remove((picture + ".bmp").c_str());
    return 0;
}
