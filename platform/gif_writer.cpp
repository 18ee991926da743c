/*
 * Turns a bitmap into a GIF held in memory. writeGIFData checks the size, has indexPixels reduce
 * the picture to at most 256 colours and one index byte per pixel, then opens giflib on a byte
 * array and lets encode write the header, table and rows in the order the format demands. An empty
 * colour table is how indexPixels reports failure. Indexing is finished before giflib is opened,
 * so a failure there leaves nothing to close.
 */
#include "platform/gif_writer.h"

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace moldra {

namespace {

// The write callback of giflib. UserData is the QByteArray handed to EGifOpen, which has to
// outlive the close, since closing still writes. Returning the full length reports success; giflib
// takes a shorter count as a write error.
int writeToBuffer(GifFileType* file, const GifByteType* bytes, int length)
{
    auto* out = static_cast<QByteArray*>(file->UserData);
    out->append(reinterpret_cast<const char*>(bytes), length);
    return length;
}

// The palette and every pixel's index into it.
struct Indexed {
    std::vector<GifColorType> colours;
    std::vector<GifByteType> indices;
    int transparentIndex = -1;
};

// Alpha is left out of the key, so pixels that differ in alpha alone share a palette entry: hex
// 12, 34, 56 gives 0x123456.
constexpr std::uint32_t packed(const std::uint8_t* p) { return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; }

Indexed indexPixels(const SampleBitmap& bitmap, bool transparent)
{
    const size_t count = size_t(bitmap.width) * size_t(bitmap.height);
    std::vector<std::uint8_t> rgba(count * 4);
    for (int y = 0; y < bitmap.height; ++y)
        readSampleRow(bitmap, y, 4, rgba.data() + size_t(y) * size_t(bitmap.width) * 4);
    // Alpha 127 is clear and 128 opaque; without `transparent` no pixel is clear, whatever its
    // alpha.
    auto isClear = [&](size_t i) { return transparent && rgba[i * 4 + 3] < 128; };

    Indexed result;
    result.indices.resize(count);
    bool anyClear = false;
    for (size_t i = 0; i < count && !anyClear; ++i)
        anyClear = isClear(i);
    // One of the 256 byte values is kept back for the transparent entry.
    const int limit = anyClear ? 255 : 256;

    // Exact colours while there are few enough.
    std::unordered_map<std::uint32_t, int> exact;
    bool fits = true;
    for (size_t i = 0; i < count && fits; ++i) {
        if (isClear(i))
            continue;
        const std::uint32_t key = packed(&rgba[i * 4]);
        // The size is taken before the insertion, so a new colour gets the next free index, from
        // 0, and a repeated one keeps its own. Index 256 would not fit the byte stored below, but
        // by then `fits` is false and the other branch rewrites every opaque pixel's index.
        auto [at, added] = exact.try_emplace(key, int(exact.size()));
        if (added && int(exact.size()) > limit)
            fits = false;
        result.indices[i] = GifByteType(at->second);
    }
    if (fits) {
        result.colours.resize(exact.size());
        for (const auto& [key, index] : exact)
            result.colours[size_t(index)] = GifColorType { GifByteType(key >> 16), GifByteType(key >> 8), GifByteType(key) };
    } else {
        // The opaque pixels as one long row for the quantiser.
        std::vector<GifByteType> red, green, blue;
        for (size_t i = 0; i < count; ++i) {
            if (isClear(i))
                continue;
            red.push_back(rgba[i * 4]);
            green.push_back(rgba[i * 4 + 1]);
            blue.push_back(rgba[i * 4 + 2]);
        }
        std::vector<GifByteType> quantised(red.size());
        std::array<GifColorType, 256> map {};
        int mapSize = limit;
        // The quantiser sorts by a colour axis it keeps in a static of its
        // own: two pictures quantised at once on two threads took each
        // other's axis and got other palettes than either alone.
        static std::mutex quantising;
        std::unique_lock lock(quantising);
        if (GifQuantizeBuffer(unsigned(red.size()), 1, &mapSize, red.data(), green.data(), blue.data(),
                quantised.data(), map.data()) == GIF_ERROR)
            return {};
        lock.unlock();
        // Each entry the mean of its pixels: the quantiser keeps five bits a
        // channel.
        std::vector<std::array<std::uint64_t, 4>> sums(size_t(mapSize), { 0, 0, 0, 0 });
        // Counts opaque pixels only, as the channel rows and `quantised` hold no clear ones; it
        // must advance exactly when `i` passes an opaque pixel.
        size_t j = 0;
        for (size_t i = 0; i < count; ++i) {
            if (isClear(i))
                continue;
            const GifByteType index = quantised[j];
            auto& sum = sums[index];
            sum[0] += red[j];
            sum[1] += green[j];
            sum[2] += blue[j];
            sum[3] += 1;
            result.indices[i] = index;
            ++j;
        }
        result.colours.resize(size_t(mapSize));
        for (size_t k = 0; k < size_t(mapSize); ++k) {
            const auto& sum = sums[k];
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) /
            // 4 = 3. An entry no pixel took has no mean and keeps the quantiser's colour.
            result.colours[k] = sum[3] ? GifColorType { GifByteType((sum[0] + sum[3] / 2) / sum[3]),
                                                        GifByteType((sum[1] + sum[3] / 2) / sum[3]),
                                                        GifByteType((sum[2] + sum[3] / 2) / sum[3]) }
                                       : map[k];
        }
    }
    if (anyClear) {
        result.transparentIndex = int(result.colours.size());
        result.colours.push_back(GifColorType { GifByteType(kGIFTransparentRed), GifByteType(kGIFTransparentGreen),
            GifByteType(kGIFTransparentBlue) });
        for (size_t i = 0; i < count; ++i)
            if (isClear(i))
                result.indices[i] = GifByteType(result.transparentIndex);
    }
    if (result.colours.empty())
        result.colours.push_back(GifColorType { 0, 0, 0 });
    return result;
}

bool encode(GifFileType* file, const SampleBitmap& bitmap, Indexed& indexed)
{
    // A colour table's size is a power of two, at least 2.
    int tableSize = 2;
    // 5 colours give a table of 8; the padding is black and no pixel refers to it.
    while (tableSize < int(indexed.colours.size()))
        tableSize *= 2;
    indexed.colours.resize(size_t(tableSize), GifColorType { 0, 0, 0 });
    ColorMapObject* map = GifMakeMapObject(tableSize, indexed.colours.data());
    if (!map)
        return false;
    const bool transparent = indexed.transparentIndex >= 0;
    // Has to come before the screen description, which writes the version into the header; a
    // transparent entry needs GIF89a.
    EGifSetGifVersion(file, transparent);
    bool ok = EGifPutScreenDesc(file, bitmap.width, bitmap.height, map->BitsPerPixel, 0, map) == GIF_OK;
    if (ok && transparent) {
        GraphicsControlBlock control {};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = 0;
        control.TransparentColor = indexed.transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        // The control block applies to the image that follows it, so it goes out before the image
        // description.
        ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(file, 0, 0, bitmap.width, bitmap.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < bitmap.height; ++y)
        ok = EGifPutLine(file, indexed.indices.data() + size_t(y) * size_t(bitmap.width), bitmap.width) == GIF_OK;
    // Reached on failure too, since `ok` carries errors down to here; giflib keeps its own copy of
    // the table.
    GifFreeMapObject(map);
    return ok;
}

} // namespace

QByteArray writeGIFData(const SampleBitmap& bitmap, bool transparent, QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return QByteArray();
    };
    if (!bitmap.isUsable())
        return fail(QStringLiteral("The picture has no pixels to write."));
    if (bitmap.width > 65535 || bitmap.height > 65535)
        return fail(QStringLiteral("A GIF may have at most 65,535 pixels in each direction."));
    Indexed indexed = indexPixels(bitmap, transparent && bitmap.hasAlpha());
    if (indexed.colours.empty())
        return fail(QStringLiteral("The colours of the picture could not be reduced."));
    QByteArray data;
    int status = 0;
    GifFileType* file = EGifOpen(&data, writeToBuffer, &status);
    if (!file)
        return fail(QString::fromLatin1(GifErrorString(status)));
    const bool ok = encode(file, bitmap, indexed);
    // Read before closing, which frees `file`.
    const int lastError = file->Error;
    // Closing writes the trailer, so `data` is complete only after it succeeds; it runs even when
    // encode failed.
    if (EGifCloseFile(file, &status) == GIF_ERROR || !ok)
        return fail(QString::fromLatin1(GifErrorString(ok ? status : lastError)));
    return data;
}

} // namespace moldra
