// Another program on the test's X display, and the pointer moved and pressed as a user moves
// and presses it (the X server's test extension), so that a drag between programs runs for real.
#pragma once

#include "desktop.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A child process on the display of DISPLAY, talked to line by line.
class OtherProgram {
public:
    explicit OtherProgram(std::vector<std::string> argv) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        std::vector<std::string> env = Inherited();
        if (const char* display = std::getenv("DISPLAY"))
            env.push_back(std::string("DISPLAY=") + display);
        env.push_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> args = ExecArray(argv), envp = ExecArray(env);
        pid = ::fork();
        if (pid == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(98);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }
    ~OtherProgram() {
        if (toChild >= 0)
            ::close(toChild); // its input ends: it quits
        if (fromChild >= 0)
            ::close(fromChild);
        if (pid > 0 && WaitFor(pid, 5000) < 0)
            Stop(pid);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void Send(const std::string& line) const {
        const std::string framed = line + "\n";
        [[maybe_unused]] ssize_t n = ::write(toChild, framed.data(), framed.size());
    }
    // Its next line; empty when it has ended or said nothing for ten seconds.
    std::string Line() {
        std::string line;
        char c;
        pollfd ready{fromChild, POLLIN, 0};
        while (::poll(&ready, 1, 10000) == 1 && ::read(fromChild, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line.push_back(c);
        }
        return line;
    }

private:
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
};

// The pointer of the display of DISPLAY, driven through the X server as a device would drive it.
class Pointer {
public:
    Pointer() : connection(xcb_connect(std::getenv("DISPLAY"), nullptr)) {
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~Pointer() { xcb_disconnect(connection); }
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // Where the point (x, y) of an X window lies on the screen, as the server has placed it.
    std::pair<int, int> OnScreen(xcb_window_t window, int x, int y) {
        auto cookie = xcb_translate_coordinates(
            connection, window, root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        xcb_translate_coordinates_reply_t* reply =
            xcb_translate_coordinates_reply(connection, cookie, nullptr);
        std::pair<int, int> at{reply ? reply->dst_x : 0, reply ? reply->dst_y : 0};
        std::free(reply);
        return at;
    }
    // Whether the window manager has put a frame around the window (and so placed it).
    bool Framed(xcb_window_t window) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        const bool framed = tree && tree->parent != root;
        std::free(tree);
        return framed;
    }
    void MoveTo(int x, int y) { Fake(XCB_MOTION_NOTIFY, 0, x, y); }
    void Press() { Fake(XCB_BUTTON_PRESS, 1, 0, 0); }
    void Release() { Fake(XCB_BUTTON_RELEASE, 1, 0, 0); }

private:
    void Fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? root : xcb_window_t{XCB_WINDOW_NONE},
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        // Done by the server before the test goes on.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    xcb_connection_t* connection;
    xcb_window_t root = XCB_WINDOW_NONE;
};
