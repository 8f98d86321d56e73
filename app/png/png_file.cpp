// SPDX-License-Identifier: MIT
#include "png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "palette.h"
#include "utf8.h"

namespace {

// The temporary file's name where a signal handler can reach it: written
// before the handlers go in, read by them with nothing but unlink.
char gTemporary[8192];
volatile std::sig_atomic_t gArmed = 0;

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};

extern "C" void removeTemporaryAndDie(int signal) {
    if (gArmed) {
        unlink(gTemporary);
        gArmed = 0;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void arm(const std::string& temporary) {
    std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
    gArmed = 1;
    for (const int signal : kCleanedSignals) {
        struct sigaction action {};
        // A signal the caller ignores (nohup, a shell's trap '') stays ignored.
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
            action.sa_handler = removeTemporaryAndDie;
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;
            sigaction(signal, &action, nullptr);
        }
    }
}

// Blocks the signals whose handlers remove a named temporary, so that none
// comes between making the name and the handlers knowing it; returns the
// mask to restore.
sigset_t blockCleanedSignals() {
    sigset_t cleaned, before;
    sigemptyset(&cleaned);
    for (const int signal : kCleanedSignals) {
        sigaddset(&cleaned, signal);
    }
    sigprocmask(SIG_BLOCK, &cleaned, &before);
    return before;
}

// The name of an open descriptor under /proc, through which a file with no
// name can be given one.
std::string fdPath(int descriptor) {
    return "/proc/self/fd/" + std::to_string(descriptor);
}

// The folder of `path`, with its slash, where the temporary goes so that
// the rename stays on one file system.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where libpng writes: straight to the descriptor, keeping the reason of
// a failure for the one message.
struct Output {
    int descriptor;
    int error = 0;
};

extern "C" void writeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Output*>(png_get_io_ptr(png));
    while (length > 0) {
        const ssize_t n = write(out->descriptor, data, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            out->error = n < 0 ? errno : ENOSPC;
            png_error(png, "write");
        }
        data += n;
        length -= static_cast<png_size_t>(n);
    }
}

extern "C" void flushNothing(png_structp) {}

// libpng's own messages would make a second line: errors jump back to
// writePng, which reports them once; warnings say nothing the user needs.
extern "C" void jumpBack(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
extern "C" void ignoreWarning(png_structp, png_const_charp) {}

// Returns 0, or the errno of the failure (ENOMEM when libpng ran out).
int writePng(int descriptor, const Canvas& canvas, const std::string& figureCode) {
    Output out{descriptor};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    if (!png) {
        return ENOMEM;
    }
    png_infop info = png_create_info_struct(png);
    // One row of RGB at a time: the picture is never held a second time.
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.width()) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return out.error ? out.error : ENOMEM;
    }
    png_set_write_fn(png, &out, writeBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                 static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Nothing here may own memory: libpng's errors jump back past this
    // frame's destructors. (libpng only reads the chunk's strings.)
    char keyword[sizeof "twocircles figure"] = "twocircles figure";
    static_assert(std::string_view(kFigureKeyword) == "twocircles figure");
    png_text chunk{};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = keyword;
    chunk.text = const_cast<char*>(figureCode.c_str());
    chunk.text_length = figureCode.size();
    if (!figureCode.empty()) {
        png_set_text(png, info, &chunk, 1);
    }
    png_write_info(png, info);
    const std::uint8_t* back = canvas.graphics().pixels().data();
    const std::uint8_t* front = canvas.text().pixels().data();
    const int width = canvas.width();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t shown = front[x] == Canvas::kTransparent ? back[x] : front[x];
            const Rgb c = kPalette[shown & 0x0F];
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
        png_write_row(png, row.data());
        back += width;
        front += width;
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

PendingPng::PendingPng(std::string path) : path_(std::move(path)) {
    // Replacing a device node or a FIFO by a picture would be wrong (and,
    // as root, /dev/null would be gone): only a regular file, or a link to
    // one, or a name not taken yet.
    struct stat status {};
    if (lstat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        struct stat target {};
        const bool link = S_ISLNK(status.st_mode);
        if (!link || (stat(path_.c_str(), &target) == 0 && !S_ISREG(target.st_mode))) {
            error_ = "cannot write " + quotedForMessage(path_) + ": it is " +
                     (S_ISDIR(link ? target.st_mode : status.st_mode) ? "a folder"
                                                                      : "not a regular file");
            return;
        }
    }
    // A short name, so that any name the folder takes can have its
    // temporary beside it.
    temporary_ = folderOf(path_) + ".twocircles-XXXXXX";
    if (temporary_.size() >= sizeof gTemporary) {
        error_ = "cannot write " + quotedForMessage(path_) + ": " + std::strerror(ENAMETOOLONG);
        return;
    }
    // A file with no name in the target's folder, named only once it is
    // whole: a run that ends in any way, SIGKILL included, leaves nothing.
    // The mode follows the umask, as open makes it.
    const std::string folder = folderOf(path_);
    descriptor_ =
        open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) {
        // It is named through /proc; without /proc it takes the named way.
        if (access(fdPath(descriptor_).c_str(), F_OK) == 0) {
            unnamed_ = true;
            return;
        }
        close(descriptor_);
        descriptor_ = -1;
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error_ = "cannot write " + quotedForMessage(path_) + ": " + std::strerror(errno);
        return;
    }
    // Where the file system has no unnamed files: a named temporary, which
    // the handlers of the signals that can be caught remove.
    sigset_t before = blockCleanedSignals();
    descriptor_ = mkostemp(temporary_.data(), O_CLOEXEC);
    const int error = errno;
    if (descriptor_ >= 0) {
        arm(temporary_);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (descriptor_ < 0) {
        error_ = "cannot write " + quotedForMessage(path_) + ": " + std::strerror(error);
        return;
    }
    // mkstemp makes the file private; a picture is for everyone to read.
    // Set on the descriptor, so that no other file can take the mode.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(descriptor_, 0666 & ~mask) != 0) {
        fail(errno);
    }
}

