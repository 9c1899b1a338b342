/*
 * Opens asset bundles from a fixture folder and checks what their loaders return for sound, image,
 * template, JSON and text files. A bundle is a folder below a root, and an asset is asked for by
 * its name without an extension; the loader picks the file. Failures come back as null or an empty
 * optional, and the log tells them apart: a missing asset is silent, while a missing bundle, a
 * refused name or a malformed file leaves a line. The last tests call the media header readers
 * directly with altered copies in a temporary folder.
 */
#include "engine/platform/asset_bundle.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/platform/media_info.hpp"
#include "support/temp_folder.hpp"

namespace eng {
namespace {

const std::filesystem::path kRoot = std::filesystem::path(GAME_TEST_DIR) / "fixtures" / "content" / "AssetBundle" / "Android";

// Uses EXPECT because ASSERT needs a function that returns void. A failed open is recorded with
// the bundle's name and null is handed back.
std::unique_ptr<AssetBundle> Bundle(const std::string& name) {
  auto b = AssetBundle::Open(kRoot, name);
  EXPECT_NE(b, nullptr) << name;
  return b;
}

TEST(AssetBundle, OpensAFolderOfThePackage) {
  auto audio = Bundle("audio");
  EXPECT_EQ(audio->Name(), "audio");
  EXPECT_EQ(audio->Folder(), kRoot / "audio");
}

TEST(AssetBundle, AMissingOrUnsafeBundleIsNoneWithALogLine) {
  // "audio/../icon" would lead to a bundle that exists, but it is refused all the same: the form
  // of the name counts, not where it ends up.
  for (const char* name : {"nosuchbundle", "../fixtures", "audio/../icon", "", ".."}) {
    // A new capture for each name, so the count of one line starts from zero.
    LogCapture log;
    EXPECT_EQ(AssetBundle::Open(kRoot, name), nullptr) << name;
    EXPECT_EQ(log.Lines().size(), 1u) << name;
  }
}

TEST(AssetBundle, AudioClipsKnowTheirLength) {
  auto audio = Bundle("audio");
  struct Case {
    const char* name;
    double length;
    int rate;
    int channels;
  } cases[] = {{"BTN", 0.5, 8000, 1}, {"Stereo", 1.5, 4000, 2}, {"BGM1", 2.0, 44100, 2}};
  // The clips differ in rate, channels and file format: BTN is a WAV file and BGM1 an Ogg file,
  // both loaded by bare name.
  for (const Case& c : cases) {
    auto clip = audio->LoadAudioClip(c.name);
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->name, c.name);
    EXPECT_DOUBLE_EQ(clip->length, c.length) << c.name;
    EXPECT_EQ(clip->sampleRate, c.rate) << c.name;
    EXPECT_EQ(clip->channels, c.channels) << c.name;
  }
  // Compares the handles, not the contents: the second load must give the same clip object.
  EXPECT_EQ(audio->LoadAudioClip("BTN"), audio->LoadAudioClip("BTN")) << "loaded once and shared";
}

TEST(AssetBundle, SpritesKnowTheirPixelSize) {
  auto icon = Bundle("icon");
  auto coin = icon->LoadSprite("coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->width, 3);
  EXPECT_EQ(coin->height, 2);
  EXPECT_EQ(coin->file, kRoot / "icon" / "coin.png");
}

TEST(AssetBundle, TemplatesJsonAndText) {
  auto ui = Bundle("uiprefab");
  auto main = ui->LoadTemplate("UIMain");
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(main->Name(), "UIMain");
  EXPECT_EQ(main->Root()["children"][0]["name"], "btnOk");

  auto other = Bundle("other");
  auto table = other->LoadJson("table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)["Data"].size(), 3u);
  auto text = other->LoadText("readme");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(*text, "line one\nline two\n");
}

TEST(AssetBundle, AMissingAssetIsNoneAndSilent) {
  auto other = Bundle("other");
  LogCapture log;
  EXPECT_EQ(other->LoadAudioClip("BGM9"), nullptr);
  EXPECT_EQ(other->LoadSprite("nothing"), nullptr);
  EXPECT_FALSE(other->LoadTemplate("nothing").has_value());
  // Both files exist, but each is asked for through the other's loader. That counts as missing, so
  // it must not log either.
  EXPECT_EQ(other->LoadJson("readme"), nullptr) << "a text asset is not a JSON asset";
  EXPECT_EQ(other->LoadText("table"), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(AssetBundle, NamesThatWouldLeaveTheBundleAreRefused) {
  auto other = Bundle("other");
  // "sub/readme" does not climb out of the bundle and is still refused, so a name may not contain
  // a folder at all.
  for (const char* name : {"../audio/BTN", "../../GameData/Sample", "/etc/hostname", "sub/readme", ".."}) {
    LogCapture log;
    EXPECT_EQ(other->LoadAudioClip(name), nullptr) << name;
    EXPECT_EQ(other->LoadText(name), nullptr) << name;
    EXPECT_EQ(other->LoadJson(name), nullptr) << name;
    // One refusal from each of the three loaders above.
    EXPECT_EQ(log.Count("Refused"), 3u) << name;
  }
}

TEST(AssetBundle, MalformedFilesAreLoggedWithTheirName) {
  struct Case {
    const char* bundle;
    const char* asset;
    const char* file;
    const char* detail;
  } cases[] = {
      {"uiprefab", "Broken", "Broken.json", "line 3"},
      {"audio", "Broken", "Broken.wav", "WAV"},
      {"icon", "broken", "broken.png", "PNG"},
  };
  for (const Case& c : cases) {
    auto bundle = Bundle(c.bundle);
    // Starts after the bundle is open, so the single line expected below comes from loading the
    // asset.
    LogCapture log;
    bool loaded = std::string(c.bundle) == "uiprefab" ? bundle->LoadTemplate(c.asset).has_value()
                  : std::string(c.bundle) == "audio"  ? bundle->LoadAudioClip(c.asset) != nullptr
                                                      : bundle->LoadSprite(c.asset) != nullptr;
    EXPECT_FALSE(loaded) << c.file;
    // Stops the test unless there is exactly one line, because the checks below read Lines()[0].
    ASSERT_EQ(log.Lines().size(), 1u) << c.file;
    EXPECT_NE(log.Lines()[0].find((kRoot / c.bundle / c.file).string()), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(c.detail), std::string::npos) << log.Lines()[0];
  }
}

TEST(MediaInfo, WavWithAnOpenDataSizeCountsWhatIsThere) {
  test::TempFolder dir;
  std::string wav = test::ReadFile(kRoot / "audio" / "BTN.wav");
  size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  // The four bytes after the "data" tag hold the chunk's size. Filled with 0xff they claim far
  // more than the file has, so the length must come from the bytes present and stay at BTN's 0.5
  // seconds.
  for (int i = 0; i < 4; ++i) wav[data + 4 + i] = '\xff';  // streamed: size left open
  test::WriteFile(dir / "open.wav", wav);
  std::string error;
  auto info = ReadWavInfo(dir / "open.wav", error);
  ASSERT_TRUE(info) << error;
  EXPECT_DOUBLE_EQ(info->lengthSeconds, 0.5);
}

TEST(MediaInfo, TruncatedFilesAreRefused) {
  test::TempFolder dir;
  std::string error;
  for (const char* name : {"coin.png", "BGM1.ogg"}) {
    std::string bytes = test::ReadFile(kRoot / (std::string(name).ends_with("png") ? "icon" : "audio") / name);
    // Twenty bytes end a PNG right after its width, before the height, and end an Ogg file inside
    // its first page header, which takes 27 bytes.
    test::WriteFile(dir / name, bytes.substr(0, 20));
  }
  EXPECT_FALSE(ReadPngSize(dir / "coin.png", error));
  EXPECT_FALSE(ReadOggVorbisInfo(dir / "BGM1.ogg", error));
  // Both calls share the error string; after the second one it must name the Ogg file.
  EXPECT_NE(error.find("BGM1.ogg"), std::string::npos);
}

}  // namespace
}  // namespace eng
