#include "painter/ps_paint_glyphs.h"
#include "painter/ps_paint_area_coverage.h"
#include "painter/ps_paint_chords.h"
#include "painter/ps_paint_thread_scratch.h"

#include "platform/font_metrics.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

namespace moldra {

namespace {

// Between a font's name and a glyph's in the name of a named glyph's face.
constexpr char kNamedGlyph = '\x1f';

std::atomic<qint64> masksMadeSoFar { 0 };

// Glyph origins are placed on a quarter of a pixel each way: each glyph
// has at most 16 masks per font matrix, and stands within an eighth of a
// pixel of the position its advance widths give it.
constexpr int kOriginSteps = 4;

// Glyphs whose font matrix reaches past this many device pixels per unit of
// glyph space are filled as paths rather than drawn from a kept mask: a
// mask costs a byte a pixel kept, and one glyph of that size would fill
// much of the store. A path is filled by the same coverage rule.
constexpr double kMaxMaskedSize = 1000;

// A mask's key: the glyph by its place in the store (a glyph is kept there
// for the program's life, so its place names its face and code), the font
// matrix's linear part compared as doubles, and the origin's step. A lookup
// copies and hashes no name.
struct MaskKey {
    const PSPaintGlyphs::Glyph* glyph = nullptr;
    std::array<double, 4> matrix {};
    // The origin's place within its pixel: x * kOriginSteps + y, in steps of
    // 1 / kOriginSteps.
    int phase = 0;
    bool operator==(const MaskKey&) const = default;
};

struct MaskKeyHash {
    static std::uint64_t mixed(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x9e3779b97f4a7c15u; }
    std::size_t operator()(const MaskKey& k) const noexcept
    {
        std::uint64_t h = mixed(std::uint64_t(k.phase), std::uint64_t(reinterpret_cast<std::uintptr_t>(k.glyph)));
        // Keys compare their entries as doubles, so 0 and -0 are one key:
        // they hash alike (adding 0 makes -0 into 0).
        for (const double m : k.matrix)
            h = mixed(h, std::bit_cast<std::uint64_t>(m + 0.0));
        // The low bits choose the shard and the bucket: every bit of the key
        // reaches them.
        return std::size_t(h ^ h >> 29 ^ h >> 47);
    }
};

// The coverage of a glyph's outline placed on the device by `place`, by the
// painter's one rule: the area of each pixel the outline covers, its curves
// first cut finely.
std::shared_ptr<const PSGlyphMask> coverageOf(const QPainterPath& outline, const QTransform& place)
{
    // The outline's chords in device pixels, each subpath's points in turn;
    // kept by the thread, so that a mask allocates nothing but itself.
    struct Chords {
        std::vector<QPointF> points;
        std::vector<std::size_t> subpathEnds;
        AreaCoverage area;
    };
    thread_local Chords chords;
    chords.points.clear();
    chords.subpathEnds.clear();
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        const QPointF p = place.map(QPointF(e.x, e.y));
        if (e.isMoveTo()) {
            if (!chords.points.empty())
                chords.subpathEnds.push_back(chords.points.size());
            chords.points.push_back(p);
        } else if (e.isLineTo()) {
            chords.points.push_back(p);
        } else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = outline.elementAt(i + 1), end = outline.elementAt(i + 2);
            const path_walk::Cubic curve { chords.points.back(), p, place.map(QPointF(c2.x, c2.y)),
                place.map(QPointF(end.x, end.y)) };
            const int pieces = curvePieces(curve, kGlyphChordsWithin);
            for (int k = 1; k < pieces; ++k)
                chords.points.push_back(cubicPoint(curve, double(k) / pieces));
            chords.points.push_back(curve.p3);
            i += 2;
        }
    }
    chords.subpathEnds.push_back(chords.points.size());
    auto mask = std::make_shared<PSGlyphMask>();
    if (chords.points.size() < 2)
        return mask;
    double left = chords.points[0].x(), right = left, top = chords.points[0].y(), bottom = top;
    for (const QPointF& p : chords.points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QPoint corner(int(std::floor(left)), int(std::floor(top)));
    const QSize size(int(std::ceil(right)) - corner.x(), int(std::ceil(bottom)) - corner.y());
    if (size.isEmpty())
        return mask;
    AreaCoverage& area = chords.area;
    area.begin(size);
    std::size_t start = 0;
    for (const std::size_t end : chords.subpathEnds) {
        // Each subpath closed, as a fill closes it.
        for (std::size_t k = start; k < end; ++k)
            area.addLine(chords.points[k] - QPointF(corner), chords.points[k + 1 < end ? k + 1 : start] - QPointF(corner));
        start = end;
    }
    mask->coverage = area.coverage();
    mask->offset = corner;
    // What a glyph much larger than most grew them to is not kept.
    area.releaseIfLarge();
    releaseIfLarge(chords.points);
    releaseIfLarge(chords.subpathEnds);
    return mask;
}

// The whole pixel and the step within it (0 .. kOriginSteps - 1) of the
// nearest step to `v`.
std::pair<int, int> pixelAndStep(double v)
{
    const double steps = std::floor(v * kOriginSteps + 0.5);
    const double pixel = std::floor(steps / kOriginSteps);
    return { int(pixel), int(steps - pixel * kOriginSteps) };
}

} // namespace

