// The pattern itself: its archive, its procedure text, making it current in
// a PostScript context, and its preview. The table, the folders and the files
// are pattern_library.cpp.

#include "effects/pattern.h"

#include "graphics/own_picture_role.h"
#include "framework/bit_order.h"
#include "framework/compatibility.h"
#include "framework/defaults_helpers.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "graphics/ps_init.h"
#include "graphics/ps_wraps.h"
#include "graphics/screen_prologue.h"

#include "platform/archive_objects.h"
#include "platform/archive_refusal.h"
#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"
#include "platform/unarchiver.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Pattern, Object, Pattern::kVersion)

namespace {

quint64 builtCount = 0;

// The patterns whose procedure is being built, innermost last: a use of one
// of them while its own tile is drawn would never end.
std::vector<const Pattern*>& building()
{
    static std::vector<const Pattern*> stack;
    return stack;
}

bool isBuilding(const Pattern* pattern)
{
    const auto& stack = building();
    return std::find(stack.begin(), stack.end(), pattern) != stack.end();
}

class BuildingMark {
public:
    explicit BuildingMark(const Pattern* pattern) { building().push_back(pattern); }
    ~BuildingMark() { building().pop_back(); }
    BuildingMark(const BuildingMark&) = delete;
    BuildingMark& operator=(const BuildingMark&) = delete;
};

std::function<std::unique_ptr<PatternTileRendererRole>()>& tileRendererFactory()
{
    static std::function<std::unique_ptr<PatternTileRendererRole>()> factory;
    return factory;
}

// %f of the C library: six decimals.
QByteArray fixed(float value)
{
    return QByteArray::number(double(std::isfinite(value) ? value : 0.0f), 'f', 6);
}

// A step of exactly 0 would put every tile on the same place: it becomes a
// tenth of a point, wherever the pattern comes from.
float drawableStep(float step)
{
    return step == 0 ? 0.1f : step;
}

// Every copy of the tile that covers a point is painted there, so tiles
// that overlap many times over cost the server in proportion: a 24-point
// tile a tenth of a point apart is 240 copies each way, more than the time
// a render is given. The procedure sets the tiles no closer than this many
// to the tile's extent, in the step's direction; the stored step is kept.
constexpr float kMostCopiesAcross = 8;

float boundedStep(float step, float extent)
{
    const float least = std::fabs(extent) / kMostCopiesAcross;
    return std::fabs(step) >= least ? step : std::copysign(least, step);
}

// The key under which a context or the servers hold a pattern's definition.
QByteArray definitionKey(const Pattern& pattern)
{
    return "pattern:" + pattern.patternName().toUtf8();
}

} // namespace

Pattern::Pattern(const QString& name, const std::array<float, 4>& bbox, int tilingType, float xStep, float yStep,
    GraphicList graphics)
    : bbox_(bbox)
    , xStep_(drawableStep(xStep))
    , yStep_(drawableStep(yStep))
    , name_(name)
    , graphics_(std::move(graphics))
    , paintType_(1)
    , tilingType_(tilingType & 3)
{
    createProcedure();
}

std::shared_ptr<Pattern> Pattern::deepCopy() const
{
    GraphicList copies;
    copies.reserve(graphics_.size());
    for (const auto& graphic : graphics_)
        if (graphic)
            copies.push_back(graphic->deepCopy());
    return std::make_shared<Pattern>(name_, bbox_, tilingType_, xStep_, yStep_, std::move(copies));
}

void Pattern::setTileRenderer(std::function<std::unique_ptr<PatternTileRendererRole>()> factory)
{
    tileRendererFactory() = std::move(factory);
}

quint64 Pattern::proceduresBuilt()
{
    return builtCount;
}

// ----- The procedure ------------------------------------------------------------------------

void Pattern::createProcedure()
{
    initialized_ = false;
    ++generation_;
    ++builtCount;
    const float width = bbox_[2] - bbox_[0];
    const float height = bbox_[3] - bbox_[1];
    QByteArray text = "<<\n";
    text += "/PaintType " + QByteArray::number(paintType_) + " /PatternType 1 /TilingType "
        + QByteArray::number(tilingType_) + "\n";
    text += "/BBox [" + fixed(0) + ' ' + fixed(0) + ' ' + fixed(width) + ' ' + fixed(height) + "]\n";
    text += "/XStep " + fixed(boundedStep(xStep_, width)) + " /YStep " + fixed(boundedStep(yStep_, height)) + "\n";
    text += "/PaintProc {\nbegin\n";
    text += getCode();
    text += "\nend\n}\n";
    text += ">>\n";
    // The name through the literal-name writer: a name that is one plain
    // PostScript name stands as it is; any other is a string made a name.
    text += "matrix  makepattern " + ps::formatLiteralName(name_.toUtf8()) + " exch def\n";
    paintProc_ = text;
    image_ = QImage();
}

