// Times a program's start-up from outside, as a player sees it: from the start of
// the process to its first window being mapped, and to that window's first painted
// frame; then reads how much memory the process holds once it has settled.
//
//   startup_probe PROGRAM [ARGS...]      (DISPLAY names a private X server)
//
// Prints one line: map_ms=… frame_ms=… rss_kb=… peak_kb=…
// The window is taken as painted once it holds more than one colour: before its
// first frame an X window shows only its background.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Errors from a window that went away between two requests are not ours to report.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

bool holdsMoreThanOneColour(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < image->height && !varied; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            if (XGetPixel(image, x, y) != first) {
                varied = true;
                break;
            }
        }
    }
    XDestroyImage(image);
    return varied;
}

long statusKb(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }

    Window window = 0;
    double mapMs = -1;
    while (mapMs < 0) {
        if (msSince(start) > 60000) break;
        if (!XPending(display)) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "the program ended before showing a window\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect) {
            window = event.xmap.window;
            mapMs = msSince(start);
        }
    }
    double frameMs = -1;
    while (window && frameMs < 0 && msSince(start) < 60000) {
        if (holdsMoreThanOneColour(display, window)) frameMs = msSince(start);
        else std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Settled: whatever the first seconds allocate for good is in by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const long rssKb = statusKb(child, "VmRSS:");
    const long peakKb = statusKb(child, "VmHWM:");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (mapMs < 0 || frameMs < 0) {
        std::fprintf(stderr, "no window was shown within a minute\n");
        return 1;
    }
    std::printf("map_ms=%.1f frame_ms=%.1f rss_kb=%ld peak_kb=%ld\n", mapMs, frameMs, rssKb,
                peakKb);
    return 0;
}
