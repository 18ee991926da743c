// A document whose file holds graphics with infinite or huge numbers in
// their geometry still opens; those graphics are made harmless (finite,
// drawing nothing on the page) and the rest of the page draws as before.
// What was repaired (numbers, colours, identifiers) is told once, in one
// alert, and the document is marked edited.
#include "product/document_typhra_fixture.h"

#include "effects/mpoly_bez.h"
#include "effects/paint_brush.h"
#include "effects/compound_path.h"
#include "graphics/clip_group.h"
#include "graphics/drawing_support.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/scribble.h"

#include "support/damaged_archive.h"
#include "support/grouped.h"
#include "support/picture_files.h"

#include "graphics/graphics_list.h"
#include "platform/window.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace moldra::test {
namespace {

using drawing_detail::isFiniteRect;

class DamagedGeometryTest : public TyphraDocumentTest { };

TEST_F(DamagedGeometryTest, DocumentOpensAndOnlyTheDamagedGraphicsAreMadeHarmless)
{
    // The page: sound graphics, and graphics whose numbers are marked so
    // that the file can be damaged where they stand.
    std::shared_ptr<DocumentTyphra> document = newDocument();
    GraphicViewKestrin* page = document->currentPage();
    page->insertGraphic(rectangle(Rect(20, 30, 200, 100)));
    page->insertGraphic(rectangle(Rect(601.25f, 30, 40, 50)));     // x becomes -inf
    page->insertGraphic(rectangle(Rect(100, 602.25f, 40, 603.25f))); // y 3e38, height NaN
    auto box = std::make_shared<RoundBox>();
    box->init();
    box->setBounds(Rect(300, 300, 80, 60));
    box->setRadius(604.25f); // +inf
    box->deselect();
    page->insertGraphic(box);
    auto scribble = std::make_shared<Scribble>();
    scribble->init();
    scribble->startRecordingAt(Point(400, 400));
    scribble->moveCornerToConstrain(KnobCreating, Point(430, 420), false);
    scribble->moveCornerToConstrain(KnobCreating, Point(605.25f, 440), false); // an offset of it becomes inf
    scribble->finishRecording();
    scribble->deselect();
    page->insertGraphic(scribble);
    page->insertGraphic(rectangle(Rect(350, 500, 120, 90)));

    // The sound rectangles' fill and identifier are marked too.
    page->glist()[0]->setFillColor(Color::calibratedRGB(0.6015625f, 0.25f, 0.5f));
    Graphic::updateCurrentGraphicIdentifier(606060606);
    const GraphicPtr numbered = rectangle(Rect(20, 600, 30, 30));
    ASSERT_EQ(numbered->identifier(), 606060606);
    page->insertGraphic(numbered);

    QByteArray data = document->archiveData();
    plant(data, 601.25f, -std::numeric_limits<float>::infinity());
    plant(data, 602.25f, 3e38f);
    plant(data, 603.25f, std::numeric_limits<float>::quiet_NaN());
    plant(data, 604.25f, std::numeric_limits<float>::infinity());
    plant(data, 605.25f - 430, std::numeric_limits<float>::infinity());
    plant(data, 0.6015625f, std::numeric_limits<float>::quiet_NaN());
    plantInt(data, 606060606, std::numeric_limits<std::int32_t>::max());
    const QString folder = writeDocument(QStringLiteral("Damaged"), data);

    answerAlert("AlertDefaultButton");
    const int alertsBefore = alertsAnswered;
    std::shared_ptr<DocumentTyphra> opened = open(folder);
    ASSERT_TRUE(opened);
    // One alert for everything repaired, naming how many graphics and how.
    EXPECT_EQ(alertsAnswered, alertsBefore + 1);
    EXPECT_EQ(alertTitle, QStringLiteral("Open"));
    EXPECT_EQ(alertMessage,
        QStringLiteral("Damaged.moldra was damaged and has been repaired: 4 graphics with numbers too large to draw, "
                       "or no numbers, replaced; 1 graphic with colour components that were no numbers, set to 0; "
                       "1 graphic with an identifier out of range, given a new one. Save it to keep the repairs."));
    EXPECT_TRUE(opened->isDirty());
    GraphicViewKestrin* read = opened->currentPage();
    // The identifier is a new one, and the next graphic's follows it
    // without overflowing.
    const int renumbered = read->glist()[0]->identifier();
    EXPECT_GT(renumbered, 0);
    EXPECT_LE(renumbered, Graphic::largestIdentifier);
    EXPECT_GT(rectangle(Rect(0, 0, 5, 5))->identifier(), 0);
    read->removeGraphic(read->glist()[0]);
    ASSERT_EQ(read->glist().size(), 6u);
    for (const GraphicPtr& g : read->glist()) {
        EXPECT_TRUE(isFiniteRect(g->bounds()));
        EXPECT_TRUE(isFiniteRect(g->extendedBounds()));
        EXPECT_LE(std::fabs(g->bounds().origin.y), 1e6f);
    }
    // Index 0 is frontmost: the last inserted first.
    EXPECT_EQ(read->glist()[4]->bounds(), Rect(-1e6f, 30, 40, 50));
    EXPECT_EQ(read->glist()[3]->bounds(), Rect(100, 1e6f, 40, 0));
    EXPECT_EQ(dynamic_cast<RoundBox*>(read->glist()[2].get())->radius(), 0.0f);
    EXPECT_EQ(dynamic_cast<Scribble*>(read->glist()[1].get())->length(), 0);
    EXPECT_EQ(read->glist()[0]->bounds(), Rect(350, 500, 120, 90));
    EXPECT_EQ(dynamic_cast<Rectangle&>(*read->glist()[0]).fillColor().components()[0], 0.0f);

    // The page renders, and the damaged graphics add nothing to it: it is
    // the page of the sound graphics and the made-harmless round box alone.
    const QImage drawn = read->renderPageArea(Rect(), false);
    ASSERT_FALSE(drawn.isNull());
    GraphicList sound { read->glist()[0], read->glist()[2], read->glist()[5] };
    const QImage reference = read->renderPageArea(Rect(), false, &sound);
    ASSERT_EQ(drawn.size(), reference.size());
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32), reference.convertToFormat(QImage::Format_ARGB32));
}