const QByteArray& Pattern::procedureText()
{
    if (!paintProc_)
        createProcedure();
    return *paintProc_;
}

QByteArray Pattern::definitionText()
{
    // In a dictionary of its own, inside stopped: a damaged tile leaves the
    // pattern undefined and the rest of the prologue standing.
    return "/moldraPatterns where { pop } { userdict /moldraPatterns 64 dict put } ifelse\n"
           "countdictstack { moldraPatterns begin\n"
        + procedureText()
        + "end } stopped { countdictstack exch sub { end } repeat } { pop } ifelse\n";
}

void Pattern::initProcInServer()
{
    if (PSContext* context = PSContext::current()) {
        context->writeRaw(definitionText());
        context->noteDefined(definitionKey(*this) + '#' + QByteArray::number(quintptr(this), 16) + '#'
            + QByteArray::number(generation_));
    }
}

QByteArray Pattern::getCode()
{
    const float width = bbox_[2] - bbox_[0];
    const float height = bbox_[3] - bbox_[1];
    auto& factory = tileRendererFactory();
    if (!factory)
        return {};
    const BuildingMark mark(this);
    // The tile's own patterns are built before its graphics are drawn, so
    // no tile is drawn while another one is.
    for (const std::shared_ptr<Pattern>& inner : patternsInTile())
        if (!isBuilding(inner.get()))
            inner->procedureText();
    const std::unique_ptr<PatternTileRendererRole> renderer = factory();
    return renderer ? renderer->tileCode(graphics_, width, height) : QByteArray();
}

QByteArray Pattern::filteredStringFromData(const QByteArray& eps)
{
    // Bytes as they are: decoding them would change backslashes in strings.
    const qsizetype setup = eps.indexOf("%%EndSetup");
    if (setup < 0)
        return eps;
    const qsizetype start = setup + qsizetype(sizeof "%%EndSetup");
    const qsizetype trailer = eps.indexOf("%%Trailer", start);
    const qsizetype end = trailer >= 0 ? trailer - 1 : eps.size() - 1;
    if (start >= end)
        return {};
    return eps.mid(start, end - start);
}

void Pattern::patternsUsedBy(const GraphicList& list, std::vector<std::shared_ptr<Pattern>>& into)
{
    for (std::size_t i = list.size(); i-- > 0;) {
        Graphic* graphic = list[i].get();
        if (!graphic)
            continue;
        if (auto* group = dynamic_cast<Group*>(graphic)) {
            patternsUsedBy(group->subGraphics(), into);
            continue;
        }
        if (!graphic->usePattern())
            continue;
        // The table keeps one pattern per name: the same pattern is the
        // same name.
        if (std::shared_ptr<Pattern> pattern = patternForName(graphic->patternName())) {
            if (std::find(into.begin(), into.end(), pattern) == into.end())
                into.push_back(std::move(pattern));
        }
    }
}

std::vector<std::shared_ptr<Pattern>> Pattern::patternsInTile() const
{
    std::vector<std::shared_ptr<Pattern>> used;
    patternsUsedBy(graphics_, used);
    return used;
}

void Pattern::setPatternName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    createProcedure();
}

void Pattern::setTilingType(int type)
{
    tilingType_ = type & 3;
    createProcedure();
}

// ----- Making it current ----------------------------------------------------------------------

bool Pattern::set()
{
    if (!define())
        return false;
    initialized_ = true;
    PSSetPattern(name_.toUtf8());
    return true;
}

bool Pattern::define()
{
    PSContext* context = PSContext::current();
    if (!context)
        return false;
    if (isBuilding(this)) {
        qCWarning(lcGraphics, "PATTERN: %s uses itself in its own tile: drawn without the pattern",
            qUtf8Printable(name_));
        return false;
    }
    // The patterns its tile uses first, each where this context needs it.
    std::vector<std::shared_ptr<Pattern>> order;
    std::vector<const Pattern*> visiting { this };
    std::function<void(Pattern&)> visit = [&](Pattern& pattern) {
        for (const std::shared_ptr<Pattern>& inner : pattern.patternsInTile()) {
            if (std::find(visiting.begin(), visiting.end(), inner.get()) != visiting.end()
                || std::find(order.begin(), order.end(), inner) != order.end() || isBuilding(inner.get()))
                continue;
            visiting.push_back(inner.get());
            visit(*inner);
            visiting.pop_back();
            order.push_back(inner);
        }
    };
    visit(*this);
    procedureText();
    const auto define = [context](Pattern& pattern) {
        // Unique to this pattern object and its text.
        const QByteArray version = QByteArray::number(quintptr(&pattern), 16) + '#'
            + QByteArray::number(pattern.generation_);
        if (context->isDrawingToScreen()) {
            // The servers keep it in their prologue.
            const QByteArray key = definitionKey(pattern);
            if (!screen_prologue::holds(key, version))
                screen_prologue::define(key, pattern.definitionText(), version);
            return;
        }
        const QByteArray key = definitionKey(pattern) + '#' + version;
        if (!context->hasDefined(key)) {
            context->writeRaw(pattern.definitionText());
            context->noteDefined(key);
        }
    };
    for (const std::shared_ptr<Pattern>& inner : order)
        define(*inner);
    define(*this);
    return true;
}

