#include "platform/ps_paint_glyphs.h"

#include "platform/font_metrics.h"

#include <QHash>
#include <QPainter>

#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace moldra {

namespace {

// Between a font's name and a glyph's in the name of a named glyph's face.
constexpr char kNamedGlyph = '\x1f';

// Samples per pixel along each axis, as the server's text anti-aliasing
// takes them.
constexpr int kSamples = 4;

// The grid glyph outlines' points are rounded to, per pixel.
constexpr double kPointGrid = 64;

// Glyphs whose font matrix reaches past this many device pixels per unit of
// glyph space are filled as paths.
constexpr double kMaxMaskedSize = 100;

struct MaskKey {
    QByteArray font;
    std::array<double, 4> matrix {};
    unsigned char code = 0;
    unsigned char phase = 0;
    bool operator==(const MaskKey&) const = default;
};

struct MaskKeyHash {
    std::size_t operator()(const MaskKey& k) const noexcept
    {
        std::size_t h = qHash(k.font);
        for (const double m : k.matrix)
            h = h * 1000003u ^ std::hash<double>()(m);
        return h * 31u + k.code * 4u + k.phase;
    }
};

// The coverage of a device-space outline sampled 4 x 4 per pixel at the
// samples' centres.
std::shared_ptr<const PSGlyphMask> coverageOf(const QPainterPath& outline)
{
    auto mask = std::make_shared<PSGlyphMask>();
    if (outline.isEmpty())
        return mask;
    const QRectF box = outline.boundingRect();
    const int left = int(std::floor(box.left())), top = int(std::floor(box.top()));
    const int width = int(std::ceil(box.right())) - left, height = int(std::ceil(box.bottom())) - top;
    if (width <= 0 || height <= 0)
        return mask;
    QImage samples(width * kSamples, height * kSamples, QImage::Format_Grayscale8);
    samples.fill(0);
    {
        QPainter painter(&samples);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(kSamples, kSamples);
        painter.translate(-left, -top);
        painter.fillPath(outline, Qt::white);
    }
    QImage coverage(width, height, QImage::Format_Alpha8);
    for (int y = 0; y < height; ++y) {
        uchar* out = coverage.scanLine(y);
        for (int x = 0; x < width; ++x) {
            int inked = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                const uchar* row = samples.constScanLine(y * kSamples + sy) + x * kSamples;
                for (int sx = 0; sx < kSamples; ++sx)
                    inked += row[sx] >= 128;
            }
            out[x] = uchar((inked * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    }
    mask->coverage = std::move(coverage);
    mask->offset = QPoint(left, top);
    return mask;
}

} // namespace

struct PSPaintGlyphs::Store {
    struct Glyph {
        bool read = false;
        QPainterPath outline;
        double advance = 0;
    };
    struct Face {
        std::optional<Font> font;
        std::array<Glyph, 256> glyphs;
    };
    std::mutex mutex;
    std::map<QByteArray, Face> fonts;
    std::size_t namedFaces = 0;
    std::unordered_map<MaskKey, std::shared_ptr<const PSGlyphMask>, MaskKeyHash> masks;

    // The glyph, read on first use; nullptr for an unknown font. Called
    // with the mutex held.
    const Glyph* glyph(const QByteArray& fontName, unsigned char code)
    {
        auto found = fonts.find(fontName);
        if (found == fonts.end()) {
            // Only the standard fonts are ever found, and the faces of
            // single named glyphs (namedGlyphFace) are bounded apart.
            const qsizetype named = fontName.indexOf(kNamedGlyph);
            if (named < 0 ? fonts.size() - namedFaces >= 64 : namedFaces >= kMaxNamedGlyphFaces)
                return nullptr;
            Face face;
            face.font = Font::fontWithNameSize(QString::fromLatin1(named < 0 ? fontName : fontName.left(named)), 1.0);
            if (named >= 0) {
                ++namedFaces;
                if (face.font) {
                    std::array<QByteArray, 256> names;
                    names[0] = fontName.mid(named + 1);
                    face.font = face.font->reencoded(names);
                }
            }
            found = fonts.emplace(fontName, std::move(face)).first;
        }
        Face& face = found->second;
        if (!face.font)
            return nullptr;
        Glyph& glyph = face.glyphs[code];
        if (!glyph.read) {
            glyph.outline = painterPathOf(face.font->outlineOfCode(code));
            glyph.outline.setFillRule(Qt::WindingFill);
            glyph.advance = face.font->widthOfCode(code);
            glyph.read = true;
        }
        return &glyph;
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

bool PSPaintGlyphs::glyph(const QByteArray& fontName, unsigned char code, QPainterPath* outline, double* advance)
{
    std::lock_guard lock(store_->mutex);
    const Store::Glyph* glyph = store_->glyph(fontName, code);
    if (!glyph)
        return false;
    *outline = glyph->outline;
    *advance = glyph->advance;
    return true;
}

QByteArray PSPaintGlyphs::namedGlyphFace(const QByteArray& fontName, QByteArrayView glyphName)
{
    if (fontName.contains(kNamedGlyph) || glyphName.isEmpty() || glyphName.size() > 127
        || glyphName.contains(kNamedGlyph))
        return {};
    const QByteArray face = fontName + kNamedGlyph + glyphName.toByteArray();
    std::lock_guard lock(store_->mutex);
    return store_->glyph(face, 0) ? face : QByteArray();
}

bool PSPaintGlyphs::exists(const QByteArray& fontName)
{
    std::lock_guard lock(store_->mutex);
    return store_->glyph(fontName, ' ') != nullptr;
}

bool PSPaintGlyphs::drawsMasks(const QTransform& glyphToDevice)
{
    const double reach = std::max({ std::fabs(glyphToDevice.m11()), std::fabs(glyphToDevice.m12()),
        std::fabs(glyphToDevice.m21()), std::fabs(glyphToDevice.m22()) });
    return std::isfinite(reach) && reach <= kMaxMaskedSize;
}

std::shared_ptr<const PSGlyphMask> PSPaintGlyphs::mask(
    const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice, int phaseX, int phaseY)
{
    MaskKey key { fontName,
        { glyphToDevice.m11(), glyphToDevice.m12(), glyphToDevice.m21(), glyphToDevice.m22() }, code,
        static_cast<unsigned char>((phaseX & 3) * 4 + (phaseY & 3)) };
    QPainterPath outline;
    {
        std::lock_guard lock(store_->mutex);
        if (auto found = store_->masks.find(key); found != store_->masks.end())
            return found->second;
        const Store::Glyph* glyph = store_->glyph(fontName, code);
        if (!glyph)
            return nullptr;
        outline = glyph->outline;
    }
    // Made outside the lock: other threads' glyphs need not wait for it.
    QTransform place(glyphToDevice.m11(), glyphToDevice.m12(), glyphToDevice.m21(), glyphToDevice.m22(),
        double(phaseX & 3) / kSamples, double(phaseY & 3) / kSamples);
    QPainterPath device = place.map(outline);
    // The outline's points on the server's grid of a 64th of a pixel (a
    // 16th of a sample). Measured against the server's anti-aliased glyphs
    // of Helvetica-Bold and Courier at 8-24 points, pixels two levels of 15
    // or more apart: 1.6 % as they fall, 0.6-0.8 % rounded so (a 32nd of a
    // pixel 1.1-1.3 %, a 128th or rounding down 1.9-2.3 %).
    for (int i = 0; i < device.elementCount(); ++i) {
        const QPainterPath::Element e = device.elementAt(i);
        device.setElementPositionAt(i, std::round(e.x * kPointGrid) / kPointGrid, std::round(e.y * kPointGrid) / kPointGrid);
    }
    std::shared_ptr<const PSGlyphMask> made = coverageOf(device);
    std::lock_guard lock(store_->mutex);
    if (store_->masks.size() >= kMaxMasks)
        store_->masks.clear();
    return store_->masks.emplace(std::move(key), std::move(made)).first->second;
}

bool PSGlyphRun::add(PSPaintGlyphs& glyphs, const QByteArray& fontName, unsigned char code,
    const QTransform& glyphToDevice, QPointF origin)
{
    // The origin to the nearest whole pixel across and quarter pixel up
    // and down. Measured against the server on a paragraph of Times and
    // Helvetica: with quarter pixels across too, 41 % of its pixels were
    // more than 32 levels off at 100 % and 33 % at 200 %, glyphs standing
    // up to half a pixel apart; with whole pixels across, 1.5 % and 0.8 %.
    // Up and down it made no difference there (the lines' baselines lie on
    // whole pixels).
    const double qx = std::floor(origin.x() + 0.5) * kSamples, qy = std::floor(origin.y() * kSamples + 0.5);
    const int phaseX = int(qx - std::floor(qx / kSamples) * kSamples);
    const int phaseY = int(qy - std::floor(qy / kSamples) * kSamples);
    std::shared_ptr<const PSGlyphMask> mask = glyphs.mask(fontName, code, glyphToDevice, phaseX, phaseY);
    if (!mask)
        return false;
    if (mask->coverage.isNull())
        return true;
    const QPoint pixel(int(std::floor(qx / kSamples)), int(std::floor(qy / kSamples)));
    placed_.push_back({ std::move(mask), pixel });
    placed_.back().at += placed_.back().mask->offset;
    return true;
}

std::vector<PSPaintMark> PSGlyphRun::marks(const PSPaintMark& style) const
{
    std::vector<PSPaintMark> made;
    const QRgb ink = style.color.rgba();
    const int alpha = qAlpha(ink);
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
        QImage coverage(box.size(), QImage::Format_Alpha8);
        coverage.fill(0);
        for (std::size_t k = i; k < end; ++k) {
            const QImage& glyph = placed_[k].mask->coverage;
            const QPoint at = placed_[k].at - box.topLeft();
            for (int y = 0; y < glyph.height(); ++y) {
                const uchar* in = glyph.constScanLine(y);
                uchar* out = coverage.scanLine(at.y() + y) + at.x();
                for (int x = 0; x < glyph.width(); ++x)
                    out[x] = uchar(out[x] + (in[x] * (255 - out[x]) + 127) / 255);
            }
        }
        QImage picture(box.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < box.height(); ++y) {
            const uchar* in = coverage.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                const int a = (in[x] * alpha + 127) / 255;
                out[x] = qPremultiply(qRgba(qRed(ink), qGreen(ink), qBlue(ink), a));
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
    }
    return made;
}

} // namespace moldra
