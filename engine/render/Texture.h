// An RGBA8 picture that the renderer can sample: loaded from an image or made at run time.
//
// Pixel (0, 0) is the bottom-left corner and texture coordinate (0, 0) samples it; rows are kept
// bottom first. Changes to the pixels show up on screen after Apply(), as in common engines: a
// 512 x 256 picture generated at run time is SetPixel'd and then applied once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/GpuResource.h"
#include "engine/render/RenderDevice.h"

namespace engine {

class Texture final : public GpuResource {
public:
    // Reads the pixels again (width * height * 4 bytes, rows bottom first), or nothing when it
    // cannot. A texture made from a file has one: once a device that keeps its own copy holds the
    // pixels, the memory copy goes, and comes back from the file when it is asked for (a pixel
    // read, an edit, a device made anew after the old one was lost).
    using PixelSource = std::function<std::optional<std::vector<std::uint8_t>>()>;

    // A texture of width x height transparent black pixels. Sizes below 1 become 1 (and are logged).
    Texture(int width, int height, TextureOptions options = {});
    ~Texture() override;

    static std::shared_ptr<Texture> Create(int width, int height, TextureOptions options = {});
    // From RGBA8 bytes (width * height * 4) as image files store them, rows top first. Null and a
    // log line when the size does not match.
    static std::shared_ptr<Texture> FromImageRows(int width, int height, std::span<const std::uint8_t> rgba,
                                                  TextureOptions options = {});

    // Pixels the texture can read again instead of keeping them; an edit forgets the source.
    void SetPixelSource(PixelSource source) { m_source = std::move(source); }
    // Whether the memory copy is let go of until it is asked for.
    bool PixelsReleased() const { return m_pixelsReleased; }

    // Rows top first (as image files store them) to rows bottom first; rgba holds width * height * 4.
    static std::vector<std::uint8_t> RowsBottomFirst(int width, int height, std::span<const std::uint8_t> rgba);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const TextureOptions& Options() const { return m_options; }
    void SetOptions(const TextureOptions& options);

    // Pixel access; coordinates outside the picture are logged and ignored (GetPixel gives Clear).
    void SetPixel(int x, int y, const Color& color);
    Color GetPixel(int x, int y) const;
    // Every pixel to one colour.
    void Fill(const Color& color);
    // Packed 0xAABBGGRR pixels (Color::ToRgba8), width * height of them, rows bottom first.
    void SetPixels32(std::span<const std::uint32_t> pixels);
    std::span<const std::uint8_t> Bytes() const {
        LoadReleasedPixels();
        return m_pixels;
    }
    // Hands `look` the pixels (as Bytes gives them) for the call only: a copy the texture has let go
    // of is read from its file for the look and let go of again, not kept beside the device's.
    void VisitPixels(const std::function<void(std::span<const std::uint8_t>)>& look) const;
    std::span<std::uint8_t> MutableBytes() {
        BeginEdit();
        return m_pixels;
    }

    // Marks the pixels for upload; the next render pass sends them to the device. (The first upload
    // takes the pixels as they are then, applied or not.)
    void Apply() { ApplyRows(0, m_height); }
    // The same for rows first .. first + count - 1 only: the next upload sends only the rows applied
    // since the last one (the glyph atlas adds a glyph at a time).
    void ApplyRows(int first, int count);
    // Whether the next Prepare on `device` would send anything.
    bool NeedsUpload(const RenderDevice& device) const;
    // Changes since the last Apply (tests read this to see that SetPixel alone shows nothing).
    bool HasUnappliedChanges() const { return m_editVersion != m_appliedSnapshot; }

    // The device copy, created or refreshed as needed. Invalid without a device.
    GpuTexture Prepare(RenderDevice& device);

protected:
    void ReleaseGpu() override;
    void DropGpu() override { m_gpu = {}; }

private:
    // Before an edit: the pixels are back in memory and no longer the source's.
    void BeginEdit() {
        LoadReleasedPixels();
        m_source = nullptr;
    }
    void Touch() {
        BeginEdit();
        ++m_editVersion;
    }
    static void CopyRowsFlipped(int width, int height, std::span<const std::uint8_t> rgba, std::uint8_t* to);
    // Reads the released pixels from the source (transparent black, with a log line, if it fails).
    void LoadReleasedPixels() const;
    // After an upload to a device that keeps its own copy: lets the memory copy go when the source
    // can give it back.
    void ReleasePixelsKeptBy(const RenderDevice& device);

    int m_width = 1;
    int m_height = 1;
    TextureOptions m_options;
    mutable std::vector<std::uint8_t> m_pixels;  // empty while released
    mutable bool m_pixelsReleased = false;
    PixelSource m_source;
    std::uint64_t m_editVersion = 0;
    std::uint64_t m_appliedSnapshot = 0;  // the edit version at the last Apply
    std::uint64_t m_appliedVersion = 1;   // counts Apply calls (1: the initial pixels)
    std::uint64_t m_uploadedVersion = 0;  // m_appliedVersion at the last upload
    int m_dirtyFirstRow = 0;              // rows applied since the last upload: first .. end - 1
    int m_dirtyEndRow = 0;
    bool m_optionsChanged = false;
    GpuTexture m_gpu;
};

}  // namespace engine
