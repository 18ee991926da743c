// Unarchives arbitrary bytes with every class of the application registered,
// seeded with graphics (images and the earlier product's legacy graphics
// among them, and graphics filled with patterns), layers and pages (one with
// a template image, one carrying patterns) of the current
// and the older layouts, and reads them as an effect file ("moldraFX") is
// read: an effect graphic that comes back draws (everything it reads) and
// gives its area.
// Damaged archives must raise ArchiveError, never crash, hang or allocate
// without bound; a graphic that reads must archive again and read back.
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_graphics) and exit.
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_layers.h"
#include "effects/arc.h"
#include "effects/compound_path.h"
#include "effects/effect_files.h"
#include "effects/effect_lines.h"
#include "effects/effect_shapes.h"
#include "effects/legacy_graphics.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/paint_brush.h"
#include "effects/path_text.h"
#include "effects/star.h"
#include "effects/ty_graphic.h"
#include "graphics/address_graphic.h"
#include "graphics/background_image.h"
#include "graphics/box_graphic.h"
#include "graphics/circle.h"
#include "graphics/curve.h"
#include "graphics/date_text.h"
#include "graphics/graphic.h"
#include "graphics/box_group.h"
#include "graphics/clip_group.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/layer.h"
#include "graphics/line.h"
#include "graphics/polygon.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/scribble.h"
#include "graphics/text_graphic.h"
#include "product/animation_record.h"
#include "webexport/html_record.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/data_link.h"
#include "platform/image_rep.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"
#include "platform/user_defaults.h"

#include "tests/fuzz/app_fuzz_support.h"
#include "tests/fuzz/pattern_seeds.h"
#include "tests/platform/archive_fixture_writer.h"
#include "tests/support/super_text_record.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

namespace moldra {
namespace {

std::shared_ptr<Graphic> richGraphic()
{
    auto g = std::make_shared<Graphic>();
    g->init();
    const float width = 2.5f;
    g->setLineWidth(&width);
    g->changeColor(Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.5f));
    g->changeBorderColor(Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f));
    g->setFill(1);
    g->setLineJoin(2);
    g->setLineArrow(3);
    g->setLayerNumber(4);
    g->setNote(QStringLiteral("note\nline"));
    auto html = std::make_shared<HTMLRecord>();
    html->setHREF(QStringLiteral("page.html"));
    g->setHtmlRecord(html);
    g->setAnimationRecord(std::make_shared<AnimationRecord>());
    return g;
}

// A plain shape with colours, a fill and a turn.
template <class T>
std::shared_ptr<T> plainShape()
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(Rect(10, 20, 30, 40));
    g->changeColor(Color::calibratedRGB(1, 0.5f, 0));
    g->changeBorderColor(Color::calibratedWhite(0.25f));
    g->setFill(2);
    *g->rotationPtr() = 15;
    return g;
}

// A graphic part of an older layout: version v, with every optional value.
ObjectPtr oldGraphic(int v)
{
    return ArchiveFixtureWriter::legacyObject({ { "Graphic", v } }, [v](Archiver& a) {
        using C = unsigned char;
        if (v > 3)
            a.encodeValuesOfObjCTypes("i", std::int32_t(9));
        if (v <= 1) {
            a.encodeValuesOfObjCTypes("ffffs", 1.0f, 2.0f, 3.0f, 4.0f, std::int16_t(0x00c3));
            a.encodeValuesOfObjCTypes("f", 2.0f);
            a.encodeValuesOfObjCTypes("f", 0.5f);
            return;
        }
        if (v <= 299) {
            a.encodeValuesOfObjCTypes("ffffss", 1.0f, 2.0f, 3.0f, 4.0f, std::int16_t(0xd269), std::int16_t(0xb808));
        } else {
            a.encodeValuesOfObjCTypes("ffff", 1.0f, 2.0f, 3.0f, 4.0f);
            a.encodeValuesOfObjCTypes("CCCCCCCCIICCI", C(1), C(1), C(0), C(1), C(0), C(0), C(1), C(0),
                std::uint32_t(1), std::uint32_t(2), C(1), C(0), std::uint32_t(1));
            a.encodeValuesOfObjCTypes("CCCCCCCCCCCCCCCC", C(1), C(0), C(1), C(1), C(1), C(0), C(0), C(0), C(0), C(0),
                C(0), C(0), C(1), C(0), C(0), C(0));
        }
        a.encodeValuesOfObjCTypes("f", 2.0f);
        a.encodeValuesOfObjCTypes("f", 45.0f);
        for (int i = 0; i < 2; ++i) {
            if (v >= 400)
                a.encodeColor(Color::calibratedRGB(1, 0, 0));
            else
                a.encodeValuesOfObjCTypes("ffff", 1.0f, 0.0f, 0.0f, 1.0f);
        }
        a.encodeValuesOfObjCTypes("f", 1.5f);
        a.encodeValuesOfObjCTypes("i", std::int32_t(3));
        if (v == 315 || v >= 401)
            a.encodeObject(std::make_shared<HTMLRecord>());
        if (v >= 420)
            a.encodeString(QStringLiteral("n"));
        if (v >= 421)
            a.encodeValuesOfObjCTypes("@@", ObjectPtr(), ObjectPtr());
    });
}

