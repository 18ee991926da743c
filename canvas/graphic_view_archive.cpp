// The canvas archive (the current layout, class version 420, and what every
// reader does after it) and the PostScript page output: the definitions
// every page output begins with, the end of page for EPS output, and the
// pattern bookkeeping of the archive and the pattern library.
//
// Patterns: a page archives the patterns its graphics use (into groups), each
// once, and reading registers them with the pattern table, which keeps a
// pattern it already knows under that name. Print and EPS output define the
// page's patterns, and the patterns their tiles use before them, once in the
// prologue.

#include "canvas/eps_operation.h"
#include "canvas/flipped_view.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_archive_support.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "canvas/graphic_view_layers.h"
#include "webexport/page_html_record.h"

#include "graphics/background_image.h"
#include "canvas/guide.h"
#include "canvas/pattern_bookkeeping.h"

#include "effects/pattern.h"

#include "framework/app_kestrin.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/layer.h"
#include "graphics/ps_init.h"

#include "platform/archive_objects.h"
#include "platform/archive_refusal.h"
#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/read_repairs.h"
#include "platform/logging.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

using C = unsigned char;

// A cache above this many pixels is not made when a page is read: the page
// is drawn directly instead. A real page at a working zoom stays far below
// it; a damaged size must not take the machine's memory.
constexpr double largestCachePixels = double(1 << 26);

bool cacheFits(float zoom, Size size)
{
    return double(zoom) * size.width * double(zoom) * size.height <= largestCachePixels;
}

std::shared_ptr<ArrayObject> arrayOf(const GraphicList& list)
{
    return std::make_shared<ArrayObject>(std::vector<ObjectPtr>(list.begin(), list.end()));
}

} // namespace

namespace page_archive {

GraphicList graphicsOf(const Unarchiver& coder, const std::shared_ptr<ArrayObject>& list)
{
    GraphicList graphics;
    for (const ObjectPtr& element : ArrayObject::elementsOf(list)) {
        if (!element)
            continue;
        auto graphic = std::dynamic_pointer_cast<Graphic>(element);
        if (!graphic)
            refuseArchive(coder, ArchiveErrorKind::UnexpectedClass,
                "a page's graphics list holds a " + element->classInfo().name());
        graphics.push_back(std::move(graphic));
    }
    return graphics;
}

std::vector<std::shared_ptr<Layer>> layersOf(const Unarchiver& coder, const std::shared_ptr<ArrayObject>& list)
{
    std::vector<std::shared_ptr<Layer>> layers;
    for (const ObjectPtr& element : ArrayObject::elementsOf(list)) {
        if (!element)
            continue;
        auto layer = std::dynamic_pointer_cast<Layer>(element);
        if (!layer)
            refuseArchive(coder, ArchiveErrorKind::UnexpectedClass,
                "a page's layer list holds a " + element->classInfo().name());
        layers.push_back(std::move(layer));
    }
    return layers;
}

std::vector<std::shared_ptr<Pattern>> patternsOf(const Unarchiver& coder, const std::shared_ptr<ArrayObject>& list)
{
    std::vector<std::shared_ptr<Pattern>> patterns;
    for (const ObjectPtr& element : ArrayObject::elementsOf(list)) {
        if (!element)
            continue;
        auto pattern = std::dynamic_pointer_cast<Pattern>(element);
        if (!pattern)
            refuseArchive(coder, ArchiveErrorKind::UnexpectedClass,
                std::string("a page's pattern list holds a ") + element->classInfo().name());
        patterns.push_back(std::move(pattern));
    }
    return patterns;
}

void handZoomToApplication(float zoom)
{
    if (!(zoom > 0) || !std::isfinite(zoom))
        return;
    if (AppKestrin* app = AppKestrin::shared())
        app->setLoadZoom(zoom);
}

} // namespace page_archive

// ---------------------------------------------------------------------------
// Writing

void GraphicView::encodeWithCoder(Archiver& coder) const
{
    Responder::encodeWithCoder(coder);
    // The view's own state: the page rectangle. The frame follows from it
    // and the zoom.
    coder.encodeValuesOfObjCTypes("R", bounds_);
    coder.encodeValuesOfObjCTypes("ff@", zoom_, gridSpacing_, arrayOf(glist_));
    writeGViewFlags(coder);
    coder.encodeColor(gridColor_);
    writePatternsOfTo(glist_, coder);
    writeThemOtherFlags(coder);
    // The edit view is a plain widget that holds nothing between edits; a
    // reader makes a new one. Its place in the layout stays.
    coder.encodeObject(nullptr);
    auto title = pageTitle_.isNull() ? nullptr : std::make_shared<StringObject>(pageTitle_);
    coder.encodeValuesOfObjCTypes("@@", title, ivarDictionary_);
}

