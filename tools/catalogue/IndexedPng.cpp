/*
 * Encodes an RGBA picture as a PNG held in memory, with a palette when the colours allow it.
 * EncodeIndexedPng first tries to give each pixel a palette index and falls back to the RGBA bytes
 * when there are too many colours. The chosen bytes pass through FilterRows and Deflate twice,
 * with and without adaptive filters, and the shorter result is kept. PutChunk then wraps the
 * header, palette and data in the order the PNG format requires.
 */
#include "tools/catalogue/IndexedPng.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string_view>

#include "tools/catalogue/CatalogueError.h"

namespace catalogue {
namespace {

// PNG stores integers with the most significant byte first.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length field counts the data alone, while the checksum covers the type and the data. That is
// why the start is taken after the length has been written.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left, above and upper left is closest to a + b - c. For a = 10, b = 20, c =
// 15 the estimate is 15, so c is chosen. Ties go to a, then b, and a PNG reader repeats the same
// order, so changing it would corrupt the picture.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Rows with their filter byte: each row takes the filter whose output has the smallest sum of
// absolute values (the usual heuristic), or filter 0 everywhere when `adaptive` is false.
std::vector<std::uint8_t> FilterRows(const std::vector<std::uint8_t>& pixels, int width, int height, int bpp,
                                     bool adaptive) {
    const std::size_t stride = std::size_t(width) * bpp;
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * height);
    std::vector<std::uint8_t> zero(stride, 0), candidate(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + stride * y;
        // The row above the first one counts as zeros, as does the pixel to the left of the first
        // one below.
        const std::uint8_t* up = y > 0 ? row - stride : zero.data();
        int bestFilter = 0;
        std::vector<std::uint8_t> best(row, row + stride);
        if (adaptive) {
            long bestCost = -1;
            for (int f = 0; f < 5; ++f) {
                long cost = 0;
                for (std::size_t i = 0; i < stride; ++i) {
                    const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0, b = up[i];
                    const int c = i >= std::size_t(bpp) ? up[i - bpp] : 0;
                    const int predicted = f == 0   ? 0
                                          : f == 1 ? a
                                          : f == 2 ? b
                                          : f == 3 ? (a + b) / 2
                                                   : Paeth(a, b, c);
                    // The difference wraps modulo 256 and the reader's addition wraps back. A byte
                    // 3 predicted as 5 is stored as 254, which the cost below reads as -2 and
                    // counts as 2.
                    candidate[i] = static_cast<std::uint8_t>(row[i] - predicted);
                    cost += std::abs(static_cast<int>(static_cast<std::int8_t>(candidate[i])));
                }
                // The comparison is strict, so on equal cost the lowest filter number stays and
                // the output is repeatable.
                if (bestCost < 0 || cost < bestCost) bestCost = cost, bestFilter = f, best = candidate;
            }
        }
        out.push_back(static_cast<std::uint8_t>(bestFilter));
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
    // compressBound gives the worst-case size, so the buffer is large enough. compress2 then
    // replaces size with the length really written, to which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        throw CatalogueError("PNG compression failed");
    out.resize(size);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIndexedPng(const Picture& picture) {
    const std::size_t count = std::size_t(picture.width) * picture.height;
    // The loops below index the pixels by width and height alone, so a mismatch has to be caught
    // here.
    if (picture.width <= 0 || picture.height <= 0 || picture.rgba.size() != count * 4)
        throw CatalogueError("PNG encoding: the picture's size does not match its pixels");
    std::map<std::array<std::uint8_t, 4>, std::uint8_t> indexOf;
    std::vector<std::array<std::uint8_t, 4>> palette;
    std::vector<std::uint8_t> indices(count);
    bool indexed = true;
    for (std::size_t i = 0; i < count && indexed; ++i) {
        const std::array<std::uint8_t, 4> c{picture.rgba[i * 4], picture.rgba[i * 4 + 1],
                                            picture.rgba[i * 4 + 2], picture.rgba[i * 4 + 3]};
        auto it = indexOf.find(c);
        if (it == indexOf.end()) {
            // An index is one byte, so the 257th distinct colour ends the attempt. The indices
            // filled so far are then ignored.
            if (palette.size() == 256) {
                indexed = false;
                break;
            }
            it = indexOf.emplace(c, static_cast<std::uint8_t>(palette.size())).first;
            palette.push_back(c);
        }
        indices[i] = it->second;
    }
    const std::vector<std::uint8_t>& pixels = indexed ? indices : picture.rgba;
    // The distance in bytes to the same channel of the pixel on the left, which the filters
    // predict from.
    const int bpp = indexed ? 1 : 4;
    // Both filterings are tried; the smaller file wins (palette indices often compress best unfiltered).
    std::vector<std::uint8_t> idat = Deflate(FilterRows(pixels, picture.width, picture.height, bpp, true));
    std::vector<std::uint8_t> plain = Deflate(FilterRows(pixels, picture.width, picture.height, bpp, false));
    if (plain.size() < idat.size()) idat.swap(plain);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(picture.width));
    PutU32(header, static_cast<std::uint32_t>(picture.height));
    // Eight bits per sample, then colour type 3 for a palette or 6 for RGBA. The three zeros
    // select deflate, the standard filter set and no interlacing.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(indexed ? 3 : 6), 0, 0, 0});
    PutChunk(png, "IHDR", header);
    if (indexed) {
        std::vector<std::uint8_t> plte, trns;
        for (const auto& c : palette) plte.insert(plte.end(), {c[0], c[1], c[2]}), trns.push_back(c[3]);
        // Trailing opaque entries need no transparency byte.
        while (!trns.empty() && trns.back() == 255) trns.pop_back();
        // The palette must come before its transparency, and both before the image data. Entries
        // missing from the end of tRNS are read as opaque.
        PutChunk(png, "PLTE", plte);
        if (!trns.empty()) PutChunk(png, "tRNS", trns);
    }
    PutChunk(png, "IDAT", idat);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace catalogue
