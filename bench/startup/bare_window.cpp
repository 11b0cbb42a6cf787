// A bare Qt Widgets program: one main window of the size of pbxdesk's, shown and painted, then
// the program ends. The yardstick of the start-up benchmark.
#include <QApplication>
#include <QMainWindow>
#include <QWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(860, 460);
    window.show();
    // Until it is on the screen and painted.
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();
    return 0;
}
