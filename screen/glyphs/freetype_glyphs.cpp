// SPDX-License-Identifier: MIT
#include "freetype_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "utf8.h"

// FreeType reads the font through a stream of its own, with pread on the
// open file: only the tables and outlines it uses are read, into its own
// small buffers, where mapping the whole file (IPAGothic's is 6 MB) would
// bring in every page it touches and slurping it would copy it all.
struct FreeTypeGlyphs::Library {
    ~Library() {
        if (face) {
            FT_Done_Face(face);
        }
        if (library) {
            FT_Done_Library(library);
        }
    }
    std::unique_ptr<FontFile> file;  // none for a font held in memory
    FT_StreamRec stream{};
    // FreeType's memory, which notes a request it could not meet: opening a
    // face, FreeType passes over some (a character map it could not read
    // leaves the face without one, and every character would seem missing).
    FT_MemoryRec_ memory{};
    bool refused = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace {

// FreeType's read call; a count of 0 asks only whether the offset can be
// reached (0 for yes).
unsigned long readFont(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                       unsigned long count) {
    if (count == 0) {
        return offset > stream->size ? 1 : 0;
    }
    unsigned long done = 0;
    while (done < count) {
        const ssize_t n = pread(static_cast<int>(stream->descriptor.value), buffer + done,
                                count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<unsigned long>(n);
    }
    return done;
}

// FreeType's lack of memory is reported as every other one is, not as a
// font that cannot be read.
FT_Error outOfMemory(FT_Error error) {
    if (error == FT_Err_Out_Of_Memory) {
        throw std::bad_alloc();
    }
    return error;
}

// FreeType's allocation calls; `user` is the flag a refusal sets.
void* allocate(FT_Memory memory, long size) {
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (!block) {
        *static_cast<bool*>(memory->user) = true;
    }
    return block;
}

void release(FT_Memory, void* block) {
    std::free(block);
}

void* reallocate(FT_Memory memory, long, long size, void* block) {
    void* moved = std::realloc(block, static_cast<std::size_t>(size));
    if (!moved) {
        *static_cast<bool*>(memory->user) = true;
    }
    return moved;
}

// The descriptor belongs to FontFile.
void keepFont(FT_Stream) {}

std::string missingGlyphMessage(const std::string& name, char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return "the font file " + name + " has no glyph for " + quotedForMessage(encodeUtf8(c)) + " (" +
           code + "); install IPAGothic with: sudo apt-get install " + kFontPackage;
}

// The baseline sits at the typographic ascender, which keeps the glyphs of
// Japanese fonts inside their square cell.
int baselineOf(FT_Face face, int cellHeight) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double ascender = os2 && os2->sTypoAscender > 0 ? os2->sTypoAscender : face->ascender;
    return static_cast<int>(std::lround(ascender / face->units_per_EM * cellHeight));
}

}  // namespace

FreeTypeGlyphs::FreeTypeGlyphs(const std::string& fontFile, double scale,
                               std::u32string_view required)
    : freetype_(std::make_unique<Library>()), name_(quotedForMessage(fontFile)) {
    freetype_->file = std::make_unique<FontFile>(fontFile);
    FT_StreamRec& stream = freetype_->stream;
    stream.size = freetype_->file->size();
    stream.descriptor.value = freetype_->file->descriptor();
    stream.read = readFont;
    stream.close = keepFont;
    FT_Open_Args open{};
    open.flags = FT_OPEN_STREAM;
    open.stream = &stream;
    openFace(&open, scale, required);
}

FreeTypeGlyphs::FreeTypeGlyphs(const std::uint8_t* font, std::size_t size, double scale,
                               std::u32string_view required)
    : freetype_(std::make_unique<Library>()), name_("built into the program") {
    FT_Open_Args open{};
    open.flags = FT_OPEN_MEMORY;
    open.memory_base = font;
    open.memory_size = static_cast<FT_Long>(size);
    openFace(&open, scale, required);
}

void FreeTypeGlyphs::openFace(const void* openArgs, double scale, std::u32string_view required) {
    // As FT_Init_FreeType, on a memory of our own.
    Library& ft = *freetype_;
    ft.memory = {&ft.refused, allocate, release, reallocate};
    if (outOfMemory(FT_New_Library(&ft.memory, &ft.library)) != 0) {
        throw FontError("FreeType could not be initialised");
    }
    FT_Add_Default_Modules(ft.library);
    FT_Set_Default_Properties(ft.library);
    const FT_Error opened =
        FT_Open_Face(ft.library, static_cast<const FT_Open_Args*>(openArgs), 0, &ft.face);
    if (ft.refused) {
        throw std::bad_alloc();  // whatever FreeType made of it
    }
    if (outOfMemory(opened) != 0 || !FT_IS_SCALABLE(ft.face)) {
        throw FontError("cannot read the font file " + name_);
    }
    // Name a missing character that shows, where there is one.
    std::optional<char32_t> missing;
    for (const char32_t c : required) {
        if (FT_Get_Char_Index(freetype_->face, c) == 0 &&
            (!missing || *missing == U' ' || *missing == U'　')) {
            missing = c;
        }
    }
    if (missing) {
        throw FontError(missingGlyphMessage(name_, *missing));
    }
    setScale(scale);
}

void FreeTypeGlyphs::setScale(double scale) {
    const int cellHeight = glyphCellHeight(scale);
    if (outOfMemory(FT_Set_Pixel_Sizes(freetype_->face, 0, static_cast<FT_UInt>(cellHeight))) !=
        0) {
        throw FontError("the font file " + name_ + " cannot be sized to " +
                        std::to_string(cellHeight) + " pixels");
    }
    scale_ = scale;
    cellHeight_ = cellHeight;
    baseline_ = baselineOf(freetype_->face, cellHeight_);
    cache_[0].clear();
    cache_[1].clear();
}

FreeTypeGlyphs::~FreeTypeGlyphs() = default;

const GlyphMask& FreeTypeGlyphs::glyph(char32_t character, int columns) {
    auto& cache = cache_[columns >= 2 ? 1 : 0];
    auto found = cache.find(character);
    if (found == cache.end()) {
        found = cache.emplace(character, render(character, columns >= 2 ? 2 : 1)).first;
    }
    return found->second;
}

GlyphMask FreeTypeGlyphs::render(char32_t character, int columns) const {
    GlyphMask mask;
    mask.width = glyphCellWidth(scale_, columns);
    mask.height = cellHeight_;
    mask.ink.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);

    FT_Face face = freetype_->face;
    if (outOfMemory(FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) != 0) {
        return mask;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return mask;
    }
    // Crop to the cell: a glyph never reaches into its neighbours.
    const int left = face->glyph->bitmap_left;
    const int top = baseline_ - face->glyph->bitmap_top;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        const int y = top + row;
        if (y < 0 || y >= mask.height) {
            continue;
        }
        const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (int column = 0; column < static_cast<int>(bitmap.width); ++column) {
            const int x = left + column;
            if (x < 0 || x >= mask.width) {
                continue;
            }
            if (bits[column / 8] & (0x80 >> (column % 8))) {
                mask.ink[static_cast<std::size_t>(y) * mask.width + x] = 1;
            }
        }
    }
    return mask;
}