void GraphicView::writeGViewFlags(Archiver& coder) const
{
    const GVFlags& f = gvFlags_;
    coder.encodeValuesOfObjCTypes("CCCCCCC", C(f.groupInSlist), C(f.cacheing), C(f.suspendLinkUpdate), C(f.showGrid),
        C(f.locked), C(f.gridDisabled), C(f.readAnotherFlag));
}

void GraphicView::writeThemOtherFlags(Archiver& coder) const
{
    // A default layer the user hid, locked, renamed or annotated is kept
    // even without other layers: its graphics carry that state already.
    bool keepLayers = gv3Flags_.hasLayers;
    if (!keepLayers && layers_->layerList_.size() == 1) {
        const Layer& only = *layers_->layerList_.front();
        keepLayers = !only.isVisible() || only.isLocked() || !only.layerNote().isEmpty()
            || only.layerName() != localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Default layer"));
    }
    coder.encodeValuesOfObjCTypes("CC", C(gv3Flags_.hasGuides), C(keepLayers));
    if (keepLayers) {
        const auto& list = layers_->layerList_;
        auto layers = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(list.begin(), list.end()));
        coder.encodeValuesOfObjCTypes("@", layers);
    }
}

void GraphicView::writePatternsOfTo(const GraphicList& list, Archiver& coder) const
{
    std::vector<std::shared_ptr<Pattern>> used;
    getPatternListOfInto(list, used);
    coder.encodeValuesOfObjCTypes("@", std::make_shared<ArrayObject>(std::vector<ObjectPtr>(used.begin(), used.end())));
}

void GraphicViewKestrin::encodeWithCoder(Archiver& coder) const
{
    // Writing marks the page itself: the flags say what the archive holds.
    auto* self = const_cast<GraphicViewKestrin*>(this);
    self->gvFlags_.readAnotherFlag = 1;
    self->gv3Flags_.hasGuides = guideList_.empty() ? 0 : 1;
    GraphicView::encodeWithCoder(coder);
    writeKestrinInfo(coder);
    if (gv3Flags_.hasGuides) {
        auto guides = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(guideList_.begin(), guideList_.end()));
        coder.encodeValuesOfObjCTypes("@", guides);
    }
    coder.encodeValuesOfObjCTypes("@", std::shared_ptr<const Object>(html().pageHtmlRecord()));
}

void GraphicViewKestrin::writeKestrinInfo(Archiver& coder) const
{
    auto* self = const_cast<GraphicViewKestrin*>(this);
    self->gvknFlags_.useBgColor = bgColor_ == Color::white() ? 0 : 1;
    writeGVKNFlags(coder);
    if (hasImage_ && templateImage_)
        coder.encodeObject(templateImage_);
    if (gvknFlags_.useBgColor)
        coder.encodeColor(bgColor_);
}

void GraphicViewKestrin::writeGVKNFlags(Archiver& coder) const
{
    // The template image itself follows when the page has one.
    const GVKNFlags& f = gvknFlags_;
    const auto nextLayerNumber = std::uint32_t(layers().nextLayerNumber());
    coder.encodeValuesOfObjCTypes("CCIICCCI", C(hasImage_ && templateImage_ ? 1 : 0), C(imageVisible_), nextLayerNumber, std::uint32_t(0),
        C(f.useBgColor), C(f.displayDisabled), C(f.tooBigToCache), std::uint32_t(f.units));
}

// ---------------------------------------------------------------------------
// Reading

