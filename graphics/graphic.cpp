// Graphic: fields and flag words, class-wide state, init, archive and copying.

#include "graphics/graphic.h"

#include "graphics/finite_geometry.h"
#include "graphics/graphic_accessors.h"
#include "graphics/graphic_records.h"
#include "graphics/selection_left_out.h"

#include "framework/app_kestrin.h"
#include "framework/bit_order.h"
#include "framework/defaults_helpers.h"
#include "framework/flag_words.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/read_repairs.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace moldra {

// Keeps a graphic's shared fields in step with their stored form. Layout tables pack the flag
// structs into 32-bit words and back, and encodeWithCoder and initWithCoder pass the fields
// through an archive in one fixed order, where flags written first tell the reader which optional
// values follow. Both sides must therefore change together, with a new class version for a new
// layout. deepCopy runs through the same pair, so a field left out of the archive is also lost in
// copies. Knob size, handle colour and the identifier counter are shared by all graphics, and the
// first two are set from the user's defaults on first use.
MOLDRA_DEFINE_CLASS(Graphic, Object, 421, registerGraphicAccessors(info);
                    // The font panel's action, which a group passes on to its members by name.
                    info.addAction("changeFont:", actionOf(&Graphic::changeFont));
                    AppKestrin::setGraphicClassCursor([](const ClassInfo& c) { return Graphic::cursor(c); });)

// ----- Flag words ------------------------------------------------------------

namespace {

// An entry gives a field, its lowest bit and its width. A linejoin of 2 starts at bit 8 and so
// adds 2 << 8 = 0x200 to the word. Archives of version 299 or less are read through this table, so
// moving a field would misread them.
constexpr FlagLayout<GFlags, 14> gFlagsLayout { {
    MOLDRA_FLAG_FIELD(selected, 0, 1),
    MOLDRA_FLAG_FIELD(active, 1, 1),
    MOLDRA_FLAG_FIELD(eofill, 2, 1),
    MOLDRA_FLAG_FIELD(isFramed, 3, 1),
    MOLDRA_FLAG_FIELD(downhill, 4, 1),
    MOLDRA_FLAG_FIELD(initialized, 5, 1),
    MOLDRA_FLAG_FIELD(linewidthSet, 6, 1),
    MOLDRA_FLAG_FIELD(graySet, 7, 1),
    MOLDRA_FLAG_FIELD(linejoin, 8, 2),
    MOLDRA_FLAG_FIELD(linecap, 10, 2),
    MOLDRA_FLAG_FIELD(fill, 12, 1),
    MOLDRA_FLAG_FIELD(locked, 13, 1),
    MOLDRA_FLAG_FIELD(arrow, 14, 2),
    MOLDRA_FLAG_FIELD(unused, 16, 16),
} };
// The widths above add up to 8 + 2 + 2 + 1 + 1 + 2 + 16 = 32. A field added later has to take its
// bits from `unused`.
static_assert(flagLayoutFillsWord<std::uint32_t>(gFlagsLayout));

// The order of the low sixteen bits is also the order of the sixteen bytes in the archive, so a
// field cannot change its bit without changing the file layout.
constexpr FlagLayout<G2Flags, 17> g2FlagsLayout { {
    MOLDRA_FLAG_FIELD(rotationSet, 0, 1),
    MOLDRA_FLAG_FIELD(borderGraySet, 1, 1),
    MOLDRA_FLAG_FIELD(colorSet, 2, 1),
    MOLDRA_FLAG_FIELD(borderColorSet, 3, 1),
    MOLDRA_FLAG_FIELD(xscaleSet, 4, 1),
    MOLDRA_FLAG_FIELD(yscaleSet, 5, 1),
    MOLDRA_FLAG_FIELD(closepath, 6, 1),
    MOLDRA_FLAG_FIELD(hasMiter, 7, 1),
    MOLDRA_FLAG_FIELD(hasFlat, 8, 1),
    MOLDRA_FLAG_FIELD(flipV, 9, 1),
    MOLDRA_FLAG_FIELD(flipH, 10, 1),
    MOLDRA_FLAG_FIELD(hidden, 11, 1),
    MOLDRA_FLAG_FIELD(layerNotZero, 12, 1),
    MOLDRA_FLAG_FIELD(drawMode, 13, 1),
    MOLDRA_FLAG_FIELD(cantMove, 14, 1),
    MOLDRA_FLAG_FIELD(lockDrawsMinimum, 15, 1),
    MOLDRA_FLAG_FIELD(unused, 16, 16),
} };
static_assert(flagLayoutFillsWord<std::uint32_t>(g2FlagsLayout));

// This word reaches undo records and takeEffectsFrom but not the archive, so its bits can move
// without touching any file.
constexpr FlagLayout<G3Flags, 4> g3FlagsLayout { {
    MOLDRA_FLAG_FIELD(screen, 0, 5),
    MOLDRA_FLAG_FIELD(transfer, 5, 5),
    MOLDRA_FLAG_FIELD(isSavingTiff, 10, 1),
    MOLDRA_FLAG_FIELD(unused, 11, 21),
} };
static_assert(flagLayoutFillsWord<std::uint32_t>(g3FlagsLayout));

} // namespace

