// Usage: map_timer PROGRAM [ARGS...]
// Starts PROGRAM on the X display of $DISPLAY and prints, on one line, the
// milliseconds from the start until its first top-level window is mapped, and
// that window's width and height. Then ends PROGRAM. Exit status 1 when no
// window was mapped within 30 s.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: map_timer PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: no X display\n");
        return 2;
    }
    // Every window mapped as a child of the root (no window manager) is told here.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const int fd = ConnectionNumber(display);
    double ms = -1;
    int width = 0, height = 0;
    while (ms < 0) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // Tooltips and menus bypass the window manager; the main window does not.
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                               start)
                         .count();
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xmap.window, &attributes)) {
                    width = attributes.width;
                    height = attributes.height;
                }
                break;
            }
        }
        if (ms >= 0) break;
        const double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waited > 30) break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval timeout{1, 0};
        select(fd + 1, &readable, nullptr, nullptr, &timeout);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (ms < 0) {
        std::fprintf(stderr, "map_timer: no window was mapped\n");
        return 1;
    }
    std::printf("%.1f %d %d\n", ms, width, height);
    return 0;
}
