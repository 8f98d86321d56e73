// SPDX-License-Identifier: MIT
// Starts a windowed program on the X server and watches it from outside,
// the same way whatever the program is, so that twocircles and the bare
// window can be compared:
//   first frame  from just before exec to the first change of the window's
//                content (X DAMAGE) that leaves a pixel that is not black;
//   idle         over a few seconds while nobody types: the CPU time the
//                scheduler counted (schedstat, in ns, not clock ticks) as a
//                share of a core, the wake-ups (context switches), both
//                summed over the program's threads, and the frames shown;
//   key          from a key sent with XTEST to the last change of the
//                window's content of the frame it causes (the last DAMAGE
//                report before a quiet 5 ms), key after key; the keys are
//                --key-list's, in turn (by default the right arrow), and with
//                several, the median of each as key_ms_median_SYM too;
//   peak RSS     VmHWM from /proc, just before the window is asked to close
//                (WM_DELETE_WINDOW, as a window manager's close button).
// Prints one line of name=value pairs.
//   window_probe [--keys N] [--key-list SYM,SYM...] [--key-gap MS] [--settle S] [--idle S]
//                -- PROGRAM [ARGS...]

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void die(const std::string& message) {
    std::cerr << "window_probe: " << message << '\n';
    std::exit(1);
}

// Windows go away under the probe's feet (SDL's helper windows, the
// program closing): errors about them are expected.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// The program's threads, as /proc/PID/task/TID paths.
std::vector<std::string> threadsOf(pid_t pid) {
    std::vector<std::string> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.') {
                threads.push_back(tasks + "/" + entry->d_name);
            }
        }
        closedir(dir);
    }
    return threads;
}

// Time on a CPU in ns, summed over the threads: the first field of
// schedstat.
double cpuNanoseconds(pid_t pid) {
    double total = 0;
    for (const std::string& thread : threadsOf(pid)) {
        std::ifstream in(thread + "/schedstat");
        double ns = 0;
        in >> ns;
        total += ns;
    }
    return total;
}

// Voluntary and involuntary context switches, summed over the threads: a
// thread that sleeps until an event and never wakes adds none.
long wakeUps(pid_t pid) {
    long total = 0;
    for (const std::string& thread : threadsOf(pid)) {
        std::ifstream in(thread + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

long statusKb(pid_t pid, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            return std::stol(line.substr(name.size() + 1));
        }
    }
    die("no " + name + " in /proc/" + std::to_string(pid) + "/status");
}

class Probe {
public:
    explicit Probe(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            die("the X server has no DAMAGE extension");
        }
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(display_, &error, &error, &major, &minor)) {
            die("the X server has no XTEST extension");
        }
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
    }

    // Waits up to `timeout` seconds for an event of interest; returns the
    // time it came, or a negative number on timeout. Events for windows of
    // no interest are dealt with on the way.
    double waitFor(double timeout, bool wantMap) {
        const double deadline = now() + timeout;
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                const double at = now();
                if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
                    watch(event.xcreatewindow.window);
                } else if (event.type == MapNotify && wantMap && window_ == None &&
                           event.xmap.event == root_ && damages_.count(event.xmap.window)) {
                    window_ = event.xmap.window;
                    return at;
                } else if (event.type == damageEvent_ + XDamageNotify) {
                    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                    XDamageSubtract(display_, notify.damage, None, None);
                    if (!wantMap && notify.drawable == window_ && window_ != None) {
                        return at;
                    }
                }
            }
            const double left = deadline - now();
            if (left <= 0) {
                return -1;
            }
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(display_), &fds);
            timeval tv{static_cast<time_t>(left),
                       static_cast<suseconds_t>((left - static_cast<long>(left)) * 1e6)};
            select(ConnectionNumber(display_) + 1, &fds, nullptr, nullptr, &tv);
        }
    }

    // Takes the window's content changes for `seconds`; returns how many.
    int drain(double seconds) {
        int changes = 0;
        for (const double end = now() + seconds; now() < end;) {
            changes += waitFor(end - now(), false) >= 0;
        }
        return changes;
    }

    bool showsMoreThanBlack() {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window_, &attributes)) {
            return false;
        }
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image) {
            return false;
        }
        bool found = false;
        for (int y = 0; y < image->height && !found; ++y) {
            for (int x = 0; x < image->width && !found; ++x) {
                found = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
            }
        }
        XDestroyImage(image);
        return found;
    }

    void pressKey(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

    void focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    void askToClose() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window_, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    // Watches a new top-level window for changes of its content, before
    // the program can draw into it; its mapping shows on the root window.
    void watch(Window window) {
        damages_[window] = XDamageCreate(display_, window, XDamageReportNonEmpty);
        XSync(display_, False);
    }

    Display* display_;
    Window root_;
    Window window_ = None;
    int damageEvent_ = 0;
    std::map<Window, Damage> damages_;
};

double millis(double seconds) {
    return seconds * 1000.0;
}

