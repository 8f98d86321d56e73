// SPDX-License-Identifier: MIT
// Saving the desktop window's picture: the folder, the name, the file.

#include "picture_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "png_file.h"

namespace {

namespace fs = std::filesystem;

// Exercises the path a saved picture takes on a real file system: choosing the folder, naming the
// file by local time, writing the PNG and reading the figure code back. The fixture gives each
// test that uses it a temporary home with two subfolders, which the folder cases resolve against
// and the failure test counts, and removes it afterwards. Saves use a fixed time, so names are
// predictable and two saves into one folder are bound to collide.
class PictureFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the name must be a writable array.
        char name[] = "/tmp/twocircles-pictures-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        home_ = name;
        fs::create_directory(home_ / "Bilder");
        fs::create_directory(home_ / "elsewhere");
    }
    void TearDown() override { fs::remove_all(home_); }

    fs::path home_;
};

TEST_F(PictureFile, TheFolderIsTheUsersPicturesElseHome) {
    const std::string home = home_.string();
    const std::string elsewhere = (home_ / "elsewhere").string();
    // A usable entry in the file wins, then the environment, then home. $HOME/Pictures is never
    // created, so that entry falls through to home.
    struct Case {
        const char* what;
        std::string userDirs;
        const char* environment;
        std::string folder;
    } cases[] = {
        {"under $HOME", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         nullptr, home + "/Bilder"},
        {"absolute, spaces around", "  XDG_PICTURES_DIR=\"" + elsewhere + "\"  \n", nullptr,
         elsewhere},
        {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", nullptr, home},
        {"not a folder", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", nullptr, home},
        {"relative, which is not a value", "XDG_PICTURES_DIR=\"Bilder\"\n", nullptr, home},
        {"from the environment", "", elsewhere.c_str(), elsewhere},
        {"the file before the environment", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         elsewhere.c_str(), home + "/Bilder"},
        {"nothing", "", nullptr, home},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(picturesFolder(c.userDirs, c.environment, home), c.folder) << c.what;
    }
}

TEST(PictureName, IsTheLocalTime) {
    const char* before = std::getenv("TZ");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    // A POSIX zone gives the hours to add to reach UTC, so JST-9 is nine hours ahead and 05:10
    // becomes 14:10.
    setenv("TZ", "JST-9", 1);
    tzset();
    EXPECT_EQ(pictureName(1798175400), "twocircles-20261225-141000.png");  // 05:10 UTC
    if (before) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// The width and height a PNG file's header gives, 0 x 0 when it is none.
std::pair<int, int> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // A missing file or one shorter than 24 bytes leaves the stream failed, so it counts as no
    // PNG.
    if (!in || std::string(reinterpret_cast<char*>(head) + 1, 3) != "PNG") {
        return {0, 0};
    }
    // PNG numbers are big-endian. The 8-byte signature and the header chunk's length and type come
    // first, which puts the width at 16 and the height at 20; bytes 0, 0, 3, 192 give 3 * 256 +
    // 192 = 960.
    const auto word = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return {word(16), word(20)};
}

TEST_F(PictureFile, SavesAtTheCanvasesScaleAndNeverOverAnEarlierOne) {
    const Canvas canvas(1.5);
    const std::time_t now = 1798175400;
    const SavedPicture first = savePicture(canvas, "1R5", home_.string(), now);
    // The same time and folder force a name clash, and the trailing slash must not show up as a
    // double one in the path.
    const SavedPicture second = savePicture(canvas, "1R5", home_.string() + "/", now);
    ASSERT_TRUE(first.ok) << first.message;
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_EQ(fs::path(first.path).parent_path(), home_);
    EXPECT_EQ(fs::path(first.path).filename().string(), pictureName(now));
    EXPECT_EQ(second.path,
              (home_ / pictureName(now)).string().replace(first.path.size() - 4, 4, "-2.png"));
    EXPECT_EQ(first.message, "保存しました: " + first.path);
    // A canvas is 640 x 430 units, so scale 1.5 gives 960 x 645 pixels.
    EXPECT_EQ(pngSize(first.path), std::make_pair(960, 645));
    EXPECT_EQ(pngSize(second.path), std::make_pair(960, 645));
}

TEST_F(PictureFile, AFolderItCannotWriteInIsSaidAndLeavesNothing) {
    const Canvas canvas(1);
    const fs::path missing = home_ / "gone";
    const SavedPicture saved = savePicture(canvas, "1", missing.string(), 1798175400);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message.rfind("保存できませんでした: cannot write ", 0), 0u) << saved.message;
    EXPECT_NE(saved.message.find("No such file or directory"), std::string::npos) << saved.message;
    // The two entries are the subfolders from SetUp: neither the missing folder nor a partial file
    // was created.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_), fs::directory_iterator()), 2);
}

// The figure's code goes into the picture and comes out as it went in; a
// file that cannot give one says why in one line, and gives no code.
TEST_F(PictureFile, ThePictureCarriesTheFigureCode) {
    const Canvas canvas(1);
    const SavedPicture saved = savePicture(canvas, "1R12DA", home_.string(), 1798175400);
    ASSERT_TRUE(saved.ok) << saved.message;
    const FigureOfPicture read = readFigureOfPicture(saved.path);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.code, "1R12DA");

    std::ifstream in(saved.path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto write = [&](const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on file
        // before the path is handed out.
        std::ofstream(home_ / name, std::ios::binary) << content;
        return (home_ / name).string();
    };
    fs::create_directory(home_ / "codeless");
    const std::string noCode =
        savePicture(canvas, "", (home_ / "codeless").string(), 1798175400).path;
    struct Case {
        std::string path, error;
    };
    // A PNG ends with a 12-byte end chunk, preceded by the 4-byte checksum of the chunk before.
    // The byte 20 from the end therefore lies in what that checksum covers, and changing it makes
    // the two disagree.
    const Case cases[] = {
        {(home_ / "missing.png").string(),
         "cannot read '" + (home_ / "missing.png").string() + "': No such file or directory"},
        {write("text.png", "just some words\n"), " is not a PNG picture"},
        {write("empty.png", ""), " is not a PNG picture"},
        {write("cut.png", bytes.substr(0, bytes.size() / 2)), " is a broken PNG picture"},
        {write("flipped.png", std::string(bytes).replace(bytes.size() - 20, 1, "x")),
         " is a broken PNG picture"},
        {noCode, " carries no figure code: it was not saved by twocircles"},
    };
    for (const Case& c : cases) {
        const FigureOfPicture bad = readFigureOfPicture(c.path);
        EXPECT_EQ(bad.code, "") << c.path;
        EXPECT_NE(bad.error.find(c.error), std::string::npos) << c.path << ": " << bad.error;
        EXPECT_EQ(bad.error.find('\n'), std::string::npos) << bad.error;
    }
}

}  // namespace