bool Pattern::setPatternNamed(const QString& name)
{
    std::shared_ptr<Pattern> pattern = patternForName(name);
    if (!pattern)
        return false;
    try {
        return pattern->set();
    } catch (const std::exception& error) {
        qCWarning(lcGraphics, "PATTERN: %s: could not set - it might be damaged. (%s)", qUtf8Printable(name),
            error.what());
        return false;
    }
}

// ----- The preview -----------------------------------------------------------------------------

const QImage& Pattern::image()
{
    if (image_.isNull())
        makeImagesOf({ this });
    return image_;
}

void Pattern::makeImages(const std::vector<std::shared_ptr<Pattern>>& patterns)
{
    std::vector<Pattern*> wanted;
    for (const std::shared_ptr<Pattern>& pattern : patterns)
        if (pattern && pattern->image_.isNull() && std::find(wanted.begin(), wanted.end(), pattern.get()) == wanted.end())
            wanted.push_back(pattern.get());
    makeImagesOf(wanted);
}

namespace {

// A swatch on its sheet: white, the pattern over it, a hairline frame.
// The pattern is made current at the swatch's own corner, so it tiles from
// there as in a swatch rendered alone; a pattern that fails in the server
// leaves its swatch white and the rest of the sheet standing.
QByteArray swatchOpening(int x, int y)
{
    return "gsave " + QByteArray::number(x) + ' ' + QByteArray::number(y)
        + " translate 0 0 28 28 rectclip 1 setgray 0 0 28 28 rectfill\n"
          "save countdictstack mark {\n";
}

const char* const kSwatchClosing = "} stopped { cleartomark countdictstack exch sub { end } repeat } { pop pop } "
                                   "ifelse restore\n"
                                   "0 setgray 0 setlinewidth 0 1 27 27 rectstroke grestore\n";

// A sheet of swatches is a server job that defines the patterns it uses
// itself, at its start, as a print job does: the definitions die with the
// job, and the prologue every server keeps (and runs again when it changes)
// holds only what pages draw, not the whole library.
class SwatchSheetContext : public PSScreenContext {
public:
    bool isDrawingToScreen() const override { return false; }
};

QImage placeholderSwatch()
{
    const int side = int(Pattern::kPreviewSide);
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawRect(0, 0, side - 1, side - 2);
    return picture;
}

} // namespace

void Pattern::makeImagesOf(const std::vector<Pattern*>& patterns)
{
    if (patterns.empty())
        return;
    const int side = int(kPreviewSide);
    const int count = int(patterns.size());
    // A sheet for each server (the servers render them at once), none
    // smaller than 16 swatches: a job costs more than a few swatches do.
    const int servers = ownPictureServers();
    const int sheets = std::clamp((count + 15) / 16, 1, servers);
    const int perSheet = (count + sheets - 1) / sheets;
    const int columns = int(std::ceil(std::sqrt(double(perSheet))));
    const int rows = (perSheet + columns - 1) / columns;
    std::vector<OwnPictureJob> jobs;
    for (int first = 0; first < count; first += perSheet) {
        const int last = std::min(first + perSheet, count);
        SwatchSheetContext context;
        {
            PSContextScope scope(context);
            for (int i = first; i < last; ++i) {
                Pattern& pattern = *patterns[std::size_t(i)];
                const int place = i - first;
                // The definitions first, outside the swatch's save and
                // restore, so that a later swatch using the same patterns
                // finds them.
                pattern.define();
                // Row 0 at the top of the sheet's picture.
                context.writeRaw(swatchOpening(place % columns * side, (rows - 1 - place / columns) * side));
                const bool wasInitialized = pattern.initialized_;
                if (pattern.set())
                    context.writeRaw("0 0 28 28 rectfill\n");
                pattern.initialized_ = wasInitialized;
                context.writeRaw(kSwatchClosing);
            }
        }
        OwnPictureJob job;
        job.postScript = context.takeJob();
        job.pixels = QSize(columns * side, rows * side);
        job.zoom = 1;
        jobs.push_back(std::move(job));
    }
    const std::vector<QImage> made = renderOwnPictures(jobs);
    for (int i = 0; i < count; ++i) {
        const QImage& sheet = made[std::size_t(i / perSheet)];
        const int place = i % perSheet;
        QImage swatch = sheet.isNull()
            ? placeholderSwatch()
            : sheet.copy(place % columns * side, place / columns * side, side, side)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        patterns[std::size_t(i)]->image_ = std::move(swatch);
    }
}

