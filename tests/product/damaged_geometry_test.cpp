// A document whose file holds graphics with infinite or huge numbers in
// their geometry still opens; those graphics are made harmless (finite,
// drawing nothing on the page) and the rest of the page draws as before.
// What was repaired (numbers, colours, identifiers) is told once, in one
// alert, and the document is marked edited.
#include "product/document_typhra_fixture.h"

#include "graphics/drawing_support.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/scribble.h"

#include "support/damaged_archive.h"

#include <QFile>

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

} // namespace
} // namespace moldra::test
