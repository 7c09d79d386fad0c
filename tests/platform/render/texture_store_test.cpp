// Procedural textures are drawn once and read back from disk after; whatever is found in a cache
// file's place, the texture is drawn anew and nothing outside the cache is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/texture.h"
#include "platform/render/texture_store.h"

using namespace bz;

namespace {

constexpr int kSize = 64;   // small: the test is about the cache, not the pictures

// Each test gets its own cache folder path and one file beside that folder. The process id in both
// names keeps test processes running at the same time apart. The folder is named but not created
// here, so finding it later shows that the store wrote something.
class TextureCacheFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("belzora-textures-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left. A leftover texture file could
    // be read back, and the count of drawn textures would then be 0 instead of 1.
    std::filesystem::remove_all(dir_);
    TextureStore::setCacheDirectory(dir_.string());
    // The counters are static and outlive a test, so the exact counts checked below need a fresh
    // start.
    TextureStore::resetStats();
    outside_ = (std::filesystem::temp_directory_path() / ("belzora-tex-outside-" + std::to_string(::getpid()))).string();
    std::ofstream(outside_) << "keep";
  }
  void TearDown() override {
    TextureStore::setCacheDirectory("");
    // With an error code these calls report instead of throwing, so a path that cannot be removed
    // does not break the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::remove(outside_, ec);
  }
  // Reads one word. If the file was removed or emptied the result is empty, so comparing it with
  // "keep" catches a deletion as well as a change.
  std::string outsideText() const {
    std::ifstream in(outside_);
    std::string t;
    in >> t;
    return t;
  }
  std::filesystem::path dir_;
  std::string outside_;
};

}  // namespace

TEST_F(TextureCacheFiles, DrawnOnceThenReadBackAlike) {
  ImageData drawn, first, second;
  // Drawn without the store, as the reference for both later pictures. It does not touch the
  // counters: made is still 1 after the first produce.
  ASSERT_TRUE(generateTexture("wallpaper#2", drawn, kSize));
  ASSERT_TRUE(TextureStore::produce("wallpaper#2", kSize, first));
  EXPECT_EQ(TextureStore::stats().made, 1);
  EXPECT_EQ(TextureStore::stats().written, 1);
  const std::string file = TextureStore::cacheFile("wallpaper#2", kSize);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  EXPECT_EQ(std::filesystem::path(file).parent_path(), dir_);   // the '#' never reaches a path
  ASSERT_TRUE(TextureStore::produce("wallpaper#2", kSize, second));
  EXPECT_EQ(TextureStore::stats().made, 1) << "read back, not drawn again";
  EXPECT_EQ(TextureStore::stats().fromCache, 1);
  EXPECT_EQ(second.width, kSize);
  EXPECT_EQ(second.rgba, drawn.rgba);
  EXPECT_EQ(first.rgba, drawn.rgba);
  // Another seed or size is another file.
  EXPECT_NE(TextureStore::cacheFile("wallpaper#3", kSize), file);
  EXPECT_NE(TextureStore::cacheFile("wallpaper#2", kSize * 2), file);
}

TEST_F(TextureCacheFiles, ImageFilesAndUnknownNamesAreNotCached) {
  ImageData img;
  EXPECT_FALSE(TextureStore::produce("../../etc/passwd", kSize, img));
  EXPECT_FALSE(TextureStore::produce("textures/none.png", kSize, img));
  EXPECT_EQ(TextureStore::stats().made, 0);
  // SetUp removed the folder, so its absence shows that a refused name leaves nothing on disk.
  EXPECT_FALSE(std::filesystem::exists(dir_));
}

struct TextureDamage {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  // A plain function pointer: the lambdas below cannot capture, which is why the outside path
  // comes in as an argument.
  void (*apply)(const std::string& file, const std::string& outside);
};
class DamagedTextureCache : public TextureCacheFiles, public ::testing::WithParamInterface<TextureDamage> {};

TEST_P(DamagedTextureCache, IsDrawnAnew) {
  ImageData good, again;
  ASSERT_TRUE(TextureStore::produce("rust", kSize, good));
  const std::string file = TextureStore::cacheFile("rust", kSize);
  GetParam().apply(file, outside_);
  // Leaves only the second produce in the counters; without it made would be 2 here, one for the
  // good file and one for the redraw.
  TextureStore::resetStats();
  ASSERT_TRUE(TextureStore::produce("rust", kSize, again));
  EXPECT_EQ(again.rgba, good.rgba);
  EXPECT_EQ(TextureStore::stats().fromCache, 0);
  EXPECT_EQ(TextureStore::stats().made, 1);
  EXPECT_EQ(TextureStore::stats().rejected, 1);
  // Matters most for link_outside, where writing through the link would overwrite this file.
  EXPECT_EQ(outsideText(), "keep");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DamagedTextureCache,
    ::testing::Values(
        TextureDamage{"flipped_texel",
                      [](const std::string& f, const std::string&) {
                        // Opening for both reading and writing keeps the content; opening for
                        // writing alone would empty the file. One byte is then replaced in place,
                        // so the length stays right and only a check of the content can notice.
                        std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
                        io.seekp(500);
                        io.put('\x55');
                      }},
        TextureDamage{"truncated", [](const std::string& f, const std::string&) { std::filesystem::resize_file(f, 1000); }},
        TextureDamage{"grown", [](const std::string& f, const std::string&) { std::ofstream(f, std::ios::app | std::ios::binary) << "tail"; }},
        TextureDamage{"header_only", [](const std::string& f, const std::string&) { std::filesystem::resize_file(f, 32); }},
        TextureDamage{"empty", [](const std::string& f, const std::string&) { std::ofstream(f, std::ios::trunc); }},
        TextureDamage{"link_outside",
                      [](const std::string& f, const std::string& outside) {
                        // The path must be free first, as create_symlink throws when something is
                        // already there.
                        std::filesystem::remove(f);
                        std::filesystem::create_symlink(outside, f);
                      }},
        TextureDamage{"fifo",
                      [](const std::string& f, const std::string&) {
                        // Opening a pipe for reading normally waits for a writer, and there is
                        // none here, so a store that simply opened the path would hang.
                        std::filesystem::remove(f);
                        ::mkfifo(f.c_str(), 0644);
                      }},
        TextureDamage{"folder",
                      [](const std::string& f, const std::string&) {
                        // A folder cannot be opened and rewritten like a file, yet the picture
                        // must still be produced.
                        std::filesystem::remove(f);
                        std::filesystem::create_directory(f);
                      }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TextureCacheFiles, FileOfAnotherTextureIsNotTaken) {
  ImageData wood, rust;
  ASSERT_TRUE(TextureStore::produce("wood", kSize, wood));
  ASSERT_TRUE(TextureStore::produce("rust", kSize, rust));
  // The copy is whole and undamaged and the picture has the same size, so only a tie between the
  // content and the texture's name can reject it. Without overwrite_existing the copy would throw,
  // since rust already has a file.
  std::filesystem::copy_file(TextureStore::cacheFile("wood", kSize), TextureStore::cacheFile("rust", kSize),
                             std::filesystem::copy_options::overwrite_existing);
  TextureStore::resetStats();
  ImageData again;
  ASSERT_TRUE(TextureStore::produce("rust", kSize, again));
  // Had the copied file been accepted, this would be the picture of wood.
  EXPECT_EQ(again.rgba, rust.rgba);
  EXPECT_EQ(TextureStore::stats().rejected, 1);
}