// Shared by the threads that read a page's graphics side by side, each of
// which makes the glyphs its graphics show; none waits on another's glyphs.
// A face is opened, and each of its glyphs' outlines read, once, under the
// face's own lock; once read, a glyph is read without a lock. The masks are
// kept in shards of their own locks, held only to find or keep a mask: a
// mask is made outside them.
struct PSPaintGlyphs::Store {
    struct Glyph {
        // Set once `read` is; never changed after.
        std::atomic<bool> read { false };
        PSPaintGlyphs::Glyph glyph;
    };
    struct Face {
        std::mutex reading; // opening the face and reading its glyphs
        bool opened = false;
        std::optional<Font> font;
        std::array<Glyph, 256> glyphs;
    };
    // Faces are never removed: a face found stays valid without the lock.
    std::shared_mutex facesMutex;
    std::map<QByteArray, std::unique_ptr<Face>> faces;
    std::size_t namedFaces = 0;

    // Masks fall into shards by their key's hash; each shard keeps its part
    // of the bounds and starts again past either. A shard's masks lie in
    // one table of slots, found by probing from their hash's place: a
    // lookup reads a slot or two, not a bucket and then a node elsewhere.
    static constexpr std::size_t kMaskShards = 16;
    static constexpr std::size_t kMasksAShard = kMaxMasks / kMaskShards;
    struct MaskShard {
        struct Slot {
            std::size_t hash = 0;
            MaskKey key;
            std::shared_ptr<const PSGlyphMask> mask; // none in a free slot
        };
        std::mutex mutex;
        // A power of two of them, at most half taken: a probe soon meets a
        // free one.
        std::vector<Slot> table;
        std::size_t count = 0;
        qint64 bytes = 0; // of the masks' coverage
        // The table's slots and its size less one, as last set under the
        // lock, read without it only to fetch a slot into the cache before
        // it is looked up (a prefetch of a stale place is harmless).
        std::atomic<std::uintptr_t> slotsToFetch { 0 };
        std::atomic<std::size_t> lastToFetch { 0 };

        // Asks the memory for the slot where a lookup of the hash begins.
        void prefetch(std::size_t hash) const
        {
            const std::uintptr_t first = slotsToFetch.load(std::memory_order_relaxed);
            if (!first)
                return;
            const std::uintptr_t at
                = first + ((hash / kMaskShards) & lastToFetch.load(std::memory_order_relaxed)) * sizeof(Slot);
            // A slot may straddle two cache lines.
            __builtin_prefetch(reinterpret_cast<const void*>(at));
            __builtin_prefetch(reinterpret_cast<const void*>(at + sizeof(Slot) - 1));
        }

        // The mask kept under the key; none if there is none.
        std::shared_ptr<const PSGlyphMask> find(const MaskKey& key, std::size_t hash)
        {
            return table.empty() ? nullptr : slotOf(table, key, hash).mask;
        }
        // Keeps the mask under a key not kept, starting again past the
        // bounds.
        void keep(const MaskKey& key, std::size_t hash, std::shared_ptr<const PSGlyphMask> mask)
        {
            const qint64 maskBytes = mask->coverage.sizeInBytes();
            if (count >= kMasksAShard || bytes + maskBytes > kMaxMaskBytes / qint64(kMaskShards)) {
                table.clear();
                count = 0;
                bytes = 0;
            }
            if (2 * (count + 1) > table.size()) {
                std::vector<Slot> grown(std::max<std::size_t>(64, 2 * table.size()));
                for (Slot& kept : table) {
                    if (kept.mask)
                        slotOf(grown, kept.key, kept.hash) = std::move(kept);
                }
                table = std::move(grown);
            }
            slotOf(table, key, hash) = Slot { hash, key, std::move(mask) };
            ++count;
            bytes += maskBytes;
            slotsToFetch.store(reinterpret_cast<std::uintptr_t>(table.data()), std::memory_order_relaxed);
            lastToFetch.store(table.size() - 1, std::memory_order_relaxed);
        }

