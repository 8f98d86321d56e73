// SPDX-License-Identifier: MIT
// twocircles-program-characters: the characters the program shows
// (kProgramCharacters), one code point a line in hexadecimal, as
// pyftsubset's --unicodes-file and twocircles-glyph-masks read them. The
// web page carries its font cut down to these.
//
//   twocircles-program-characters FILE

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "program_characters.h"

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: twocircles-program-characters FILE\n";
        return 2;
    }
    // Written beside and renamed, so that a failed run leaves no half list.
    const std::string path = argv[1];
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const char32_t c : kProgramCharacters) {
            file << std::hex << static_cast<unsigned long>(c) << '\n';
        }
        if (!file.flush()) {
            std::cerr << "twocircles-program-characters: cannot write " << temporary << '\n';
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "twocircles-program-characters: cannot write " << path << '\n';
        return 1;
    }
    return 0;
}
