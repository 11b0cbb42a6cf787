// A virtual X display of a benchmark's own. Xvfb picks a free display number and writes it to a
// pipe once it accepts clients.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts Xvfb with one screen of `screen` ("1366x768x24"); sets `display` (":N") and answers its
// process id, or 0 when Xvfb could not be started.
inline pid_t StartXvfb(std::string& display, const char* screen) {
    int ready[2];
    if (::pipe(ready) != 0)
        return 0;
    const std::string fd = std::to_string(ready[1]);
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        std::freopen("/dev/null", "w", stderr);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten",
                 "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    char number[16] = {};
    std::size_t got = 0;
    while (got + 1 < sizeof number) {
        const ssize_t n = ::read(ready[0], number + got, sizeof number - 1 - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
        if (std::memchr(number, '\n', got))
            break;
    }
    ::close(ready[0]);
    if (got == 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    display = ":" + std::to_string(std::atoi(number));
    return pid;
}
