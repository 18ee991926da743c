// The older layouts of the page archive: the GraphicView block of class
// versions below 400, and the framework layer's block of every version
// (its older forms differ only in a few values).
//
// Flag words of versions before 300 were laid out from the most significant
// bit. Reversing the whole word puts every field in its place but leaves the
// bits of a multi-bit field reversed too (framework/bit_order.h): the grid
// field and the ruler units are put back in order after the reversal, so an
// old page keeps its grid spacing and units. Pages of versions 0 to 2 already
// had today's order.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_archive_support.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_layers.h"

#include "graphics/background_image.h"

#include "framework/bit_order.h"

#include "platform/archive_objects.h"
#include "platform/unarchiver.h"

#include <cstdint>

namespace moldra {

namespace {

using C = unsigned char;

} // namespace

void GraphicView::readOldBaseBlock(Unarchiver& coder, int version)
{
    using namespace page_archive;
    std::shared_ptr<ArrayObject> list;
    std::int16_t word = 0;

    if (version <= 2) {
        float gray = 0;
        coder.decodeValuesOfObjCTypes("@sf", list, word, gray);
        glist_ = graphicsOf(coder, list);
        // Today's bit order; the grid spacing was not kept.
        gvFlags_ = GVFlags::fromWord(std::uint16_t(word));
        gridColor_ = Color::calibratedWhite(gray, 1);
        if (version >= 1)
            coder.decodeObject(); // the edit view: a new one is made
        return;
    }

    float zoom = 0;
    if (version >= 300) {
        float spacing = 0;
        coder.decodeValuesOfObjCTypes("ff@", zoom, spacing, list);
        glist_ = graphicsOf(coder, list);
        gridSpacing_ = spacing;
        readGViewFlags(coder);
        gridColor_ = coder.decodeLegacyColor();
        readPatternsOfFrom(glist_, coder);
        readThemOtherFlags(coder);
        coder.decodeObject();
    } else {
        if (version == 4 || version == 5)
            coder.decodeValuesOfObjCTypes("f", zoom);
        coder.decodeValuesOfObjCTypes("@s", list, word);
        glist_ = graphicsOf(coder, list);
        gvFlags_ = GVFlags::fromWord(KNSwapShortBitFields(std::uint16_t(word)));
        gvFlags_.grid = KNSwapCharBitFields(std::uint8_t(gvFlags_.grid));
        gridSpacing_ = gvFlags_.grid;
        gridColor_ = coder.decodeLegacyColor();
        if (version >= 5) {
            std::shared_ptr<ArrayObject> patterns;
            std::int32_t third = 0;
            coder.decodeValuesOfObjCTypes("@i", patterns, third);
            patternList_ = patternsOf(coder, patterns);
            checkAndLoadPatterns(patternList_);
            patternList_.clear();
            gv3Flags_ = GV3Flags::fromWord(std::uint32_t(third));
            // No layer list follows in these layouts: a page that says it
            // has layers would have none to name.
            gv3Flags_.hasLayers = 0;
        }
        layers_->nextLayerNumber_ = 0;
        layers_->layerList_.clear();
        coder.decodeObject();
    }
    zoom_ = zoom;
    handZoomToApplication(zoom);
}

void GraphicViewKestrin::readKestrinInfo(Unarchiver& coder)
{
    gvknFlags_ = GVKNFlags();
    hasImage_ = false;
    imageVisible_ = false;
    bgColor_ = Color::white();
    if (!gvFlags_.readAnotherFlag)
        return;

    const int version = coder.versionForClassName("GraphicView").value_or(0);
    if (version <= 299) {
        std::int16_t stored = 0;
        coder.decodeValuesOfObjCTypes("s", stored);
        const std::uint16_t word = KNSwapShortBitFields(std::uint16_t(stored));
        gvknFlags_.useBgColor = (word >> 10) & 1;
        gvknFlags_.displayDisabled = (word >> 11) & 1;
        gvknFlags_.tooBigToCache = (word >> 12) & 1;
        gvknFlags_.units = std::uint16_t(reverseTwoBits((word >> 13) & 3));
    } else {
        readGVKNFlags(coder);
    }
    if (gvknFlags_.useBgColor)
        bgColor_ = version >= 400 ? coder.decodeColor().value_or(Color::white()) : coder.decodeLegacyColor();
}

void GraphicViewKestrin::readGVKNFlags(Unarchiver& coder)
{
    C hasImage, imageVisible, useBgColor, displayDisabled, tooBigToCache;
    std::uint32_t nextLayerNumber, reserved, units;
    coder.decodeValuesOfObjCTypes("CCIICCCI", hasImage, imageVisible, nextLayerNumber, reserved, useBgColor,
        displayDisabled, tooBigToCache, units);
    // Every layout stores the template image next: the picture itself from
    // class version 420, its file's path before (read again from the file
    // once the page is read, readTemplateImage).
    const int version = coder.versionForClassName("GraphicView").value_or(0);
    templateImage_.reset();
    templateImagePath_.clear();
    if (hasImage) {
        if (version >= 420) {
            templateImage_ = coder.decodeObject<BackgroundImage>();
        } else if (version >= 400) {
            templateImagePath_ = coder.decodeString();
        } else {
            std::optional<QByteArray> path;
            coder.decodeValuesOfObjCTypes("*", path);
            templateImagePath_ = path ? QString::fromUtf8(*path) : QString();
        }
    }
    hasImage_ = hasImage != 0 && (templateImage_ || !templateImagePath_.isEmpty());
    imageVisible_ = imageVisible != 0;
    layers().setNextLayerNumber(std::int32_t(nextLayerNumber));
    gvknFlags_.useBgColor = useBgColor != 0;
    gvknFlags_.displayDisabled = displayDisabled != 0;
    gvknFlags_.tooBigToCache = tooBigToCache != 0;
    gvknFlags_.units = std::uint16_t(units & 3);
}

} // namespace moldra