std::uint32_t GFlags::word() const { return packFlags<std::uint32_t>(*this, gFlagsLayout); }
// The tables cover `unused` too, so a word saved by an undo record comes back with all 32 bits.
GFlags GFlags::fromWord(std::uint32_t w) { return unpackFlags(w, gFlagsLayout); }
std::uint32_t G2Flags::word() const { return packFlags<std::uint32_t>(*this, g2FlagsLayout); }
G2Flags G2Flags::fromWord(std::uint32_t w) { return unpackFlags(w, g2FlagsLayout); }
std::uint32_t G3Flags::word() const { return packFlags<std::uint32_t>(*this, g3FlagsLayout); }
G3Flags G3Flags::fromWord(std::uint32_t w) { return unpackFlags(w, g3FlagsLayout); }

// ----- Class-wide state --------------------------------------------------------

Graphic::Graphic()
{
    ensureClassSetUp();
}

Graphic::~Graphic() = default;

void Graphic::ensureClassSetUp()
{
    // Set before running: the set-up itself goes through the class setters,
    // which ask for it again.
    static bool done = false;
    if (done)
        return;
    done = true;
    initialize();
}

void Graphic::initialize()
{
    // When initialize() is itself the first use, this call runs it once nested and the lines below
    // then repeat the work with the same defaults. On later calls it returns at once and the
    // defaults are simply read again.
    ensureClassSetUp();
    // The user's stored knob size takes effect here, so that it survives a
    // restart; without one the current width stays.
    const int stored = KNGetDefaultIntValue(QStringLiteral("KnobSize"));
    // Falling back on the present width causes no drift, because the rule gives an odd width back
    // unchanged: 7 has half 3, and 2 * 3 + 1 is 7 again.
    setKnobWidth(stored > 0 ? stored : int(KNOB_WIDTH));
    setHandleColor(KNGetDefaultColorValue(QStringLiteral("SelectionHandleColor")));
}

void Graphic::setKnobWidth(int n)
{
    ensureClassSetUp();
    const int half = std::max(int(std::floor(n / 2.0)), 2);
    KNOB_WIDTH = KNOB_HEIGHT = float(2 * half + 1);
    // A half of 9 gives exactly 19, so the cap first matters at n = 20, where half 10 would give
    // 21.
    if (KNOB_HEIGHT > 19)
        KNOB_WIDTH = KNOB_HEIGHT = 19;
}