// An effect graphic with every effect on and a pattern name.
std::shared_ptr<MRectangle> richEffectGraphic()
{
    auto g = std::make_shared<MRectangle>();
    g->init();
    g->setDrawRect(Rect(10, 20, 60, 40));
    for (auto change : { &MetaGraphic::changeUseFill, &MetaGraphic::changeUseMultiple, &MetaGraphic::changeUseSkew,
             &MetaGraphic::changeUseShadow, &MetaGraphic::changeUseNeon, &MetaGraphic::changeUseShadowOffset })
        (g.get()->*change)(true);
    const float flat = 0.5f, miter = 3, off = 4;
    g->changeFlat(&flat);
    g->changeMiterLimit(&miter);
    g->changeShadOff(&off);
    g->changeFillDirection(3);
    g->setDash(5);
    g->setEffect(3);
    g->setPatternName(QStringLiteral("Bricks"));
    g->getReadyToDisplay();
    return g;
}

// An effect oval of version 299: reversed flag words, the older colour
// records, the outline block.
ObjectPtr oldEffectOval()
{
    auto graphicPart = plainShape<Circle>();
    return ArchiveFixtureWriter::legacyObject({ { "MCircle", 299 }, { "MetaGraphic", 299 }, { "Graphic", 421 } },
        [graphicPart](Archiver& a) {
            graphicPart->Graphic::encodeWithCoder(a);
            a.encodeValuesOfObjCTypes("ssi", std::int16_t(0x4010), std::int16_t(0x0060), std::int32_t(1));
            a.encodeRect(Rect(0, 0, 30, 40));
            for (int i = 0; i < 2; ++i)
                a.encodeValuesOfObjCTypes("ffff", 1.0f, 1.0f, 0.0f, 1.0f);
            a.encodeValuesOfObjCTypes("ffffffffff", 1.0f, 1.0f, 2.0f, 2.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
            a.encodeValuesOfObjCTypes("iiii", std::int32_t(3), std::int32_t(4), std::int32_t(8), std::int32_t(5));
            a.encodeValuesOfObjCTypes("ffii", 2.0f, 4.0f, std::int32_t(0), std::int32_t(1));
            for (int i = 0; i < 2; ++i)
                a.encodeValuesOfObjCTypes("ffff", 0.0f, 0.0f, 1.0f, 1.0f);
            a.encodeValuesOfObjCTypes("f", 90.0f);
            for (int i = 0; i < 2; ++i)
                a.encodeValuesOfObjCTypes("ffff", 0.0f, 1.0f, 0.0f, 1.0f);
            a.encodeValuesOfObjCTypes("cc", static_cast<signed char>(2), static_cast<signed char>(0));
            a.encodeValuesOfObjCTypes("c", static_cast<signed char>(0));
        });
}

// ----- Pictures ---------------------------------------------------------------------

// A small bitmap with a transparent half (archived as TIFF) and an EPS
// drawing.
std::shared_ptr<RotImage> bitmapPicture()
{
    QImage pixels(8, 6, QImage::Format_ARGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.setPixel(x, y, qRgba(30 * x, 40 * y, 90, x < 4 ? 255 : 100));
    return RotImage::initWithPixels(pixels);
}

const QByteArray epsDrawing = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 10 20 40 50\n"
                              "0 0 1 setrgbcolor 10 20 30 30 rectfill\n";

std::shared_ptr<RotImage> epsPicture()
{
    return std::make_shared<RotImage>(readEPSData(epsDrawing));
}

std::shared_ptr<Image> image(const std::shared_ptr<RotImage>& picture)
{
    auto made = std::make_shared<Image>();
    made->initWithImage(picture);
    return made;
}

// An image of the older layouts: version 5 (a 16-bit flag word, the
// shears) and 300 (the link button byte first, four flag bytes), each with
// its picture.
ObjectPtr oldImage(int v)
{
    auto frame = plainShape<Rectangle>();
    return ArchiveFixtureWriter::legacyObject({ { "Image", v }, { "Graphic", 421 } }, [v, frame](Archiver& a) {
        frame->Graphic::encodeWithCoder(a);
        if (v > 5)
            a.encodeValuesOfObjCTypes("c", char(0));
        a.encodeObject(bitmapPicture());
        a.encodeSize(Size(8, 6));
        if (v >= 300) {
            a.encodeValuesOfObjCTypes("CCCC", (unsigned char)0, (unsigned char)0, (unsigned char)1, (unsigned char)0);
            a.encodeValuesOfObjCTypes("f", 15.0f);
        } else {
            a.encodeValuesOfObjCTypes("sf", std::int16_t(0x2000), 15.0f);
        }
        a.encodeValuesOfObjCTypes("ff", 0.3f, 1.0f);
    });
}

// The earlier product's graphics: raw PostScript, and its display text with
// the Super Text record inside.
ObjectPtr legacyPostScript(const QByteArray& data)
{
    auto frame = plainShape<Rectangle>();
    return ArchiveFixtureWriter::legacyObject({ { "PSGraphic", 0 }, { "Graphic", 421 } }, [frame, data](Archiver& a) {
        frame->Graphic::encodeWithCoder(a);
        a.encodeValuesOfObjCTypes("ffffi", 0.0f, 0.0f, 1.0f, 1.0f, std::int32_t(data.size()));
        test::writeBytes(a, data);
    });
}

ObjectPtr legacyDisplayText()
{
    auto frame = plainShape<Rectangle>();
    frame->lockGraphic();
    test::Record record;
    record.kern = true;
    record.kerns = { 1, 2, 3 };
    record.layout = 3;
    Archiver wrapped;
    const QByteArray inner = test::innerRecord(record);
    wrapped.encodeValuesOfObjCTypes("ffi", 150.0f, 80.0f, std::int32_t(inner.size()));
    test::writeBytes(wrapped, inner);
    const QByteArray tydata = wrapped.archiverData();
    return ArchiveFixtureWriter::legacyObject(
        { { "TyphraGraphic", 0 }, { "PSGraphic", 0 }, { "Graphic", 421 } }, [frame, tydata](Archiver& a) {
            frame->Graphic::encodeWithCoder(a);
            a.encodeValuesOfObjCTypes("ffffi", 0.0f, 0.0f, 1.0f, 1.0f, std::int32_t(0));
            test::writeBytes(a, QByteArray());
            a.encodeValuesOfObjCTypes("ffi", 30.0f, 40.0f, std::int32_t(tydata.size()));
            test::writeBytes(a, tydata);
        });
}

QByteArray fixture(const ObjectPtr& root)
{
    ArchiveFixtureWriter w;
    w.encodeRootObject(root);
    return w.archiverData();
}

std::vector<std::pair<QString, QByteArray>> seeds()
{
    auto layer = std::make_shared<Layer>();
    layer->initNumName(2, QStringLiteral("Layer"));
    layer->setLayerNote(QStringLiteral("note"));
    auto oldLayer = ArchiveFixtureWriter::legacyObject({ { "Layer", 0 } }, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("cci**", char(1), char(0), std::int32_t(5), std::optional<QByteArray>("old"),
            std::optional<QByteArray>(""));
    });
    std::vector<std::pair<QString, QByteArray>> out {
        { "graphic", Archiver::archivedDataWithRootObject(richGraphic()) },
        { "layer", Archiver::archivedDataWithRootObject(layer) },
        { "layer_v0", fixture(oldLayer) },
        { "page", Archiver::archivedDataWithRootObject(std::make_shared<ArrayObject>(
                      std::vector<ObjectPtr> { richGraphic(), layer, richGraphic() })) },
    };
    for (int v : { 1, 3, 250, 315, 400, 420 })
        out.emplace_back(QStringLiteral("graphic_v%1").arg(v), fixture(oldGraphic(v)));
    out.emplace_back("rectangle", Archiver::archivedDataWithRootObject(plainShape<Rectangle>()));
    out.emplace_back("circle", Archiver::archivedDataWithRootObject(plainShape<Circle>()));
    auto roundBox = plainShape<RoundBox>();
    roundBox->setRadius(25);
    out.emplace_back("round_box", Archiver::archivedDataWithRootObject(roundBox));
    // Lines: one started at its upper-right end with both heads, and a curve
    // (its own values after the line's start corner), also as archives that
    // record version 0 for Line.
    auto line = plainShape<Line>();
    line->setStartCorner(KnobUpperRight);
    line->setLineArrow(3);
    out.emplace_back("line", Archiver::archivedDataWithRootObject(line));
    auto curve = plainShape<Curve2>();
    curve->setUp(true);
    curve->setRadius(20);
    out.emplace_back("curve", Archiver::archivedDataWithRootObject(curve));
    ArchiveFixtureWriter lineV0;
    lineV0.setClassVersion("Line", 0);
    lineV0.encodeRootObject(curve);
    out.emplace_back("curve_line_v0", lineV0.archiverData());
    // Effect graphics: every effect on; a rose oval of version 299; a round
    // box with its radius.
    out.emplace_back("effect_rectangle", Archiver::archivedDataWithRootObject(richEffectGraphic()));
    out.emplace_back("effect_oval_v299", fixture(oldEffectOval()));
    auto effectBox = std::make_shared<MRoundBox>();
    effectBox->init();
    effectBox->setDrawRect(Rect(0, 0, 50, 30));
    const float radius = 8;
    effectBox->changeRadius(&radius);
    out.emplace_back("effect_round_box", Archiver::archivedDataWithRootObject(effectBox));
    // Lines with effects, as effect files hold them: a downhill line with
    // copies and a shadow, a closed curve bulging up, a straight line.
    auto effectLine = std::make_shared<MLine>();
    effectLine->init();
    effectLine->setBounds(Rect(10, 10, 80, 40));
    effectLine->setStartCorner(KnobUpperLeft);
    effectLine->setLineArrow(3);
    effectLine->changeUseMultiple(true);
    effectLine->changeUseShadow(true);
    effectLine->getReadyToDisplay();
    out.emplace_back("effect_line", Archiver::archivedDataWithRootObject(effectLine));
    auto effectCurve = std::make_shared<MCurve>();
    effectCurve->init();
    effectCurve->setBounds(Rect(0, 0, 50, 30));
    effectCurve->setUp(true);
    effectCurve->changeClosePath(true);
    effectCurve->setRadius(40);
    out.emplace_back("effect_curve", Archiver::archivedDataWithRootObject(effectCurve));
    auto effectStraight = std::make_shared<MStraightLine>();
    effectStraight->init();
    effectStraight->setBounds(Rect(5, 5, 60, 1));
    out.emplace_back("effect_straight_line", Archiver::archivedDataWithRootObject(effectStraight));
    auto box = std::make_shared<BoxGraphic>();
    box->init();
    box->setBounds(Rect(5, 5, 60, 20));
    box->setGraphicType(BoxGraphic::WhiteBezel);
    box->setGraphicStyle(1);
    out.emplace_back("box_graphic", Archiver::archivedDataWithRootObject(box));
    // Freehand outlines: a scribble with arrow heads and a closed polygon.
    auto scribble = std::make_shared<Scribble>();
    scribble->init();
    scribble->startRecordingAt(Point(10, 10));
    for (const Point p : { Point(14, 18), Point(20, 12), Point(31, 25) })
        scribble->moveCornerToConstrain(KnobCreating, p, false);
    scribble->finishRecording();
    scribble->setLineArrow(3);
    out.emplace_back("scribble", Archiver::archivedDataWithRootObject(scribble));
    auto polygon = std::make_shared<Polygon>();
    polygon->init();
    polygon->startRecordingAt(Point(0, 0));
    for (const Point p : { Point(30, 10), Point(10, 40), Point(0, 0) })
        polygon->moveCornerToConstrain(KnobCreating, p, false);
    polygon->finishRecording();
    polygon->setFill(1);
    out.emplace_back("polygon", Archiver::archivedDataWithRootObject(polygon));
    // Texts: a paragraph text, an aligned block, a date marker, and text
    // parts of the older layouts (the linked flag after the RTF, or none).
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}"
                           "\\pard\\qc\\f0\\fs24\\cf1 Text {\\b bold}\\par\n\\u8364?}";
    auto text = std::make_shared<TextGraphic>();
    text->initFromData(&rtf);
    text->setFramed(true);
    out.emplace_back("text", Archiver::archivedDataWithRootObject(text));
    auto address = std::make_shared<AddressGraphic>();
    address->newTextInFontXYWHInterHeightAlign(QStringLiteral("A\nB"), nullptr, *Font::fontWithNameSize(u"Courier", 10),
        1, 2, 100, 30, 0, 2);
    out.emplace_back("address", Archiver::archivedDataWithRootObject(address));
    auto date = std::make_shared<DateText>();
    date->initFrameInFont(Rect(0, 0, 100, 20), nullptr, *Font::fontWithNameSize(u"Times-Roman", 12));
    out.emplace_back("date", Archiver::archivedDataWithRootObject(date));
    for (int v : { 250, 315 }) {
        auto old = ArchiveFixtureWriter::legacyObject({ { "TextGraphic", v }, { "Graphic", 421 } }, [v, rtf](Archiver& a) {
            auto frame = std::make_shared<Graphic>();
            frame->init();
            frame->encodeWithCoder(a);
            a.encodeValuesOfObjCTypes("i", std::int32_t(rtf.size()));
            a.encodeArrayOfObjCType("c", std::size_t(rtf.size()), rtf.constData());
            if (v >= 301)
                a.encodeValuesOfObjCTypes("c", char(1));
        });
        out.emplace_back(QStringLiteral("text_v%1").arg(v), fixture(old));
    }
    // Super Text: kerned, a rose with copies and neon; a full circle with
    // its own radius, skewed and shadowed.
    auto rose = std::make_shared<TYGraphic>();
    rose->init();
    rose->setFont(*Font::fontWithNameSize(u"Times-Bold", 24));
    rose->setStringValue(QStringLiteral("Super \u00e9"));
    const KernRange kerns { 1, 3, 2.5f };
    rose->kernTo(&kerns);
    rose->setEffect(TYGraphic::Rose);
    rose->changeNumberRoseCopies(4);
    rose->changeUseMultiple(true);
    rose->changeUseOutline(true);
    rose->changeUseNeon(true);
    out.emplace_back("super_text_rose", Archiver::archivedDataWithRootObject(rose));
    auto circle = std::make_shared<TYGraphic>();
    circle->init();
    circle->setFont(*Font::fontWithNameSize(u"Helvetica-Oblique", 18));
    circle->setStringValue(QStringLiteral("All round"));
    circle->setEffect(TYGraphic::FullCircle);
    circle->changeUseDefaultRadius(false);
    const float circleRadius = 40;
    circle->changeRadius(&circleRadius);
    circle->changeUseSkew(true);
    circle->changeUseShadow(true);
    circle->changeUseFill(true);
    circle->setNote(QStringLiteral("Futura-Book"));
    circle->changeRESERVED0(true);
    out.emplace_back("super_text_circle", Archiver::archivedDataWithRootObject(circle));
    auto inner = std::make_shared<Group>();
    inner->initListBounds({ plainShape<Circle>(), richGraphic() }, Rect(0, 0, 40, 60));
    auto group = std::make_shared<Group>();
    group->initListBounds({ plainShape<Rectangle>(), inner }, Rect(10, 20, 40, 60));
    out.emplace_back("group", Archiver::archivedDataWithRootObject(group));
    // Version 3: a legacy list of members and nothing after it.
    auto oldGroup = ArchiveFixtureWriter::legacyObject({ { "Group", 3 }, { "Graphic", 3 } }, [](Archiver& a) {
        a.encodeValuesOfObjCTypes("ffffss", 1.0f, 2.0f, 3.0f, 4.0f, std::int16_t(0x4000), std::int16_t(0));
        a.encodeObject(ArchiveFixtureWriter::legacyList({ oldGraphic(3), oldGraphic(3) }));
    });
    out.emplace_back("group_v3", fixture(oldGroup));
    // A box group in its own colours round a group; a mask group whose mask
    // is an effect circle, outlined.
    auto boxGroup = std::make_shared<BoxGroup>();
    boxGroup->init();
    boxGroup->initListBounds({ plainShape<Circle>(), inner->deepCopy() }, Rect(5, 5, 60, 70));
    boxGroup->setGraphicType(2);
    boxGroup->setGraphicStyle(1);
    out.emplace_back("box_group", Archiver::archivedDataWithRootObject(boxGroup));
    auto mask = std::make_shared<ClipGroup>();
    mask->init();
    auto maskCircle = std::make_shared<MCircle>();
    maskCircle->init();
    maskCircle->setDrawRect(Rect(0, 0, 30, 30));
    maskCircle->setBounds(Rect(0, 0, 30, 30));
    maskCircle->getReadyToDisplay();
    mask->initListBounds({ maskCircle, plainShape<Rectangle>() }, maskCircle->bounds());
    mask->changeUseOutline(true);
    out.emplace_back("mask_group", Archiver::archivedDataWithRootObject(mask));
    // Pages: the current layout with graphics, a layer, a guide and a
    // background colour, and the layout of version 299 with its reversed
    // flag words.
    auto canvas = std::make_shared<GraphicViewKestrin>();
    canvas->initWithFrame(Rect(0, 0, 200, 100));
    canvas->insertGraphic(plainShape<Rectangle>());
    canvas->insertGraphic(group);
    canvas->setBgColor(Color::calibratedRGB(0.5f, 0.5f, 1));
    canvas->setPageTitle(QStringLiteral("Title"));
    canvas->gv3Flags().hasLayers = 1;
    canvas->layers().layerList().push_back(layer);
    canvas->guideInsertedAtIsVertical(50, true);
    out.emplace_back("canvas_page", Archiver::archivedDataWithRootObject(canvas));
    // A page of graphics filled with patterns, one of whose tiles uses the
    // other: the page carries both patterns; and one such graphic alone.
    const QString rings = enterSeedPatterns();
    auto patterned = std::make_shared<GraphicViewKestrin>();
    patterned->initWithFrame(Rect(0, 0, 200, 100));
    patterned->insertGraphic(patternSeedShape<MRectangle>(Rect(10, 10, 80, 60), rings));
    patterned->insertGraphic(patternSeedShape<MCircle>(Rect(100, 10, 60, 60), QStringLiteral("Seed_Dots")));
    out.emplace_back("canvas_page_patterns", Archiver::archivedDataWithRootObject(patterned));
    out.emplace_back("effect_rectangle_pattern",
        Archiver::archivedDataWithRootObject(patternSeedShape<MRectangle>(Rect(0, 0, 40, 30), rings)));
    auto oldCanvas = ArchiveFixtureWriter::legacyObject(
        { { "GraphicViewKestrin", 0 }, { "GraphicView", 299 }, { "Responder", 0 } }, [](Archiver& a) {
            a.encodeValuesOfObjCTypes("R", Rect(0, 0, 300, 200));
            a.encodeValuesOfObjCTypes("@s", ArchiveFixtureWriter::legacyList({ oldGraphic(250) }), std::int16_t(0x0112));
            a.encodeValuesOfObjCTypes("ffff", 1.0f, 0.0f, 0.0f, 1.0f);
            a.encodeValuesOfObjCTypes("@i", ArchiveFixtureWriter::legacyList({}), std::int32_t(1));
            a.encodeObject(nullptr);
            a.encodeValuesOfObjCTypes("s", std::int16_t(0x0024));
            a.encodeValuesOfObjCTypes("ffff", 0.0f, 1.0f, 0.0f, 1.0f);
            a.encodeValuesOfObjCTypes("@", ArchiveFixtureWriter::legacyList({}));
        });
    out.emplace_back("canvas_page_v299", fixture(oldCanvas));
    // Images: a turned, skewed, mirrored bitmap with alpha; an EPS; a
    // link-only image (no picture in the archive); the link button; the
    // older layouts. Legacy graphics of the earlier product, alone and on a
    // page, and a page with its template image.
    auto turned = image(bitmapPicture());
    turned->setRotation(20);
    turned->changeUseSkew(true);
    const Point shear(0.3f, 1);
    turned->changeXShearAndY(&shear);
    turned->flipH();
    out.emplace_back("image_bitmap", Archiver::archivedDataWithRootObject(turned));
    out.emplace_back("image_eps", Archiver::archivedDataWithRootObject(image(epsPicture())));
    auto linkOnly = image(bitmapPicture());
    linkOnly->setLink(DataLink::initLinkedToFile(QStringLiteral("/nonexistent/picture.tiff")));
    linkOnly->setDontCopyLinkLocally(true);
    out.emplace_back("image_link_only", Archiver::archivedDataWithRootObject(linkOnly));
    auto button = std::make_shared<Image>();
    button->initWithLinkButton();
    button->setLink(DataLink::initLinkedToFile(QStringLiteral("/nonexistent/notes.txt")));
    out.emplace_back("image_link_button", Archiver::archivedDataWithRootObject(button));
    for (int v : { 5, 300 })
        out.emplace_back(QStringLiteral("image_v%1").arg(v), fixture(oldImage(v)));
    out.emplace_back("legacy_postscript", fixture(legacyPostScript(epsDrawing)));
    out.emplace_back("legacy_display_text", fixture(legacyDisplayText()));
    auto legacyCanvas = ArchiveFixtureWriter::legacyObject(
        { { "GraphicViewKestrin", 0 }, { "GraphicView", 299 }, { "Responder", 0 } }, [](Archiver& a) {
            a.encodeValuesOfObjCTypes("R", Rect(0, 0, 300, 200));
            a.encodeValuesOfObjCTypes("@s",
                ArchiveFixtureWriter::legacyList({ legacyDisplayText(), legacyPostScript("no picture") }),
                std::int16_t(0x0112));
            a.encodeValuesOfObjCTypes("ffff", 1.0f, 0.0f, 0.0f, 1.0f);
            a.encodeValuesOfObjCTypes("@i", ArchiveFixtureWriter::legacyList({}), std::int32_t(1));
            a.encodeObject(nullptr);
            a.encodeValuesOfObjCTypes("s", std::int16_t(0x0024));
            a.encodeValuesOfObjCTypes("ffff", 0.0f, 1.0f, 0.0f, 1.0f);
            a.encodeValuesOfObjCTypes("@", ArchiveFixtureWriter::legacyList({}));
        });
    out.emplace_back("canvas_page_legacy_graphics", fixture(legacyCanvas));
    auto templated = std::make_shared<GraphicViewKestrin>();
    templated->initWithFrame(Rect(0, 0, 200, 100));
    templated->insertGraphic(image(bitmapPicture()));
    auto backdrop = std::make_shared<BackgroundImage>();
    backdrop->initWithImage(bitmapPicture());
    backdrop->setDissolve(0.4f);
    templated->setTemplateState({ true, true, backdrop, QStringLiteral("/nonexistent/template.tiff"), 0.4f });
    out.emplace_back("canvas_page_template", Archiver::archivedDataWithRootObject(templated));

    // Point paths: a polyline with heads, copies and a shadow; a freehand
    // line; a closed Bézier path; a poly-spline with straight and curved
    // segments closing by a line; a Bézier path of version 2 (its points
    // without the scale); an arc; a star of every diagonal; a compound path.
    auto polyline = std::make_shared<MPolyLine>();
    polyline->init();
    polyline->initPointsList({ { 1, { Point(10, 10) } }, { 3, { Point(40, 15) } }, { 3, { Point(25, 50) } } });
    polyline->setLineArrow(3);
    polyline->changeUseMultiple(true);
    polyline->changeUseShadow(true);
    out.emplace_back("mpoly_line", Archiver::archivedDataWithRootObject(polyline));
    auto freehand = std::make_shared<MScribble>();
    freehand->init();
    freehand->initPointsList({ { 1, { Point(0, 0) } }, { 3, { Point(5, 9) } }, { 3, { Point(12, 4) } } });
    out.emplace_back("mscribble", Archiver::archivedDataWithRootObject(freehand));
    const float segments[] = { -5, 0, 0, 0, 5, 0, 25, 5, 30, 0, 35, -5, 60, 20, 60, 20, 60, 20 };
    const std::uint8_t curved[] = { 1, 5, 5 }, mixed[] = { 1, 3, 5 };
    auto bezier = std::make_shared<MBezier>();
    bezier->init();
    bezier->setLengthPointsOps(2, segments, curved);
    bezier->changeClosePath(true);
    out.emplace_back("mbezier", Archiver::archivedDataWithRootObject(bezier));
    auto polySpline = std::make_shared<MPolyBez>();
    polySpline->init();
    polySpline->setLengthPointsOps(2, segments, mixed);
    polySpline->setCurveClose(false);
    polySpline->changeClosePath(true);
    out.emplace_back("mpoly_bez", Archiver::archivedDataWithRootObject(polySpline));
    ArchiveFixtureWriter bezierV2;
    bezierV2.setClassVersion("MBezier", 420);
    bezierV2.setClassVersion("MPoly", 2);
    bezierV2.encodeRootObject(bezier);
    out.emplace_back("mbezier_mpoly_v2", bezierV2.archiverData());
    auto arc = std::make_shared<Arc>();
    arc->init();
    arc->updateRadiusCenterXCenterY(30, 50, 50);
    arc->setStartAngle(-30);
    arc->setEndAngle(200);
    arc->changeUseFill(true);
    arc->setLineArrow(2);
    out.emplace_back("arc", Archiver::archivedDataWithRootObject(arc));
    auto star = std::make_shared<Star>();
    star->init();
    // Dragged out as its tool makes it: the box from its origin.
    star->setBounds(Rect(0, 0, 0, 0));
    star->setInitialBounds();
    star->setBounds(Rect(0, 0, 40, 40));
    star->afterConstrainInResize();
    star->isValid();
    star->setNumberSides(9);
    star->connectToVertex(1);
    out.emplace_back("star", Archiver::archivedDataWithRootObject(star));
    auto compound = std::make_shared<Path>();
    compound->init();
    auto member = std::make_shared<MBezier>();
    member->init();
    member->setLengthPointsOps(2, segments, curved);
    compound->setSubGraphics({ member, std::static_pointer_cast<Graphic>(member->deepCopy()) });
    compound->updateBounds();
    out.emplace_back("compound_path", Archiver::archivedDataWithRootObject(compound));
    auto words = std::make_shared<TYGraphic>();
    words->init();
    words->setStringValue(QStringLiteral("on (a) path"));
    auto onPath = std::make_shared<PathText>();
    onPath->initFromTextAndPath(*words, *polySpline);
    out.emplace_back("path_text", Archiver::archivedDataWithRootObject(onPath));
    auto brush = std::make_shared<PaintBrush>();
    brush->init();
    std::vector<PointOp> strokePoints;
    for (int i = 0; i < 6; ++i) {
        const Point at(10.0f * float(i), 5.0f * float(i % 2));
        strokePoints.push_back({ MPoly::LineToOp, { at, at, at } });
    }
    brush->initPointsList(strokePoints);
    const float widths[] { 2, 3, 4, 5, 4, 3 };
    brush->setWeights(widths);
    out.emplace_back("paint_brush", Archiver::archivedDataWithRootObject(brush));
    return out;
}

