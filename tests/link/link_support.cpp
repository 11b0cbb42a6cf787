#include "link_support.h"

void LinkTestEnvironment() {
    // One application object and the program's GUI data file for the whole test program;
    // reachable to the end, never torn down under the sanitizers' feet.
    static UI_APPLICATION* application = nullptr;
    static ZIL_STORAGE_READ_ONLY* storage = nullptr;
    if (application != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "link_tests";
    static char* argv[] = {name, nullptr};
    application = new UI_APPLICATION(argc, argv);
    storage = new ZIL_STORAGE_READ_ONLY("p_conf.dat");
    if (storage->storageError) {
        std::fprintf(stderr, "p_conf.dat not found\n");
        std::abort();
    }
    UI_WINDOW_OBJECT::defaultStorage = storage;
}