void Graphic::setKnobSize(Size size)
{
    ensureClassSetUp();
    const float halfWidth = std::max(std::floor(size.width / 2), 2.0f);
    const float halfHeight = std::max(std::floor(size.height / 2), 2.0f);
    KNOB_WIDTH = 2 * halfWidth + 1;
    KNOB_HEIGHT = 2 * halfHeight + 1;
    // Only the height is tested. A size of 30 by 8 gives 31 by 9 and stays so, while 8 by 30 gives
    // 9 by 31 and then 19 by 19.
    if (KNOB_HEIGHT > 19)
        KNOB_WIDTH = KNOB_HEIGHT = 19;
}

float Graphic::knobWidth()
{
    ensureClassSetUp();
    // KNOB_WIDTH is public and can be set without the setters, even to 0; the floor holds for
    // callers of this method whatever it was set to.
    return std::max(KNOB_WIDTH, 3.0f);
}

void Graphic::setHandleColor(const Color& color)
{
    ensureClassSetUp();
    handle_selection_color = color;
}

Color Graphic::handleColor()
{
    ensureClassSetUp();
    return handle_selection_color;
}

int Graphic::currentGraphicIdentifier()
{
    return currentGraphicIdentifier_;
}

int Graphic::nextCurrentGraphicIdentifier()
{
    // The old value is handed out and the counter raised after it: starting at 1, the first call
    // answers 1 and leaves 2.
    return currentGraphicIdentifier_++;
}

void Graphic::updateCurrentGraphicIdentifier(int n)
{
    // n is the next identifier to hand out, not the last one used, so a caller whose highest is 41
    // passes 42. The counter is only ever raised here: with the counter at 50, n = 42 changes
    // nothing.
    n = std::min(n, largestIdentifier + 1);
    if (n > currentGraphicIdentifier_)
        currentGraphicIdentifier_ = n;
}

void Graphic::initClassVars()
{
    // A size already chosen through the setters passes this test untouched, which is why init and
    // archive reading can call this freely.
    if (KNOB_WIDTH != 0)
        return;
    const int value = KNGetDefaultIntValue(QStringLiteral("KnobSize"));
    // The lower limit differs from setKnobWidth: a stored 0 gives half 2 and a width of 5, but a
    // stored 3 gives half 1 and a width of 3. There is no upper cap here.
    const int half = std::max(value == 0 ? 2 : int(std::floor(value / 2.0)), 1);
    KNOB_WIDTH = KNOB_HEIGHT = float(2 * half + 1);
}

// ----- init ------------------------------------------------------------------

Graphic* Graphic::init()
{
    gFlags_.selected = 1;
    gFlags_.active = 1;
    gFlags_.isFramed = 1;
    linewidth_ = KNGetDefaultFloatValue(QStringLiteral("LineWidth"));
    getBasicColors();
    rotation_ = 0;
    xscale_ = 1;
    yscale_ = 1;
    initClassVars();
    // The identifier is taken here and not in the constructor, so empty graphics made for an
    // archive to fill use up no numbers.
    identifier_ = nextCurrentGraphicIdentifier();
    const AppKestrin* app = AppKestrin::shared();
    // Without an application the graphic goes on layer 0. The virtual setter is used, so a
    // subclass that overrides it takes part.
    setLayerNumber(app ? app->currentLayer() : 0);
    return this;
}

Graphic* Graphic::getBasicColors()
{
    borderColor_ = KNGetDefaultColorValue(QStringLiteral("InitialOutlineColor"));
    color_ = KNGetDefaultColorValue(QStringLiteral("InitialFillColor"));
    return this;
}

// ----- Archive ---------------------------------------------------------------

namespace {

// The line width that is never stored: a graphic without one reads as this.
constexpr float unstoredLineWidth = 0.15f;

} // namespace

namespace {
// Read by encodeWithCoder while it writes the flags, and switched only by the guard object below.
bool selectionLeftOut = false;
} // namespace

SelectionLeftOutOfArchives::SelectionLeftOutOfArchives()
    : was_(selectionLeftOut)
{
    // The former state is kept in was_, so guards can be nested: when an inner one ends, the
    // switch stays on for the outer one.
    selectionLeftOut = true;
}