bool PendingPng::wouldReplace(const struct stat& other) const {
    struct stat target {};
    return stat(path_.c_str(), &target) == 0 && target.st_dev == other.st_dev &&
           target.st_ino == other.st_ino;
}

PendingPng::~PendingPng() {
    discard();
}

void PendingPng::discard() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    if (gArmed) {
        unlink(temporary_.c_str());
        gArmed = 0;
    }
}

void PendingPng::fail(int error) {
    error_ = "cannot write " + quotedForMessage(path_) + ": " + std::strerror(error);
    discard();
}

bool PendingPng::commit(const Canvas& canvas, const std::string& figureCode) {
    if (descriptor_ < 0) {
        return false;
    }
    if (const int error = writePng(descriptor_, canvas, figureCode)) {
        if (error == ENOMEM) {
            // libpng or zlib ran out: reported as every lack of memory is.
            discard();
            throw std::bad_alloc();
        }
        fail(error);
        return false;
    }
    if (unnamed_ && !nameUnnamed()) {
        return false;
    }
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0) {
        fail(errno);
        return false;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    gArmed = 0;
    return true;
}

bool PendingPng::nameUnnamed() {
    // A link under a temporary name, then renamed over the target (a link
    // cannot replace a name that exists). From the link to the rename the
    // handlers know the name.
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    const std::string source = fdPath(descriptor_);
    const std::size_t suffix = temporary_.size() - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = suffix; i < temporary_.size(); ++i) {
            temporary_[i] = kLetters[random() % (sizeof kLetters - 1)];
        }
        sigset_t before = blockCleanedSignals();
        const int linked =
            linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary_.c_str(), AT_SYMLINK_FOLLOW);
        const int error = errno;
        if (linked == 0) {
            arm(temporary_);
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (linked == 0) {
            return true;
        }
        if (error != EEXIST) {
            fail(error);
            return false;
        }
    }
    fail(EEXIST);
    return false;
}

namespace {

// The figure's text among a PNG's text chunks so far; false when none.
bool figureText(png_structp png, png_infop info, std::string& code) {
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(texts[i].key, kFigureKeyword) == 0) {
            code.assign(texts[i].text, texts[i].text_length);
            return true;
        }
    }
    return false;
}

struct ClosedFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

FigureOfPicture readFigureOfPicture(const std::string& path) {
    FigureOfPicture out;
    const std::string name = quotedForMessage(path);
    const std::unique_ptr<std::FILE, ClosedFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        out.error = "cannot read " + name + ": " + std::strerror(errno);
        return out;
    }
    unsigned char signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        out.error = name + " is not a PNG picture";
        return out;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    // libpng's errors jump back past this frame's code: what they may leave
    // to free is held where the jump cannot lose it.
    png_bytep volatile row = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_read_struct(&png, &info, nullptr);
        out.code.clear();
        out.error = name + " is a broken PNG picture";
        return out;
    }
    png_init_io(png, file.get());
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    // The pixels are read too, a row at a time: a picture cut short is
    // broken, whatever its text says.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, row, nullptr);
        }
    }
    png_read_end(png, info);
    png_free(png, row);
    row = nullptr;
    if (!figureText(png, info, out.code)) {
        out.error = name + " carries no figure code: it was not saved by twocircles";
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}