// Clip art whose file was damaged is placed repaired, and says so as a
// document does.
TEST_F(DamagedGeometryTest, ClipArtPlacedWithRepairsSaysSo)
{
    QByteArray data = graphicsListArchive({ rectangle(Rect(30, 30, 40, 601.25f)), rectangle(Rect(5, 5, 10, 10)) }, {});
    plant(data, 601.25f, std::numeric_limits<float>::quiet_NaN());
    const QString art = path(QStringLiteral("Stamp.moldraImage"));
    {
        QFile file(art);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    std::shared_ptr<DocumentTyphra> document = newDocument();
    answerAlert("AlertDefaultButton");
    const int before = alertsAnswered;
    ASSERT_TRUE(document->readImage(art));
    EXPECT_EQ(alertsAnswered, before + 1);
    EXPECT_EQ(alertMessage, QStringLiteral("Stamp.moldraImage was damaged and has been repaired: 1 graphic with numbers "
                                           "too large to draw, or no numbers, replaced."));
    EXPECT_EQ(document->currentPage()->glist().size(), 1u);
}

// A point path (a Bézier path or a brush stroke) through three page points.
template <class PointPath>
std::shared_ptr<PointPath> pathThrough(float dx, std::uint8_t op)
{
    std::vector<PointOp> records;
    for (Point p : { Point(100 + dx, 100), Point(150 + dx, 180), Point(220 + dx, 120) })
        records.push_back({ op, { Point(p.x - 30, p.y), p, Point(p.x + 30, p.y) } });
    auto path = std::make_shared<PointPath>();
    path->init();
    path->initPointsList(records);
    path->getReadyToDisplay();
    path->deselect();
    return path;
}

class DamagedRecordTest : public DamagedGeometryTest, public testing::WithParamInterface<const char*> {
protected:
    // A graphic of the kind named, with a number of each sort in its record.
    GraphicPtr graphicOfKind(const std::string& kind)
    {
        if (kind == "Bezier")
            return pathThrough<MPolyBez>(0, MPoly::CurveToOp);
        if (kind == "Brush") {
            auto brush = pathThrough<PaintBrush>(0, MPoly::LineToOp);
            const float widths[] = { 3, 5, 7 };
            brush->setWeights(widths);
            return brush;
        }
        if (kind == "Path") {
            auto joined = std::make_shared<Path>();
            joined->init();
            joined->setSubGraphics({ pathThrough<MPolyBez>(0, MPoly::CurveToOp),
                pathThrough<MPolyBez>(150, MPoly::CurveToOp) });
            joined->updateBounds();
            joined->deselect();
            return joined;
        }
        if (kind == "Group")
            return grouped<Group>({ rectangle(Rect(10, 10, 30, 30)), rectangle(Rect(50, 50, 20, 20)) });
        if (kind == "MaskGroup")
            return grouped<ClipGroup>({ pathThrough<MPolyBez>(5, MPoly::CurveToOp), rectangle(Rect(50, 50, 200, 120)) });
        const QString picture = path(QStringLiteral("picture.tiff"));
        QFile file(picture);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tiffPicture(TIFFKind::RGB8, 20, 10));
        file.close();
        auto image = std::make_shared<Image>();
        EXPECT_TRUE(image->initWithFile(picture));
        image->deselect();
        return image;
    }
};