SelectionLeftOutOfArchives::~SelectionLeftOutOfArchives()
{
    selectionLeftOut = was_;
}

bool SelectionLeftOutOfArchives::isOn()
{
    return selectionLeftOut;
}

// Writes the newest layout only, in the order that initWithCoder reads for version 421. A value is
// left out when it equals what the reader fills in by itself, so leaving it out loses nothing.
void Graphic::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);

    // Which optional values follow is decided from the values as they are
    // now; the graphic's own flags are left alone.
    GFlags g = gFlags_;
    G2Flags g2 = g2Flags_;
    // The comparison is exact on purpose: a width of 0.15 is skipped and read back as the same
    // constant, while 0.150001 is stored.
    g.linewidthSet = linewidth_ != unstoredLineWidth;
    g2.xscaleSet = xscale_ != 1;
    g2.yscaleSet = yscale_ != 1;
    g2.rotationSet = rotation_ != 0;
    g2.borderColorSet = !borderColor_.isEqual(Color::black());
    g2.colorSet = !color_.isEqual(Color::black());
    // Only the local copy is cleared, so the graphic stays selected on the page while its archive
    // reads as unselected.
    if (selectionLeftOut)
        g.selected = 0;

    coder.encodeValuesOfObjCTypes("i", std::int32_t(identifier_));
    coder.encodeValuesOfObjCTypes("ffff", bounds_.origin.x, bounds_.origin.y, bounds_.size.width,
        bounds_.size.height);
    // The flags must precede the optional values, since the reader has nothing else to tell it
    // which ones are there. The adjusted copies go out here, not the members.
    writeFlagGroups(coder, g, g2);
    if (g.linewidthSet)
        coder.encodeValuesOfObjCTypes("f", linewidth_);
    if (g2.rotationSet)
        coder.encodeValuesOfObjCTypes("f", rotation_);
    if (g2.colorSet)
        coder.encodeColor(color_);
    if (g2.borderColorSet)
        coder.encodeColor(borderColor_);
    if (g2.xscaleSet)
        coder.encodeValuesOfObjCTypes("f", xscale_);
    if (g2.yscaleSet)
        coder.encodeValuesOfObjCTypes("f", yscale_);
    // Unlike the flags worked out above, layerNotZero is used as it stands, so code that changes
    // layerNumber_ must keep this bit in step or the layer is not stored.
    if (g2.layerNotZero)
        coder.encodeValuesOfObjCTypes("i", std::int32_t(layerNumber_));
    coder.encodeObject(htmlRecord_);
    coder.encodeString(note_);
    // The spare object slot, which nothing fills.
    coder.encodeValuesOfObjCTypes("@@", animationRecord_, ObjectPtr());
}

void Graphic::writeGraphicFlags(Archiver& coder) const
{
    // Sends the members unadjusted. encodeWithCoder calls writeFlagGroups itself because it has to
    // pass its own copies.
    writeFlagGroups(coder, gFlags_, g2Flags_);
}

void Graphic::writeFlagGroups(Archiver& coder, const GFlags& g, const G2Flags& g2)
{
    using C = unsigned char;
    // The type string and the arguments must match one for one: one-bit flags go as bytes "C", the
    // two-bit linejoin, linecap and arrow as 32-bit "I".
    coder.encodeValuesOfObjCTypes("CCCCCCCCIICCI", C(g.selected), C(g.active), C(g.eofill), C(g.isFramed),
        C(g.downhill), C(g.initialized), C(g.linewidthSet), C(g.graySet), std::uint32_t(g.linejoin),
        std::uint32_t(g.linecap), C(g.fill), C(g.locked), std::uint32_t(g.arrow));
    // Only the low sixteen bits are written, one byte per bit, so flipH at bit 10 is the eleventh
    // byte.
    const std::uint32_t w = g2.word();
    auto bit = [w](int i) { return C((w >> i) & 1); };
    coder.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7),
        bit(8), bit(9), bit(10), bit(11), bit(12), bit(13), bit(14), bit(15));
}

