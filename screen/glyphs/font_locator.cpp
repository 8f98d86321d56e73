#include "font_locator.h"

#include <fontconfig/fontconfig.h>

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

}  // namespace

std::string findJapaneseFont() {
    if (const char* pinned = std::getenv("TWOCIRCLES_FONT"); pinned && *pinned) {
        return pinned;
    }
    if (!FcInit()) {
        return {};
    }
    std::unique_ptr<FcPattern, PatternDeleter> family(
        FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic")));
    if (auto files = filesMatching(family.get()); !files.empty()) {
        return files.front();
    }
    std::unique_ptr<FcPattern, PatternDeleter> japanese(
        FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    if (auto files = filesMatching(japanese.get()); !files.empty()) {
        return files.front();
    }
    return {};
}
