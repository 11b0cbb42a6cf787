// The entry point: the GUI layer builds the application and calls UI_APPLICATION::Main.
#include "conf.h"

int main(int argc, char** argv) {
    return UI_APPLICATION::Run(argc, argv);
}