// The bytes as an effect file: none or an effect graphic, never a throw;
// one that comes back draws with its effects.
void exerciseEffectFile(const QByteArray& bytes)
{
    const std::shared_ptr<MetaGraphic> effect = effectGraphicFromFXData(bytes);
    if (!effect)
        return;
    effect->centerAt(Point(40, 25));
    effect->getReadyToDisplay();
    effect->extendedBounds();
    PSTextContext context;
    PSContextScope scope(context);
    effect->setGraphicsState();
    effect->draw();
}

void exercise(const QByteArray& bytes)
{
    exerciseEffectFile(bytes);
    ObjectPtr root;
    try {
        root = Unarchiver::unarchiveObjectWithData(bytes);
    } catch (const ArchiveError&) {
        return;
    }
    if (auto page = std::dynamic_pointer_cast<GraphicView>(root)) {
        try {
            breakCycles(Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(page)));
        } catch (const ArchiveError&) {
        }
    }
    if (auto graphic = std::dynamic_pointer_cast<Graphic>(root)) {
        try {
            breakCycles(Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(graphic)));
        } catch (const ArchiveError&) {
            // What the graphic holds beside its own fields belongs to other
            // classes; their faults are not this target's to report.
        }
        graphic->deepCopy();
        // The earlier product's graphics become graphics of this program;
        // PostScript that is EPS would be checked by the server, which the
        // EPS reader's own target and the server's tests cover.
        if (auto legacy = std::dynamic_pointer_cast<PSGraphic>(graphic);
            legacy && imageFormatOfData(legacy->postScript()) != ImageFormat::EPS)
            breakCycles(legacy->replaceWithImage());
        // A group of the family draws its members (each effect graphic
        // within its own drawing budget).
        if (auto group = std::dynamic_pointer_cast<Group>(graphic)) {
            group->extendedBounds();
            PSTextContext context;
            PSContextScope scope(context);
            group->draw(Rect());
        }
        // An effect graphic read from damaged bytes draws, whatever its
        // counts: past the drawing budget it draws its outline alone.
        if (auto effect = std::dynamic_pointer_cast<MetaGraphic>(graphic)) {
            effect->getReadyToDisplay();
            PSTextContext context;
            PSContextScope scope(context);
            effect->draw(Rect());
        }
    }
    breakCycles(root);
}

void writeSeeds(const QString& folder)
{
    for (const auto& [name, data] : seeds()) {
        breakCycles(Unarchiver::unarchiveObjectWithData(data)); // each seed must read back
        writeSeedFile(folder, name, data);
    }
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Graphics read their defaults while they are made.
    moldra::startFuzzTarget("app_graphics", moldra::FuzzAlerts::Answered, moldra::writeSeeds, [](QTemporaryDir&) {
        // A page's legacy PostScript that is EPS would be drawn once by the
        // PostScript server before it is kept: no server runs here, so such
        // a graphic is refused at once (and dropped from its page).
        qputenv("MOLDRA_PSD", "/nonexistent/moldra-psd");
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moldra::exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