void Graphic::readGraphicFlags(Unarchiver& coder)
{
    unsigned char selected, active, eofill, isFramed, downhill, initialized, linewidthSet, graySet, fill, locked;
    std::uint32_t linejoin, linecap, arrow;
    coder.decodeValuesOfObjCTypes("CCCCCCCCIICCI", selected, active, eofill, isFramed, downhill, initialized,
        linewidthSet, graySet, linejoin, linecap, fill, locked, arrow);
    // A file's byte can hold any value, and only its lowest bit counts: 3 reads as 1 and 2 as 0.
    // The two-bit fields keep their lowest two bits in the same way.
    gFlags_.selected = selected & 1;
    gFlags_.active = active & 1;
    gFlags_.eofill = eofill & 1;
    gFlags_.isFramed = isFramed & 1;
    gFlags_.downhill = downhill & 1;
    gFlags_.initialized = initialized & 1;
    gFlags_.linewidthSet = linewidthSet & 1;
    gFlags_.graySet = graySet & 1;
    gFlags_.linejoin = linejoin & 3;
    gFlags_.linecap = linecap & 3;
    gFlags_.fill = fill & 1;
    gFlags_.locked = locked & 1;
    gFlags_.arrow = arrow & 3;

    unsigned char b[16];
    coder.decodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9],
        b[10], b[11], b[12], b[13], b[14], b[15]);
    // The upper half is not in the archive and keeps what it had, while the low half is rebuilt
    // from nothing. A set b[4], for instance, adds 0x10, which is xscaleSet.
    std::uint32_t w = g2Flags_.word() & 0xffff0000u;
    for (int i = 0; i < 16; ++i)
        w |= std::uint32_t(b[i] & 1) << i;
    g2Flags_ = G2Flags::fromWord(w);
}