    private:
        // The slot that holds the key, or the free slot where it goes.
        static Slot& slotOf(std::vector<Slot>& table, const MaskKey& key, std::size_t hash)
        {
            const std::size_t last = table.size() - 1;
            // The low bits chose the shard.
            for (std::size_t i = hash / kMaskShards;; ++i) {
                Slot& slot = table[i & last];
                if (!slot.mask || (slot.hash == hash && slot.key == key))
                    return slot;
            }
        }
    };
    std::array<MaskShard, kMaskShards> maskShards;

    // The mask of the key, found kept or made and kept.
    std::shared_ptr<const PSGlyphMask> maskOf(const MaskKey& key, std::size_t hash)
    {
        MaskShard& shard = maskShards[hash % kMaskShards];
        {
            std::lock_guard lock(shard.mutex);
            if (std::shared_ptr<const PSGlyphMask> found = shard.find(key, hash))
                return found;
        }
        // Made outside every lock: other threads' glyphs need not wait for it.
        const QTransform place(key.matrix[0], key.matrix[1], key.matrix[2], key.matrix[3],
            double(key.phase / kOriginSteps) / kOriginSteps, double(key.phase % kOriginSteps) / kOriginSteps);
        std::shared_ptr<const PSGlyphMask> made = coverageOf(key.glyph->outline, place);
        ++masksMadeSoFar;
        std::lock_guard lock(shard.mutex);
        if (std::shared_ptr<const PSGlyphMask> found = shard.find(key, hash))
            return found;
        shard.keep(key, hash, made);
        return made;
    }

    // The face of that name, found or made (not yet opened); nullptr past
    // the bounds on faces.
    Face* face(const QByteArray& fontName)
    {
        // A thread shows glyph after glyph of one face: the last face it
        // found is found again without the lock the threads share.
        struct LastFound {
            const Store* store = nullptr;
            QByteArray name;
            Face* face = nullptr;
        };
        thread_local LastFound last;
        if (last.store == this && last.name == fontName)
            return last.face;
        Face* found = findOrMakeFace(fontName);
        if (found)
            last = { this, fontName, found };
        return found;
    }

    Face* findOrMakeFace(const QByteArray& fontName)
    {
        {
            std::shared_lock lock(facesMutex);
            if (const auto found = faces.find(fontName); found != faces.end())
                return found->second.get();
        }
        std::lock_guard lock(facesMutex);
        if (const auto found = faces.find(fontName); found != faces.end())
            return found->second.get();
        // Only the standard fonts are ever found, and the faces of single
        // named glyphs (namedGlyphFace) are bounded apart.
        const bool named = fontName.contains(kNamedGlyph);
        if (named ? namedFaces >= kMaxNamedGlyphFaces : faces.size() - namedFaces >= 64)
            return nullptr;
        namedFaces += named;
        return faces.emplace(fontName, std::make_unique<Face>()).first->second.get();
    }

    // The glyph, read on first use; nullptr for an unknown font.
    const PSPaintGlyphs::Glyph* glyph(const QByteArray& fontName, unsigned char code)
    {
        Face* face = this->face(fontName);
        if (!face)
            return nullptr;
        Glyph& glyph = face->glyphs[code];
        if (glyph.read.load(std::memory_order_acquire))
            return &glyph.glyph;
        std::lock_guard lock(face->reading);
        if (!face->opened) {
            const qsizetype named = fontName.indexOf(kNamedGlyph);
            face->font = Font::fontWithNameSize(QString::fromLatin1(named < 0 ? fontName : fontName.left(named)), 1.0);
            if (named >= 0 && face->font) {
                std::array<QByteArray, 256> names;
                names[0] = fontName.mid(named + 1);
                face->font = face->font->reencoded(names);
            }
            face->opened = true;
        }
        if (!face->font)
            return nullptr;
        if (!glyph.read.load(std::memory_order_relaxed)) {
            PSPaintGlyphs::Glyph& read = glyph.glyph;
            read.outline = painterPathOf(face->font->outlineOfCode(code));
            read.outline.setFillRule(Qt::WindingFill);
            // Both of the outline's boxes worked out now, while it is this
            // thread's alone: a path keeps them inside its shared data,
            // which the copies handed out share.
            read.box = read.outline.controlPointRect();
            read.outline.boundingRect();
            read.advance = face->font->widthOfCode(code);
            glyph.read.store(true, std::memory_order_release);
        }
        return &glyph.glyph;
    }
};