// Each number of each kind of record, made ±1e6 (the largest a coordinate
// keeps) or 1e-30 in a file: what opens says whether it was repaired, and
// once saved it opens again without a word and the same. Numbers a save
// derives from the damaged one (an edge past the stroke, a member scaled
// into a group's frame) are repaired at the first opening, not found at the
// next.
TEST_P(DamagedRecordTest, RepairsAreSaidAtOpeningAndKeptBySaving)
{
    const char* kind = GetParam();
    const GraphicPtr graphic = graphicOfKind(kind);
    const auto graphicsOf = [](DocumentTyphra& document) {
        return graphicsListArchive(document.currentPage()->glist(), {});
    };
    int n = 0;
    {
        std::shared_ptr<DocumentTyphra> made = newDocument();
        made->currentPage()->insertGraphic(graphic);
        const QByteArray sound = made->archiveData();
        made->window()->close();
        // The numbers of the graphic's record, after the page's own.
        const qsizetype start = sound.indexOf(QByteArray(graphic->className().c_str()));
        ASSERT_GT(start, 0) << kind;
        int cases = 0;
        for (qsizetype at = start; at + 4 <= sound.size(); ++at) {
            float number = 0;
            std::memcpy(&number, sound.constData() + at, 4);
            if (!std::isfinite(number) || std::fabs(number) < 1e-3f || std::fabs(number) > 1e5f)
                continue;
            for (const float damage : { 1e6f, -1e6f, 1e-30f }) {
                SCOPED_TRACE(testing::Message() << kind << ": " << number << " at byte " << at << " made " << damage);
                QByteArray data = sound;
                std::memcpy(data.data() + at, &damage, 4);
                answerAlert("AlertDefaultButton");
                const int before = alertsAnswered;
                std::shared_ptr<DocumentTyphra> first = open(writeDocument(QStringLiteral("D%1").arg(++n), data));
                if (!first)
                    continue; // refused as a whole: said so, nothing to keep
                ++cases;
                const bool said = alertsAnswered > before;
                EXPECT_EQ(first->isDirty(), said);
                const QString folder = path(QStringLiteral("D%1.moldra").arg(++n));
                first->setName(folder);
                ASSERT_TRUE(first->saveDocument());
                const QByteArray kept = graphicsOf(*first);
                first->window()->close();

                const int beforeAgain = alertsAnswered;
                std::shared_ptr<DocumentTyphra> again = open(folder);
                ASSERT_TRUE(again);
                EXPECT_EQ(alertsAnswered, beforeAgain) << alertMessage.toStdString();
                EXPECT_FALSE(again->isDirty());
                EXPECT_EQ(graphicsOf(*again), kept);
                again->window()->close();
            }
        }
        EXPECT_GT(cases, 0) << kind;
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, DamagedRecordTest,
    testing::Values("Bezier", "Brush", "Path", "Group", "MaskGroup", "Image"),
    [](const testing::TestParamInfo<const char*>& kind) { return std::string(kind.param); });

} // namespace
} // namespace moldra::test
