// SPDX-License-Identifier: MIT
#include "error_box.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Set before the handlers go in; the handlers only read them.
pid_t gProgram = 0;
char gChildrenFile[64];  // the children of the thread that shows the box

// SDL draws the box in a child process and waits for it; the handler runs
// in both. The child just goes; the program first ends the child, whose
// pids it reads from /proc with nothing but open, read and kill.
extern "C" void endWithTheBox(int) {
    if (getpid() == gProgram) {
        const int file = open(gChildrenFile, O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
            char text[256];
            const ssize_t n = read(file, text, sizeof text);
            pid_t child = 0;
            for (ssize_t i = 0; i < n; ++i) {
                if (text[i] >= '0' && text[i] <= '9') {
                    child = child * 10 + (text[i] - '0');
                } else if (child > 0) {
                    kill(child, SIGTERM);
                    child = 0;
                }
            }
            close(file);
        }
    }
    _exit(0);
}

}  // namespace

void showErrorBox(const char* title, const std::string& message, SDL_Window* parent) {
    gProgram = getpid();
    std::snprintf(gChildrenFile, sizeof gChildrenFile, "/proc/self/task/%ld/children",
                  static_cast<long>(syscall(SYS_gettid)));
    struct sigaction action {};
    action.sa_handler = endWithTheBox;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, message.c_str(), parent);
}