void GraphicView::initWithCoder(Unarchiver& coder)
{
    using namespace page_archive;
    Responder::initWithCoder(coder);
    Rect bounds;
    coder.decodeValuesOfObjCTypes("R", bounds);
    const int version = coder.versionForClassName("GraphicView").value_or(0);
    if (version > classVersion)
        refuseArchive(coder, ArchiveErrorKind::UnsupportedFormat, "the page was written by a newer version");
    if (version < 0)
        refuseArchive(coder, ArchiveErrorKind::Malformed, "the page's class version is negative");

    if (version >= 400) {
        float zoom = 0;
        std::shared_ptr<ArrayObject> list;
        coder.decodeValuesOfObjCTypes("ff@", zoom, gridSpacing_, list);
        zoom_ = zoom;
        glist_ = graphicsOf(coder, list);
        readGViewFlags(coder);
        gridColor_ = coder.decodeColor().value_or(gridColor_);
        readPatternsOfFrom(glist_, coder);
        readThemOtherFlags(coder);
        coder.decodeObject(); // the edit view: a new one is made below
        if (version >= 410) {
            std::shared_ptr<StringObject> title;
            std::shared_ptr<DictionaryObject> dictionary;
            coder.decodeValuesOfObjCTypes("@@", title, dictionary);
            setPageTitle(title ? title->value() : QString());
            ivarDictionary_ = dictionary;
        }
    } else {
        readOldBaseBlock(coder, version);
    }

    // A zoom that is not positive (layouts without one) would give a page
    // of no size: such a page shows at 100 %.
    if (!(zoom_ > 0) || !std::isfinite(zoom_))
        zoom_ = 1;
    const auto fitsWidget = [this](float side) {
        return std::isfinite(side) && side >= 0 && double(zoom_) * side <= double(QWIDGETSIZE_MAX);
    };
    if (!std::isfinite(bounds.origin.x) || !std::isfinite(bounds.origin.y) || !fitsWidget(bounds.size.width)
        || !fitsWidget(bounds.size.height))
        refuseArchive(coder, ArchiveErrorKind::Malformed, "the page's size or zoom is out of range");
    bounds_ = bounds;
    frameSize_ = Size(zoom_ * bounds_.size.width, zoom_ * bounds_.size.height);
    resize(int(std::ceil(frameSize_.width)), int(std::ceil(frameSize_.height)));

    // A spacing of 0 (old layouts without one, or a damaged value) is no
    // grid: neither drawn nor snapped to.
    if (!(gridSpacing_ > 0) || !std::isfinite(gridSpacing_)) {
        gridSpacing_ = 0;
        gvFlags_.showGrid = 0;
        gvFlags_.gridDisabled = 1;
    }

    patternList_.clear();
    for (std::size_t i = glist_.size(); i-- > 0;) {
        GraphicPtr replacement = glist_[i]->replaceWithImage();
        // A graphic that cannot be replaced (a damaged legacy graphic) is
        // dropped; it said so itself.
        if (!replacement)
            glist_.erase(glist_.begin() + std::ptrdiff_t(i));
        else if (replacement != glist_[i])
            glist_[i] = std::move(replacement);
    }
    slist_.reserve(glist_.size());
    getSelection();
    resetGUP();
    if (!editView_)
        editView_ = createEditView();
    blastOutDefs();
    resetCache(cacheFits(zoom_, bounds_.size) ? cacheRasterOf(bounds_.size) : QSize());
    initClassVars();
    registerForDragging();
}

void GraphicView::readGViewFlags(Unarchiver& coder)
{
    C groupInSlist, cacheing, suspendLinkUpdate, showGrid, locked, gridDisabled, readAnotherFlag;
    coder.decodeValuesOfObjCTypes("CCCCCCC", groupInSlist, cacheing, suspendLinkUpdate, showGrid, locked, gridDisabled,
        readAnotherFlag);
    GVFlags& f = gvFlags_;
    f.groupInSlist = groupInSlist != 0;
    f.cacheing = cacheing != 0;
    f.suspendLinkUpdate = suspendLinkUpdate != 0;
    f.showGrid = showGrid != 0;
    f.locked = locked != 0;
    f.gridDisabled = gridDisabled != 0;
    f.readAnotherFlag = readAnotherFlag != 0;
}

void GraphicView::readThemOtherFlags(Unarchiver& coder)
{
    C hasGuides, hasLayers;
    coder.decodeValuesOfObjCTypes("CC", hasGuides, hasLayers);
    gv3Flags_.hasGuides = hasGuides != 0;
    gv3Flags_.hasLayers = hasLayers != 0;
    if (gv3Flags_.hasLayers) {
        std::shared_ptr<ArrayObject> layers;
        coder.decodeValuesOfObjCTypes("@", layers);
        layers_->layerList_ = page_archive::layersOf(coder, layers);
    } else {
        layers_->nextLayerNumber_ = 0;
        layers_->layerList_.clear();
    }
}

void GraphicView::readPatternsOfFrom(const GraphicList&, Unarchiver& coder)
{
    std::shared_ptr<ArrayObject> patterns;
    coder.decodeValuesOfObjCTypes("@", patterns);
    patternList_ = page_archive::patternsOf(coder, patterns);
    checkAndLoadPatterns(patternList_);
    patternList_.clear();
}