PSPaintGlyphs::PSPaintGlyphs()
    : store_(std::make_unique<Store>())
{
}

PSPaintGlyphs::~PSPaintGlyphs() = default;

PSPaintGlyphs& PSPaintGlyphs::shared()
{
    static PSPaintGlyphs glyphs;
    return glyphs;
}

QByteArray PSPaintGlyphs::namedGlyphFace(const QByteArray& fontName, QByteArrayView glyphName)
{
    if (fontName.contains(kNamedGlyph) || glyphName.isEmpty() || glyphName.size() > 127
        || glyphName.contains(kNamedGlyph))
        return {};
    const QByteArray face = fontName + kNamedGlyph + glyphName.toByteArray();
    return store_->glyph(face, 0) ? face : QByteArray();
}

const PSPaintGlyphs::Glyph* PSPaintGlyphs::glyphOf(const QByteArray& fontName, unsigned char code)
{
    return store_->glyph(fontName, code);
}

bool PSPaintGlyphs::exists(const QByteArray& fontName)
{
    return store_->glyph(fontName, ' ') != nullptr;
}

bool PSPaintGlyphs::drawsMasks(const QTransform& glyphToDevice)
{
    const double reach = std::max({ std::fabs(glyphToDevice.m11()), std::fabs(glyphToDevice.m12()),
        std::fabs(glyphToDevice.m21()), std::fabs(glyphToDevice.m22()) });
    return std::isfinite(reach) && reach <= kMaxMaskedSize;
}

namespace {

MaskKey maskKeyOf(const PSPaintGlyphs::Glyph& glyph, const QTransform& glyphToDevice, QPoint phase)
{
    return { &glyph, { glyphToDevice.m11(), glyphToDevice.m12(), glyphToDevice.m21(), glyphToDevice.m22() },
        phase.x() * kOriginSteps + phase.y() };
}

} // namespace

std::shared_ptr<const PSGlyphMask> PSPaintGlyphs::mask(const Glyph& glyph, const QTransform& glyphToDevice, QPoint phase)
{
    const MaskKey key = maskKeyOf(glyph, glyphToDevice, phase);
    return store_->maskOf(key, MaskKeyHash()(key));
}

void PSPaintGlyphs::masks(std::span<const MaskAsked> asked, std::vector<std::shared_ptr<const PSGlyphMask>>* found)
{
    // Each mask's slot asked of the memory first, all of them before any is
    // looked up: a page's glyphs are spread over tables too large for the
    // cache, and one by one each lookup waited for its slot.
    thread_local std::vector<std::pair<MaskKey, std::size_t>> keys;
    keys.clear();
    for (const MaskAsked& a : asked) {
        const MaskKey key = maskKeyOf(*a.glyph, a.glyphToDevice, a.phase);
        const std::size_t hash = MaskKeyHash()(key);
        store_->maskShards[hash % Store::kMaskShards].prefetch(hash);
        keys.emplace_back(key, hash);
    }
    found->clear();
    found->reserve(keys.size());
    for (const auto& [key, hash] : keys)
        found->push_back(store_->maskOf(key, hash));
    releaseIfLarge(keys);
}

qint64 PSPaintGlyphs::masksMade()
{
    return masksMadeSoFar;
}

void PSGlyphRun::add(
    PSPaintGlyphs& glyphs, const PSPaintGlyphs::Glyph& glyph, const QTransform& glyphToDevice, QPointF origin)
{
    // An outline of nothing covers nothing: no mask is asked for.
    if (glyph.outline.isEmpty())
        return;
    const auto [pixelX, stepX] = pixelAndStep(origin.x());
    const auto [pixelY, stepY] = pixelAndStep(origin.y());
    glyphs_ = &glyphs;
    asked_.push_back({ &glyph, glyphToDevice, QPoint(stepX, stepY) });
    pixels_.emplace_back(pixelX, pixelY);
}

void PSGlyphRun::reserve(std::size_t more)
{
    // Grown at least twice over, as adding would grow it: text along a
    // path shows its letters one by one into one run.
    const std::size_t needed = asked_.size() + more;
    if (needed > asked_.capacity()) {
        asked_.reserve(std::max(needed, 2 * asked_.capacity()));
        pixels_.reserve(asked_.capacity());
    }
}

void PSGlyphRun::place()
{
    if (asked_.empty())
        return;
    std::vector<std::shared_ptr<const PSGlyphMask>> masks;
    glyphs_->masks(asked_, &masks);
    for (std::size_t k = 0; k < masks.size(); ++k) {
        if (masks[k]->coverage.isNull())
            continue;
        const QPoint at = pixels_[k] + masks[k]->offset;
        placed_.push_back({ std::move(masks[k]), at });
    }
    asked_.clear();
    pixels_.clear();
}

