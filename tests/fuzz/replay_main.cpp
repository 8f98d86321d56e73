// SPDX-License-Identifier: MIT
// Feeds each file named, and each file in each directory named, once to a
// fuzz target: how the tests replay the regression corpus, under the
// sanitizers when the build has them, without libFuzzer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

// Builds the whole list of inputs first and only then runs the target, so a mistyped path ends the
// program with status 1 before any input is tried. The target's return value is ignored: a bad
// input shows itself by stopping the process, while the program's own errors go through fail().
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int fail(const std::string& message) {
    std::cerr << "replay: " << message << '\n';
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("usage: replay FILE|DIRECTORY...");
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
            // Directory iteration has no specified order; sorting makes each run take a
            // directory's files in the same sequence, while the arguments keep theirs.
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        } else if (std::filesystem::is_regular_file(path, error)) {
            inputs.push_back(path);
        } else {
            return fail("no such file or directory: " + path.string());
        }
    }
    // Reached when the directories named hold no regular files; without it, replaying nothing
    // would count as success.
    if (inputs.empty()) {
        return fail("no inputs to replay");
    }
    for (const auto& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
        // A failed open sets failbit without eofbit and stops here; an empty file passes and
        // reaches the target with size 0.
        if (!file && !file.eof()) {
            return fail("cannot read " + input.string());
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::cout << "replayed " << inputs.size() << " inputs\n";
    return 0;
}
