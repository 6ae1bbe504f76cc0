// A picture loaded from a file lets go of its memory copy once a device that keeps its own holds
// it (a GL driver does), and reads the file again whenever the pixels are wanted back: a pixel
// read, an edit, a device made anew after the old one was lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/log/Log.h"
#include "engine/render/RecordingDevice.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture.h"

namespace {

namespace fs = std::filesystem;

// 2 x 2, rows top first: red, green on top; blue, white below.
const std::vector<std::uint8_t> kPicture = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
const engine::Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1};
constexpr std::uint32_t kBluePacked = 0xFFFF0000u;  // 0xAABBGGRR: the bottom-left pixel

class ReleasedPixels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
        fs::remove_all(m_root);
        fs::create_directories(m_root / "Resources");
        std::string png;
        ASSERT_TRUE(engine::EncodePng(2, 2, kPicture, png));
        std::ofstream(m_root / "Resources/Picture.png", std::ios::binary) << png;
        m_store.SetRoot(m_root);
        m_device.KeepTextureCopies(true);
    }
    void TearDown() override { fs::remove_all(m_root); }

    const fs::path m_root = fs::temp_directory_path() / ("quorvia-released-" + std::to_string(::getpid()));
    engine::AssetStore m_store;
    engine::RecordingDevice m_device;
};

TEST_F(ReleasedPixels, OnlyADeviceThatKeepsTheTextureLetsTheMemoryCopyGo) {
    engine::RecordingDevice plain;  // keeps nothing: the memory copy is the only one
    auto kept = engine::DecodeTexture(m_store, "Picture", {});
    ASSERT_TRUE(kept);
    kept->Prepare(plain);
    EXPECT_FALSE(kept->PixelsReleased());

    auto released = engine::DecodeTexture(m_store, "Picture", {});
    released->Prepare(m_device);
    EXPECT_EQ(m_device.LastTextureCreatedFirstPixel(), kBluePacked);
    EXPECT_TRUE(released->PixelsReleased());
    // Read back from the file, rows bottom first as before.
    EXPECT_EQ(released->GetPixel(0, 0), kBlue);
    EXPECT_EQ(released->GetPixel(0, 1), kRed);
    EXPECT_EQ(released->Bytes().size(), kPicture.size());

    // A look through VisitPixels reads the file for the call only: the copy is let go of again.
    released = engine::DecodeTexture(m_store, "Picture", {});
    released->Prepare(m_device);
    std::uint8_t firstRed = 0;
    released->VisitPixels([&](std::span<const std::uint8_t> px) {
        ASSERT_EQ(px.size(), kPicture.size());
        firstRed = px[0];
        EXPECT_EQ(px[2], 255);  // the bottom-left pixel is blue
    });
    EXPECT_EQ(firstRed, 0);
    EXPECT_TRUE(released->PixelsReleased());
    kept->VisitPixels([&](std::span<const std::uint8_t> px) { EXPECT_EQ(px.size(), kPicture.size()); });
    EXPECT_FALSE(kept->PixelsReleased());

    // A texture made at run time has no file to read again and keeps its pixels.
    auto made = engine::Texture::Create(2, 2);
    made->Prepare(m_device);
    EXPECT_FALSE(made->PixelsReleased());
}

TEST_F(ReleasedPixels, ANewDeviceGetsTheFilesPixelsAndAnEditIsNeverLost) {
    auto texture = engine::DecodeTexture(m_store, "Picture", {});
    texture->Prepare(m_device);
    ASSERT_TRUE(texture->PixelsReleased());

    // The device is lost and another made: the upload reads the file again.
    engine::RecordingDevice another;
    another.KeepTextureCopies(true);
    texture->Prepare(another);
    EXPECT_EQ(another.LastTextureCreatedFirstPixel(), kBluePacked);
    EXPECT_TRUE(texture->PixelsReleased());

    // An edit brings the other pixels back from the file and keeps them from then on: the file
    // no longer says what the texture holds.
    texture->SetPixel(1, 1, kWhite);
    texture->Apply();
    EXPECT_FALSE(texture->PixelsReleased());
    engine::RecordingDevice third;
    third.KeepTextureCopies(true);
    texture->Prepare(third);
    EXPECT_FALSE(texture->PixelsReleased());
    EXPECT_EQ(third.LastTextureCreatedFirstPixel(), kBluePacked);
    EXPECT_EQ(texture->GetPixel(1, 1), kWhite);
    EXPECT_EQ(texture->GetPixel(0, 1), kRed);
}

TEST_F(ReleasedPixels, AFileGoneSinceGivesATransparentTextureAndALogLine) {
    auto texture = engine::DecodeTexture(m_store, "Picture", {});
    texture->Prepare(m_device);
    ASSERT_TRUE(texture->PixelsReleased());
    fs::remove(m_root / "Resources/Picture.png");
    EXPECT_EQ(texture->GetPixel(0, 0), engine::Color::Clear());
    EXPECT_TRUE(engine::Log::Contains("could not be read again"));
}

}  // namespace