void Graphic::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    // The layout is that of the Graphic part, whatever the subclass.
    const int v = coder.versionForClassName("Graphic").value_or(0);

    // Versions up to 3 stored no identifier, so a fresh one is taken and nothing is read. A
    // missing version counts as 0 and lands here too.
    if (v <= 3) {
        identifier_ = nextCurrentGraphicIdentifier();
    } else {
        std::int32_t id;
        coder.decodeValuesOfObjCTypes("i", id);
        identifier_ = id;
        // A negative number or one above a billion is replaced rather than refused, which also
        // keeps such a value away from the shared counter.
        if (id < 0 || id > largestIdentifier) {
            identifier_ = nextCurrentGraphicIdentifier();
            ReadRepairs::note(this, RepairKind::Identifier);
            qCWarning(lcGraphicFiles, "A graphic's identifier %d is out of range: it is %d now", int(id), identifier_);
        }
    }

    // Set before any reading, because the branches below overwrite only the values whose flag is
    // set, and the oldest layout has none of these four.
    xscale_ = 1;
    yscale_ = 1;
    rotation_ = 0;
    layerNumber_ = 0;

    if (v <= 1) {
        float x, y, w, h;
        // Read as a signed short but widened through an unsigned one: -1 becomes 0xffff, so its
        // sign does not spill into the unused upper half.
        std::int16_t flags;
        coder.decodeValuesOfObjCTypes("ffffs", x, y, w, h, flags);
        bounds_ = Rect(x, y, w, h);
        // Not reversed: these archives already had today's layout.
        gFlags_ = GFlags::fromWord(std::uint16_t(flags));
        g2Flags_ = G2Flags();
        linewidth_ = unstoredLineWidth;
        if (gFlags_.linewidthSet)
            coder.decodeValuesOfObjCTypes("f", linewidth_);
        // One gray serves both fill and line in this layout; when none was stored, 0 makes both
        // black.
        float gray = 0;
        if (gFlags_.graySet)
            coder.decodeValuesOfObjCTypes("f", gray);
        color_ = Color::calibratedWhite(gray, 1);
        borderColor_ = Color::calibratedWhite(gray, 1);
    } else {
        if (v <= 299) {
            float x, y, w, h;
            std::int16_t first, second;
            coder.decodeValuesOfObjCTypes("ffffss", x, y, w, h, first, second);
            bounds_ = Rect(x, y, w, h);
            // These versions stored the bits of both words in the opposite order, so each word is
            // turned round before it is unpacked.
            gFlags_ = GFlags::fromWord(KNSwapShortBitFields(std::uint16_t(first)));
            g2Flags_ = G2Flags::fromWord(KNSwapShortBitFields(std::uint16_t(second)));
            // Turning the word round also swaps the two bits inside a two-bit field, so they are
            // swapped back: 1 and 2 change places, 0 and 3 stay. The second word has only one-bit
            // fields in its low half and needs no such step.
            gFlags_.linejoin = reverseTwoBits(gFlags_.linejoin);
            gFlags_.linecap = reverseTwoBits(gFlags_.linecap);
            gFlags_.arrow = reverseTwoBits(gFlags_.arrow);
        } else {
            float x, y, w, h;
            coder.decodeValuesOfObjCTypes("ffff", x, y, w, h);
            bounds_ = Rect(x, y, w, h);
            readGraphicFlags(coder);
        }

        linewidth_ = unstoredLineWidth;
        if (gFlags_.linewidthSet)
            coder.decodeValuesOfObjCTypes("f", linewidth_);
        if (g2Flags_.rotationSet)
            coder.decodeValuesOfObjCTypes("f", rotation_);
        auto readColor = [&coder, v]() {
            // From version 400 a colour is decoded in the present form, and one that comes back
            // empty counts as black; earlier versions use the legacy form.
            if (v >= 400)
                return coder.decodeColor().value_or(Color::black());
            return coder.decodeLegacyColor();
        };
        // The fill colour has to be read before the line colour, as both come from the same stream
        // in that order.
        color_ = g2Flags_.colorSet ? readColor() : Color::black();
        borderColor_ = g2Flags_.borderColorSet ? readColor() : Color::black();
        if (g2Flags_.xscaleSet)
            coder.decodeValuesOfObjCTypes("f", xscale_);
        if (g2Flags_.yscaleSet)
            coder.decodeValuesOfObjCTypes("f", yscale_);
        if (g2Flags_.layerNotZero) {
            std::int32_t layer;
            coder.decodeValuesOfObjCTypes("i", layer);
            layerNumber_ = layer;
        }
    }

    // Version 315 has this record, 316 to 400 do not, and 401 onwards have it again. Reading it
    // for a version without it would put everything after it out of step.
    if (v == 315 || v >= 401)
        htmlRecord_ = coder.decodeObject<HtmlRecordBase>();
    if (v >= 420)
        note_ = coder.decodeString();
    if (v >= 421) {
        // The spare slot is read past and not kept: nothing uses it, and a
        // damaged file may name there the page or group being read, which
        // would then hold itself and never be freed.
        ObjectPtr spare;
        coder.decodeValuesOfObjCTypes("@@", animationRecord_, spare);
    }

    // A damaged file's numbers are made harmless rather than refused: the
    // rest of the document still opens.
    bool damaged = false;
    // Bounds a subclass works out again from its other numbers are made
    // finite all the same, but what they held is no damage of its own.
    bool derivedDamaged = false;
    bounds_ = finiteRect(bounds_, boundsAreDerived() ? derivedDamaged : damaged);
    linewidth_ = finiteWithin(linewidth_, largestCoordinate, unstoredLineWidth, damaged);
    // The limit is a thousand whole turns, so an infinite angle becomes 360,000 degrees and draws
    // like 0. Ordinary angles past 360 are kept as stored.
    rotation_ = finiteWithin(rotation_, 360.0f * 1000.0f, 0.0f, damaged);
    // A scale of 0 would be divided by when the drawing is undone.
    xscale_ = finiteScale(xscale_, damaged);
    // A scale of 0 becomes 1, 50,000 becomes 10,000, and -2 is kept. The helpers only ever set
    // `damaged`, so one report covers all the fields.
    yscale_ = finiteScale(yscale_, damaged);
    if (damaged)
        reportDamagedGeometry(*this);

    // This must follow the repairs, so that the outer frame is worked out from finite numbers.
    recalcOuterBounds();
    initClassVars();
}