// ----- The archive -----------------------------------------------------------------------------

void Pattern::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("IICC", std::uint32_t(paintType_), std::uint32_t(tilingType_),
        static_cast<unsigned char>(initialized_), static_cast<unsigned char>(cantOverwrite_));
    coder.encodeValuesOfObjCTypes("iffffff", std::int32_t(xuid_), bbox_[0], bbox_[1], bbox_[2], bbox_[3], xStep_,
        yStep_);
    ObjectPtr name = std::make_shared<StringObject>(name_);
    ObjectPtr proc = paintProc_ ? std::make_shared<StringObject>(QString::fromLatin1(*paintProc_)) : nullptr;
    ObjectPtr graphics = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(graphics_.begin(), graphics_.end()));
    coder.encodeValuesOfObjCTypes("@@@", name, proc, graphics);
    coder.encodeObject(color_ ? std::make_shared<ColorObject>(*color_) : nullptr);
}

namespace {

GraphicList graphicsOf(const Unarchiver& coder, const ObjectPtr& collection)
{
    GraphicList graphics;
    for (const ObjectPtr& element : ArrayObject::elementsOf(collection)) {
        auto graphic = std::dynamic_pointer_cast<Graphic>(element);
        if (!graphic)
            refuseArchive(coder, ArchiveErrorKind::UnexpectedClass, "a pattern's tile holds something that is no graphic");
        graphics.push_back(std::move(graphic));
    }
    return graphics;
}

} // namespace

void Pattern::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    const int v = coder.versionForClassName("Pattern").value_or(kVersion);
    std::int32_t xuid = 0;
    if (v <= 299) {
        std::int32_t word = 0;
        coder.decodeValuesOfObjCTypes("iiffffff", word, xuid, bbox_[0], bbox_[1], bbox_[2], bbox_[3], xStep_, yStep_);
        // Laid out from the most significant bit then.
        const std::uint32_t w = KNSwapIntBitFields(std::uint32_t(word));
        paintType_ = int(w & 3);
        tilingType_ = int((w >> 2) & 3);
        initialized_ = (w >> 4) & 1;
        cantOverwrite_ = (w >> 5) & 1;
    } else {
        std::uint32_t paint = 0, tiling = 0;
        unsigned char init = 0, cant = 0;
        coder.decodeValuesOfObjCTypes("IICC", paint, tiling, init, cant);
        paintType_ = int(paint & 3);
        tilingType_ = int(tiling & 3);
        initialized_ = init & 1;
        cantOverwrite_ = cant & 1;
        coder.decodeValuesOfObjCTypes("iffffff", xuid, bbox_[0], bbox_[1], bbox_[2], bbox_[3], xStep_, yStep_);
    }
    xuid_ = xuid;
    for (float value : { bbox_[0], bbox_[1], bbox_[2], bbox_[3], xStep_, yStep_ })
        if (!std::isfinite(value) || std::fabs(value) > 1e6f)
            refuseArchive(coder, ArchiveErrorKind::Malformed, "a pattern's box or step is no number that can be drawn");
    // Held to what a pattern made here may hold.
    xStep_ = drawableStep(xStep_);
    yStep_ = drawableStep(yStep_);
    if (v <= 399) {
        std::optional<QByteArray> name, proc;
        std::int32_t dropped = 0;
        ObjectPtr list;
        coder.decodeValuesOfObjCTypes("*i*@", name, dropped, proc, list);
        name_ = name ? QString::fromUtf8(*name) : QString();
        graphics_ = graphicsOf(coder, initFromList(list));
    } else {
        ObjectPtr name, proc, graphics;
        coder.decodeValuesOfObjCTypes("@@@", name, proc, graphics);
        auto nameString = std::dynamic_pointer_cast<StringObject>(name);
        if (name && !nameString)
            refuseArchive(coder, ArchiveErrorKind::UnexpectedClass, "a pattern's name is no string");
        if (proc && !std::dynamic_pointer_cast<StringObject>(proc))
            refuseArchive(coder, ArchiveErrorKind::UnexpectedClass, "a pattern's procedure is no string");
        name_ = nameString ? nameString->value() : QString();
        graphics_ = graphicsOf(coder, graphics);
    }
    // The stored procedure is never used: PostScript from a file would run
    // in the servers and be copied into print jobs. It is built again from
    // the graphics when the pattern is first drawn.
    paintProc_.reset();
    if (v <= 399) {
        color_ = coder.decodeLegacyColor();
    } else {
        color_ = coder.decodeColor();
    }
    whereStored_ = 0;
    image_ = QImage();
}

} // namespace moldra
