// SPDX-License-Identifier: MIT
#include "font_locator.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* s) const { FcCharSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};

// Files of the installed scalable fonts that match the pattern, sorted so
// that the choice does not depend on the order fontconfig lists them in.
std::vector<std::string> filesMatching(FcPattern* pattern) {
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FILE, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern, objects.get()));
    std::vector<std::string> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
            files.emplace_back(reinterpret_cast<const char*>(file));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What fontconfig knows, asked once; FcFini then frees all of it, so that
// nothing of fontconfig stays for the rest of the run.
std::string askFontconfig(std::u32string_view characters) {
    if (!FcInit()) {
        return {};
    }
    std::string found;
    {
        std::unique_ptr<FcCharSet, CharSetDeleter> charset(FcCharSetCreate());
        for (const char32_t c : characters) {
            FcCharSetAddChar(charset.get(), c);
        }
        for (const char* query : {"IPAGothic", ":lang=ja"}) {
            std::unique_ptr<FcPattern, PatternDeleter> pattern(
                FcNameParse(reinterpret_cast<const FcChar8*>(query)));
            FcPatternAddCharSet(pattern.get(), FC_CHARSET, charset.get());
            if (auto files = filesMatching(pattern.get()); !files.empty()) {
                found = files.front();
                break;
            }
        }
    }
    FcFini();
    return found;
}

}  // namespace

std::string fontWithoutSearch() {
    if (const char* pinned = std::getenv("TWOCIRCLES_FONT"); pinned && *pinned) {
        return pinned;
    }
    // Where the package is installed, fontconfig's 10 ms of reading its
    // configuration (and its memory) can be saved.
    if (struct stat status{}; stat(kPackagedFont, &status) == 0 && S_ISREG(status.st_mode)) {
        return kPackagedFont;
    }
    return {};
}

std::string findJapaneseFont(std::u32string_view characters) {
    std::string font = fontWithoutSearch();
    return font.empty() ? askFontconfig(characters) : font;
}