void GraphicViewKestrin::initWithCoder(Unarchiver& coder)
{
    using namespace page_archive;
    GraphicView::initWithCoder(coder);
    const int version = coder.versionForClassName("GraphicView").value_or(0);
    readKestrinInfo(coder);
    guideList_.clear();
    if (gv3Flags_.hasGuides) {
        std::shared_ptr<ArrayObject> guides;
        coder.decodeValuesOfObjCTypes("@", guides);
        for (const ObjectPtr& element : ArrayObject::elementsOf(guides)) {
            if (!element)
                continue;
            auto guide = std::dynamic_pointer_cast<Guide>(element);
            if (!guide)
                refuseArchive(coder, ArchiveErrorKind::UnexpectedClass, "a page's guide list holds a " + element->classInfo().name());
            guideList_.push_back(std::move(guide));
        }
        gv3Flags_.hasGuides = guideList_.empty() ? 0 : 1;
    }
    html().setPageHtmlRecord(nullptr);
    if (version >= 411) {
        // Only the page's HTML settings have a place here.
        if (ObjectPtr record = coder.decodeObject()) {
            auto pageRecord = std::dynamic_pointer_cast<PageHtmlRecord>(record);
            if (!pageRecord)
                refuseArchive(coder, ArchiveErrorKind::UnexpectedClass, "a page's web record is a " + record->classInfo().name());
            html().setPageHtmlRecord(std::move(pageRecord));
        }
    }
    if (!cacheFits(zoom_, bounds_.size))
        gvknFlags_.tooBigToCache = 1;
    // Pages of older layouts kept only the template's file: it is read again.
    // A file that cannot be read drops the template, noted as a repair: the
    // document's opening says so once it is read (no alert can run in the
    // middle of reading it) and marks it edited.
    if (hasImage_ && !templateImage_) {
        templateImage_ = BackgroundImage::initFromFileIn(templateImagePath_, bounds_.size);
        if (!templateImage_) {
            qCWarning(lcDocuments) << "The template image" << templateImagePath_ << "cannot be read; the page drops it";
            ReadRepairs::note(this, RepairKind::MissingFile);
            hasImage_ = false;
            imageVisible_ = false;
            templateImagePath_.clear();
        }
    }
    for (const GraphicPtr& graphic : glist_)
        graphic->readInByView(this);
}

// ---------------------------------------------------------------------------
// Patterns and PostScript page output

void GraphicView::getPatternListOfInto(const GraphicList& list, std::vector<std::shared_ptr<Pattern>>& into)
{
    Pattern::patternsUsedBy(list, into);
}

void GraphicView::outputPatternProcs(const GraphicList& list)
{
    std::vector<std::shared_ptr<Pattern>> used;
    getPatternListOfInto(list, used);
    definePatternsInCurrentContext(used);
}

void GraphicView::checkAndLoadPatterns(const std::vector<std::shared_ptr<Pattern>>& patterns)
{
    for (std::size_t i = patterns.size(); i-- > 0;) {
        std::shared_ptr<Pattern> pattern = patterns[i];
        if (!pattern)
            continue;
        // A pattern the table knows under the name stays; the archived copy
        // is dropped. An unknown one is drawn for the document but joins the
        // user's library (a file of the user's folder) only when the user
        // saves it.
        if (Pattern::patternExists(pattern->patternName()))
            continue;
        QString error;
        if (!Pattern::enterFromDocument(pattern, &error) && !error.isEmpty())
            qCWarning(lcDocuments, "A pattern of the archive was not registered: %s", qUtf8Printable(error));
        pattern->setInitialized(false);
    }
}

void GraphicView::blastOutDefs()
{
    PSInit();
    outputPatternProcs(glist_);
}

void GraphicView::endPrologue()
{
    blastOutDefs();
}

void GraphicView::beginTrailer()
{
    doShowPage();
}

void GraphicView::doShowPage()
{
    PSContext* context = PSContext::current();
    if (context && !context->isDrawingToScreen() && EPSOperationScope::isActive())
        context->writeOperator("showpage");
}

void GraphicView::emitPatternIn(Graphic* graphic)
{
    if (!graphic || !graphic->usePattern())
        return;
    if (std::shared_ptr<Pattern> pattern = Pattern::patternForName(graphic->patternName()))
        definePatternsInCurrentContext({ pattern });
}

void GraphicView::emitPatternsInList(const GraphicList& list)
{
    for (std::size_t i = list.size(); i-- > 0;)
        emitPatternIn(list[i].get());
}

void GraphicView::setPageTitle(const QString& title)
{
    pageTitle_ = title.isEmpty() ? QString() : title;
}

} // namespace moldra