void reportDamagedGeometry(const Graphic& graphic)
{
    ReadRepairs::note(&graphic, RepairKind::Geometry);
    qCWarning(lcGraphicFiles).noquote() << QStringLiteral("%1 %2: numbers of its geometry that were not finite, or too "
                                                          "large to draw, were replaced")
                                               .arg(QString::fromStdString(graphic.className()))
                                               .arg(graphic.identifier());
}

void Graphic::writeUserDataPtr(Archiver& coder, const char* string) const
{
    // The terminating zero is not counted or written: "abc" gives 3 and three characters. A null
    // and an empty string both write 0 and cannot be told apart afterwards.
    const std::int32_t length = string ? std::int32_t(std::strlen(string)) : 0;
    coder.encodeValuesOfObjCTypes("i", length);
    if (length != 0)
        coder.encodeArrayOfObjCType("c", std::size_t(length), string);
}

void Graphic::readUserDataPtr(Unarchiver& coder, QByteArray* string)
{
    std::int32_t length;
    coder.decodeValuesOfObjCTypes("i", length);
    QByteArray result;
    if (length != 0) {
        std::vector<char> characters;
        coder.decodeArrayOfObjCType("c", coder.checkCount(length, 1), characters);
        result = QByteArray(characters.data(), qsizetype(characters.size()));
    }
    // With no place to put the result, the characters have still been read, so the stream stands
    // at the next value.
    if (string)
        *string = result;
}

// ----- Copying ---------------------------------------------------------------

std::shared_ptr<Graphic> Graphic::deepCopy() const
{
    // A graphic not held by a shared pointer is archived through a pointer
    // that owns nothing.
    std::shared_ptr<const Object> self = weak_from_this().lock();
    if (!self)
        self = std::shared_ptr<const Object>(std::shared_ptr<const Object>(), this);
    try {
        // The base archive holds neither g3Flags_, group_ nor the remembered inspectors, so the
        // copy starts with those at their defaults and belongs to no group.
        const QByteArray data = Archiver::archivedDataWithRootObject(self);
        // The cast gives null when the object read back is no Graphic, so callers must check for
        // null here as well as after an archive error.
        return std::dynamic_pointer_cast<Graphic>(Unarchiver::unarchiveObjectWithData(data));
    } catch (const ArchiveError&) {
        return nullptr;
    }
}

std::shared_ptr<Graphic> Graphic::deepCopyFromZone(void*) const
{
    return deepCopy();
}

void Graphic::takeEffectsFrom(const Graphic* other)
{
    if (!other)
        return;
    // Whole words are taken, so selected, active, locked and hidden follow the other graphic along
    // with fill mode, caps and joins.
    gFlags_ = other->gFlags_;
    g2Flags_ = other->g2Flags_;
    g3Flags_ = other->g3Flags_;
    linewidth_ = other->linewidth_;
    color_ = other->color_;
    borderColor_ = other->borderColor_;
}

void Graphic::becomeLike(const Graphic* other)
{
    if (!other)
        return;
    // A virtual call, so a subclass that takes over more effects does so here as well. Identifier,
    // layer number, note and records remain this graphic's own.
    takeEffectsFrom(other);
    rotation_ = other->rotation_;
    xscale_ = other->xscale_;
    yscale_ = other->yscale_;
    // outerBounds_ still belongs to the former frame after this, until recalcOuterBounds runs.
    bounds_ = other->bounds_;
}

} // namespace moldra
