// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What DISPLAY says, for the message when no display could be opened:
// that it is not set, or which X server it names and why that one could
// not be reached (a host that cannot be found, or no server answering).
std::string describeDisplayVariable();
