/*
 * Holds a picture in memory and mirrors it to one device at a time. Edits go through Touch, which
 * counts them; ApplyRows notes the rows to send and raises a version, and Prepare uploads when
 * that version differs from the one last sent. A texture with a pixel source may empty its memory
 * copy once the device holds the picture, so the methods here that read or write pixels call
 * LoadReleasedPixels first, directly or through Touch. That reload happens in const methods too,
 * through mutable members.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/log/Log.h"

namespace engine {

Texture::Texture(int width, int height, TextureOptions options) : m_options(options) {
    if (width < 1 || height < 1) {
        Log::Warning("render", "texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                   " is not positive; using at least 1 x 1");
    }
    m_width = std::max(1, width);
    m_height = std::max(1, height);
    // The factors are widened before they are multiplied, so the byte count is not worked out in
    // int: 512 x 256 gives 524288 bytes.
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0);
}

Texture::~Texture() { ReleaseGpu(); }

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureOptions options) {
    return std::make_shared<Texture>(width, height, options);
}

std::shared_ptr<Texture> Texture::FromImageRows(int width, int height, std::span<const std::uint8_t> rgba,
                                                TextureOptions options) {
    // The sign tests come first because a negative size cast to size_t would turn into a huge
    // number.
    if (width < 1 || height < 1 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("render", "image of " + std::to_string(width) + " x " + std::to_string(height) + " with " +
                                 std::to_string(rgba.size()) + " bytes is not RGBA8; texture not made");
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(width, height, options);
    // Straight into the texture's own pixels: a second picture-sized buffer, even a passing one,
    // leaves a hole of its size in the heap (9 MB more resident in the soak).
    CopyRowsFlipped(width, height, rgba, tex->m_pixels.data());
    return tex;
}

std::vector<std::uint8_t> Texture::RowsBottomFirst(int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> flipped(rgba.size());
    CopyRowsFlipped(width, height, rgba, flipped.data());
    return flipped;
}

// Source row y lands in row height - 1 - y: with height 3, row 0 goes to 2 and row 1 stays. `to`
// must have room for every row and must not overlap `rgba`, since memcpy does the copying.
void Texture::CopyRowsFlipped(int width, int height, std::span<const std::uint8_t> rgba, std::uint8_t* to) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(to + static_cast<std::size_t>(height - 1 - y) * row, rgba.data() + static_cast<std::size_t>(y) * row,
                    row);
    }
}

// Takes effect at the next Prepare, which destroys the device texture and creates it anew, without
// needing an Apply.
void Texture::SetOptions(const TextureOptions& options) {
    m_options = options;
    m_optionsChanged = true;
}

void Texture::LoadReleasedPixels() const {
    if (!m_pixelsReleased) return;
    // Cleared before the source runs, so a call back into this method returns at once instead of
    // loading again.
    m_pixelsReleased = false;
    const std::size_t size = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    std::optional<std::vector<std::uint8_t>> pixels = m_source ? m_source() : std::nullopt;
    // A result of the wrong size counts as a failure, because the other methods index m_pixels by
    // m_width and m_height.
    if (pixels && pixels->size() == size) {
        m_pixels = std::move(*pixels);
        return;
    }
    Log::Error("render", "the pixels of a " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                             " texture could not be read again from their file; it is transparent now");
    m_pixels.assign(size, 0);
}

void Texture::VisitPixels(const std::function<void(std::span<const std::uint8_t>)>& look) const {
    const bool released = m_pixelsReleased;
    LoadReleasedPixels();
    look(m_pixels);
    if (!released) return;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_pixels);
    m_pixelsReleased = true;
}

void Texture::ReleasePixelsKeptBy(const RenderDevice& device) {
    // The memory copy goes only if the source can restore it, the device keeps its own and no edit
    // waits for an Apply.
    if (!m_source || !device.KeepsTextureCopies() || HasUnappliedChanges()) return;
    std::vector<std::uint8_t>().swap(m_pixels);
    m_pixelsReleased = true;
}

void Texture::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        Log::Warning("render", "SetPixel(" + std::to_string(x) + ", " + std::to_string(y) +
                                   ") is outside the " + std::to_string(m_width) + " x " +
                                   std::to_string(m_height) + " texture; ignored");
        return;
    }
    std::uint32_t packed = color.ToRgba8();
    // Must come before the address below is taken: it may refill an empty m_pixels with another
    // buffer.
    Touch();
    std::memcpy(&m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4], &packed, 4);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::Clear();
    LoadReleasedPixels();
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::Fill(const Color& color) {
    std::uint32_t packed = color.ToRgba8();
    // Needed before the loop, since released pixels have size 0 and the loop would then write
    // nothing.
    Touch();
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], &packed, 4);
}

void Texture::SetPixels32(std::span<const std::uint32_t> pixels) {
    if (pixels.size() != static_cast<std::size_t>(m_width) * m_height) {
        Log::Error("render", "SetPixels32 got " + std::to_string(pixels.size()) + " pixels for a " +
                                 std::to_string(m_width) + " x " + std::to_string(m_height) +
                                 " texture; ignored");
        return;
    }
    Touch();
    std::memcpy(m_pixels.data(), pixels.data(), m_pixels.size());
}

void Texture::ApplyRows(int first, int count) {
    first = std::max(0, first);
    const int end = std::min(m_height, first + std::max(0, count));
    if (end <= first) return;
    // Two applies before an upload merge into one span that also covers the rows between: 2 .. 4
    // and 10 .. 12 become 2 .. 12, the end row not included.
    if (m_dirtyEndRow > m_dirtyFirstRow) {
        m_dirtyFirstRow = std::min(m_dirtyFirstRow, first);
        m_dirtyEndRow = std::max(m_dirtyEndRow, end);
    } else {
        m_dirtyFirstRow = first;
        m_dirtyEndRow = end;
    }
    ++m_appliedVersion;
    m_appliedSnapshot = m_editVersion;
}

// These conditions mirror the branches of Prepare, so a change to one belongs in the other.
bool Texture::NeedsUpload(const RenderDevice& device) const {
    return Device() != &device || !m_gpu.Valid() || m_optionsChanged || m_uploadedVersion != m_appliedVersion;
}

GpuTexture Texture::Prepare(RenderDevice& device) {
    if (Device() != &device) {
        // Frees the old copy through the device that made it. It also unbinds, so the new device
        // is bound afterwards.
        ReleaseGpu();
        BindDevice(&device);
    }
    if (!m_gpu.Valid() || m_optionsChanged) {
        if (m_gpu.Valid()) device.Destroy(m_gpu);
        LoadReleasedPixels();
        m_gpu = device.CreateTexture(m_width, m_height, m_pixels.data(), m_options);
        m_uploadedVersion = m_appliedVersion;
        m_optionsChanged = false;
        m_dirtyFirstRow = m_dirtyEndRow = 0;
        // Without a valid handle the pixels stay in memory, and the next Prepare tries the
        // creation again.
        if (m_gpu.Valid()) ReleasePixelsKeptBy(device);
    } else if (m_uploadedVersion != m_appliedVersion) {
        LoadReleasedPixels();
        int first = m_dirtyFirstRow, end = m_dirtyEndRow;
        if (end <= first) {  // pixels changed through Apply's first upload rule only
            first = 0;
            end = m_height;
        }
        // The pointer starts at the first dirty row: at width 512, rows 3 .. 5 begin at byte 6144
        // and the height sent is 3.
        device.UpdateTexture(m_gpu, 0, first, m_width, end - first,
                             m_pixels.data() + static_cast<std::size_t>(first) * m_width * 4);
        m_uploadedVersion = m_appliedVersion;
        m_dirtyFirstRow = m_dirtyEndRow = 0;
    }
    return m_gpu;
}

void Texture::ReleaseGpu() {
    // Destroy has to come before the unbinding below, which loses the device needed for it.
    if (m_gpu.Valid() && Device()) Device()->Destroy(m_gpu);
    m_gpu = {};
    BindDevice(nullptr);
}

}  // namespace engine
