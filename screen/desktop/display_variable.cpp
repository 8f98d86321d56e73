// SPDX-License-Identifier: MIT
#include "display_variable.h"

#include <netdb.h>

#include <cstdlib>
#include <string_view>

#include "utf8.h"

// Works out why a display could not be opened by ruling out causes in turn: DISPLAY unset, empty,
// or naming a host that does not resolve. What remains is reported as a server that does not
// answer.
std::string describeDisplayVariable() {
    const char* value = std::getenv("DISPLAY");
    if (!value) {
        return "DISPLAY is not set";
    }
    const std::string_view display = value;
    if (display.empty()) {
        return "DISPLAY is empty";
    }
    // [host]:number[.screen]; no host, or "unix", is this machine's socket.
    const auto colon = display.rfind(':');
    // Splitting at the last colon turns "localhost:10.0" into "localhost"; without a colon the
    // host is empty and no lookup is made.
    const std::string host(display.substr(0, colon == std::string_view::npos ? 0 : colon));
    if (!host.empty() && host != "unix" && host.find('/') == std::string::npos) {
        addrinfo* found = nullptr;
        if (getaddrinfo(host.c_str(), nullptr, nullptr, &found) != 0) {
            return "DISPLAY is " + quotedForMessage(display) + ", but the host " +
                   quotedForMessage(host) + " cannot be found";
        }
        freeaddrinfo(found);
    }
    return "no X server answers at DISPLAY " + quotedForMessage(display);
}
