// A real X display for tests: Xvfb with openbox managing it, and child processes started on it
// with exactly the environment given. Windows are found by title and measured from outside,
// frame included, as the window manager placed them.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

// The null-terminated array of pointers that exec takes, into `strings`.
inline std::vector<char*> ExecArray(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Starts `argv` with exactly `env`; nothing but exec runs in the child (this process has the
// simulated telephone system's thread).
inline pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env,
                   const std::string& dir = {}, int keepFd = -1) {
    std::vector<char*> args = ExecArray(argv), envp = ExecArray(env);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!dir.empty() && ::chdir(dir.c_str()) != 0)
            ::_exit(99);
        const int null = ::open("/dev/null", O_WRONLY);
        if (keepFd != 1)
            ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(98);
    }
    return pid;
}

inline void Stop(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// Exit code of `pid`, waiting at most `ms`; -1 when it had to be killed.
inline int WaitFor(pid_t pid, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (Clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

inline std::vector<std::string> Inherited() {
    std::vector<std::string> env;
    for (const char* keep : {"LSAN_OPTIONS", "UBSAN_OPTIONS", "HOME", "PATH"})
        if (const char* v = std::getenv(keep))
            env.push_back(std::string(keep) + "=" + v);
    // libxkbcommon-x11 calls strndup on key names that are not terminated, which is allowed;
    // the sanitizer's strict string checks would take it for an overflow.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
        std::string options = asan;
        for (std::size_t at; (at = options.find("strict_string_checks=1")) != std::string::npos;)
            options.replace(at, 22, "strict_string_checks=0");
        env.push_back("ASAN_OPTIONS=" + options);
    }
    return env;
}

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// An X display of its own (Xvfb) with openbox managing it.
class Desktop {
public:
    bool Start(std::string& why, int width = 1366, int height = 768) {
        if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/openbox", X_OK) != 0) {
            why = "Xvfb or openbox is not installed (scripts/setup installs both)";
            return false;
        }
        int ready[2];
        if (::pipe(ready) != 0)
            return false;
        const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
        xvfb = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", size,
                      "-nolisten", "tcp"},
                     {}, {}, ready[1]);
        ::close(ready[1]);
        std::string number;
        char c;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        ::close(ready[0]);
        if (number.empty()) {
            why = "Xvfb did not start";
            return false;
        }
        display = ":" + number;
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            why = "cannot connect to " + display;
            return false;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        std::vector<std::string> env = Inherited();
        env.push_back("DISPLAY=" + display);
        wm = Spawn({"/usr/bin/openbox"}, env);
        // Managing once it announces itself on the root window.
        const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
        for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
            if (!Property(root, check, XCB_ATOM_WINDOW).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        why = "openbox did not start";
        return false;
    }

    ~Desktop() {
        if (connection)
            xcb_disconnect(connection);
        Stop(wm);
        Stop(xvfb);
    }

    xcb_atom_t Atom(const char* name) {
        auto cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    std::vector<std::uint8_t> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 4096);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
        std::vector<std::uint8_t> value;
        if (reply) {
            auto* data = static_cast<std::uint8_t*>(xcb_get_property_value(reply));
            value.assign(data, data + xcb_get_property_value_length(reply));
        }
        std::free(reply);
        return value;
    }

    // The managed window with this title, if there is one.
    std::optional<xcb_window_t> Client(const std::string& title) {
        std::vector<std::uint8_t> list = Property(root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        const xcb_atom_t name = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");
        for (std::size_t i = 0; i + 4 <= list.size(); i += 4) {
            xcb_window_t w;
            std::memcpy(&w, list.data() + i, 4);
            std::vector<std::uint8_t> text = Property(w, name, utf8);
            if (std::string(text.begin(), text.end()) == title)
                return w;
        }
        return std::nullopt;
    }

    // The frame the window manager put around `client`: its ancestor just below the root.
    std::optional<Rect> Frame(xcb_window_t client) {
        xcb_window_t w = client;
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(connection, xcb_query_tree(connection, w), nullptr);
            if (!tree)
                return std::nullopt;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root || parent == XCB_WINDOW_NONE)
                break;
            w = parent;
        }
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, w), nullptr);
        if (!g)
            return std::nullopt;
        // The border counts: it is drawn on the screen as well.
        Rect r{g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
        std::free(g);
        return r;
    }

    // The window with this title and its frame once it stays put (the window manager may move
    // a window after mapping it); no window within a minute: nothing.
    std::optional<xcb_window_t> Settled(const std::string& title, std::optional<Rect>& frame) {
        std::optional<xcb_window_t> client;
        std::optional<Rect> last;
        frame.reset();
        int steady = 0;
        for (auto end = Clock::now() + std::chrono::seconds(60);
             Clock::now() < end && steady < 10;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!client)
                client = Client(title);
            if (!client)
                continue;
            frame = Frame(*client);
            steady = frame && last && *frame == *last ? steady + 1 : 0;
            last = frame;
        }
        return client;
    }

    // Asks the window to close as its frame's close box would.
    void Close(xcb_window_t client) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = client;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, client, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection);
    }

    std::string display;

private:
    pid_t xvfb = 0, wm = 0;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
};