std::string describe(int status) {
    if (WIFEXITED(status)) {
        return std::to_string(WEXITSTATUS(status));
    }
    return "signal" + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
    int keys = 0;
    std::vector<KeySym> keyList = {XK_Right};
    double keyGap = 0.04;
    double settle = 1.0;
    double idle = 5.0;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (first + 1 >= argc) {
            die("usage: window_probe [--keys N] [--key-list SYM,SYM...] [--key-gap MS] [--settle "
                "S] "
                "[--idle S] -- PROGRAM [ARGS...]");
        }
        if (option == "--key-list") {
            keyList.clear();
            std::stringstream names(argv[++first]);
            for (std::string name; std::getline(names, name, ',');) {
                const KeySym sym = XStringToKeysym(name.c_str());
                if (sym == NoSymbol) {
                    die("no key " + name);
                }
                keyList.push_back(sym);
            }
            if (keyList.empty()) {
                die("--key-list names no key");
            }
            continue;
        }
        const double value = std::atof(argv[++first]);
        if (option == "--keys") {
            keys = static_cast<int>(value);
        } else if (option == "--key-gap") {
            keyGap = value / 1000.0;
        } else if (option == "--settle") {
            settle = value;
        } else if (option == "--idle") {
            idle = value;
        } else {
            die("unknown option " + option);
        }
    }
    if (first >= argc) {
        die("no program to start");
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        die("cannot open the display");
    }
    XSetErrorHandler(ignoreErrors);
    Probe probe(display);

    const double start = now();
    const pid_t pid = fork();
    if (pid < 0) {
        die(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "window_probe: cannot start %s: %s\n", argv[first],
                     std::strerror(errno));
        _exit(127);
    }
    const auto fail = [pid](const std::string& message) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            die(message + " (it ended: " + describe(status) + ")");
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        die(message);
    };

    const double mapped = probe.waitFor(20, true);
    if (mapped < 0) {
        fail("the program mapped no window within 20 s");
    }
    if (probe.showsMoreThanBlack()) {
        fail("the window was drawn before the probe watched it; run again");
    }
    double firstFrame = -1;
    for (double frame; (frame = probe.waitFor(start + 20 - now(), false)) >= 0;) {
        if (probe.showsMoreThanBlack()) {
            firstFrame = frame;
            break;
        }
    }
    if (firstFrame < 0) {
        fail("the window showed nothing but black within 20 s");
    }

    // Idle: whatever start-up left to do has settled, nobody types.
    probe.drain(settle);
    const double cpuBefore = cpuNanoseconds(pid);
    const long wakeUpsBefore = wakeUps(pid);
    const double idleStart = now();
    const int idleFrames = probe.drain(idle);
    const double idleSeconds = now() - idleStart;
    const double idleCpu = cpuNanoseconds(pid) - cpuBefore;
    const long idleWakeUps = wakeUps(pid) - wakeUpsBefore;

    std::vector<double> latencies;
    // And for each key of the list, which may cost differently.
    std::vector<std::vector<double>> latenciesOf(keyList.size());
    int missed = 0;
    if (keys > 0) {
        probe.focus();
        for (int i = 0; i < keys; ++i) {
            const double sent = now();
            const std::size_t which = static_cast<std::size_t>(i) % keyList.size();
            probe.pressKey(keyList[which]);
            double shown = probe.waitFor(1.0, false);
            // The rest of the frame: its other rectangles come at once.
            for (double next; shown >= 0 && (next = probe.waitFor(0.005, false)) >= 0;) {
                shown = next;
            }
            if (shown < 0) {
                ++missed;
            } else {
                latencies.push_back(shown - sent);
                latenciesOf[which].push_back(shown - sent);
            }
            probe.drain(keyGap);
        }
    }
    const long hwm = statusKb(pid, "VmHWM");
    const long rss = statusKb(pid, "VmRSS");

    probe.askToClose();
    int status = 0;
    const double deadline = now() + 10;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (now() > deadline) {
            fail("the program did not end within 10 s of being asked to close");
        }
        usleep(10000);
    }
    XCloseDisplay(display);

    std::printf(
        "map_ms=%.1f first_frame_ms=%.1f idle_cpu_pct=%.4f idle_wakeups_per_s=%.2f "
        "idle_frames=%d hwm_kb=%ld rss_kb=%ld",
        millis(mapped - start), millis(firstFrame - start), 100.0 * idleCpu * 1e-9 / idleSeconds,
        static_cast<double>(idleWakeUps) / idleSeconds, idleFrames, hwm, rss);
    if (keys > 0) {
        const auto at = [](std::vector<double>& times, double share) {
            std::sort(times.begin(), times.end());
            return times.empty() ? -1.0
                                 : millis(times[static_cast<std::size_t>(
                                       share * static_cast<double>(times.size() - 1))]);
        };
        std::printf(
            " keys=%d keys_missed=%d key_ms_min=%.2f key_ms_median=%.2f key_ms_p90=%.2f "
            "key_ms_max=%.2f",
            keys, missed, at(latencies, 0), at(latencies, 0.5), at(latencies, 0.9),
            at(latencies, 1));
        if (keyList.size() > 1) {
            for (std::size_t k = 0; k < keyList.size(); ++k) {
                std::printf(" key_ms_median_%s=%.2f", XKeysymToString(keyList[k]),
                            at(latenciesOf[k], 0.5));
            }
        }
    }
    const std::string ended = describe(status);
    std::printf(" exit=%s\n", ended.c_str());
    return ended == "0" ? 0 : 1;
}
