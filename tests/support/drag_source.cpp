// Another program for drag tests: a plain Qt text editor (one QPlainTextEdit in a window of its
// own) that drags its text as a move, as any Qt editor does. Started with the text (escaped: \n,
// \r, \\) and the window's place on the screen; the whole text is selected. Once the window is
// shown and active it prints "ready WINDOW X Y": its X window and a point in it inside the
// selected text, where a drag may begin. For each line on its standard input it prints its text
// (escaped) as soon as no drag is running, so the answer comes after the drag's end and what the
// source did with it.
#include <QApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
QString Unescaped(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\\') || i + 1 == text.size()) {
            out.append(text[i]);
            continue;
        }
        const QChar next = text[++i];
        out.append(next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                   : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                              : next);
    }
    return out;
}

QString Escaped(QString text) {
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    text.replace(QLatin1String("\r"), QLatin1String("\\r"));
    return text;
}

void Say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: drag_source TEXT X Y\n");
        return 2;
    }
    QPlainTextEdit edit;
    edit.setWindowTitle(QStringLiteral("drag source"));
    edit.setPlainText(Unescaped(QString::fromUtf8(argv[1])));
    edit.selectAll();
    edit.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 220, 140);
    edit.show();
    edit.activateWindow();

    // Ready once the window manager has shown it where the screen can be reached.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &edit, [&] {
        if (!edit.isActiveWindow())
            return;
        ready.stop();
        QTextCursor start(edit.document());
        const QRect first = edit.cursorRect(start);
        const QPoint grip =
            edit.viewport()->mapTo(&edit, QPoint(first.x() + 4, first.center().y()));
        Say(QStringLiteral("ready %1 %2 %3").arg(edit.winId()).arg(grip.x()).arg(grip.y()));
    });
    ready.start(20);

    // A question is answered in the main loop only: a drag runs a loop of its own.
    int asked = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &edit, [&] {
        if (QThread::currentThread()->loopLevel() > 1)
            return;
        for (; asked > 0; --asked)
            Say(Escaped(edit.toPlainText()));
        answer.stop();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &edit, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (ssize_t i = 0; i < n; ++i)
            asked += buffer[i] == '\n';
        answer.start(10);
    });
    return app.exec();
}