std::vector<PSPaintMark> PSGlyphRun::marks(const PSPaintMark& style)
{
    place();
    std::vector<PSPaintMark> made;
    const QRgb ink = style.color.rgba();
    const int alpha = qAlpha(ink);
    // The picture's pixel for a level of coverage, worked out once for each
    // level where a picture has more pixels than there are levels (small
    // text's pictures have fewer).
    const auto pixelAt = [&](int level) {
        return qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), (level * alpha + 127) / 255));
    };
    std::array<QRgb, 256> atLevel;
    bool levelsMade = false;
    std::size_t i = 0;
    while (i < placed_.size()) {
        // A stretch of glyphs whose box stays within the bound (a glyph
        // alone always fits: masks are of bounded size).
        QRect box(placed_[i].at, placed_[i].mask->coverage.size());
        std::size_t end = i + 1;
        for (; end < placed_.size(); ++end) {
            const QRect grown = box.united(QRect(placed_[end].at, placed_[end].mask->coverage.size()));
            if (qint64(grown.width()) * grown.height() > kMaxPicturePixels)
                break;
            box = grown;
        }
        // Coverage of the stretch, each glyph laid over the ones before.
        // (Summed in bytes the thread keeps: a picture of them would be
        // made, filled and freed for every run.)
        thread_local std::vector<uchar> coverage;
        const qsizetype coverageLine = box.width();
        coverage.assign(std::size_t(coverageLine) * std::size_t(box.height()), 0);
        uchar* const coverageBits = coverage.data();
        for (std::size_t k = i; k < end; ++k) {
            const QImage& glyph = placed_[k].mask->coverage;
            const QPoint at = placed_[k].at - box.topLeft();
            const int glyphWidth = glyph.width(), glyphHeight = glyph.height();
            const uchar* const glyphBits = glyph.constBits();
            const qsizetype glyphLine = glyph.bytesPerLine();
            for (int y = 0; y < glyphHeight; ++y) {
                const uchar* in = glyphBits + y * glyphLine;
                uchar* out = coverageBits + (at.y() + y) * coverageLine + at.x();
                for (int x = 0; x < glyphWidth; ++x) {
                    // The glyphs of a run lie side by side (at most a
                    // kerned pair's edges overlap): two sharing a pixel
                    // cover the sum of their shares of it. Laid one over
                    // the other, they would cover less (40 % and 40 % make
                    // 64 %), which left text of a few pixels to the em some
                    // 4 % short of its ink.
                    out[x] = uchar(std::min(255, out[x] + in[x]));
                }
            }
        }
        QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
        uchar* const pictureBits = picture.bits();
        const qsizetype pictureLine = picture.bytesPerLine();
        const int boxWidth = box.width(), boxHeight = box.height();
        const bool byLevels = std::size_t(boxWidth) * std::size_t(boxHeight) > atLevel.size();
        if (byLevels && !levelsMade) {
            for (int level = 0; level < 256; ++level)
                atLevel[std::size_t(level)] = pixelAt(level);
            levelsMade = true;
        }
        for (int y = 0; y < boxHeight; ++y) {
            const uchar* in = coverageBits + y * coverageLine;
            auto* out = reinterpret_cast<QRgb*>(pictureBits + y * pictureLine);
            if (byLevels) {
                for (int x = 0; x < boxWidth; ++x)
                    out[x] = atLevel[in[x]];
            } else {
                for (int x = 0; x < boxWidth; ++x)
                    out[x] = pixelAt(in[x]);
            }
        }
        PSPaintMark mark;
        mark.color = style.color;
        mark.clip = style.clip;
        mark.picture = std::move(picture);
        mark.pictureAt = box.topLeft();
        mark.reach = QRectF(box);
        made.push_back(std::move(mark));
        i = end;
        releaseIfLarge(coverage);
    }
    return made;
}

QImage aliasedGlyphPicture(const QImage& picture, const QColor& color)
{
    const QRgb ink = color.rgba();
    const int alpha = qAlpha(ink);
    const QRgb whole = qPremultiply(ink);
    QImage aliased(picture.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(aliased.scanLine(y));
        // A pixel's coverage is its alpha over the colour's.
        for (int x = 0; x < picture.width(); ++x)
            out[x] = alpha > 0 && 2 * qAlpha(in[x]) >= alpha ? whole : 0;
    }
    return aliased;
}

} // namespace moldra
