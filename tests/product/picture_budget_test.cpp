// A document of picture bombs (small files that decode to huge pictures)
// opened with File > Open...: its pictures are decoded only as far as the
// memory kept for decoded pictures allows, the user is told which were not,
// its other graphics and the pictures that fit draw as before, and saving
// it keeps every picture's bytes.
#include "product/app_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/image.h"
#include "graphics/rectangle.h"
#include "graphics/rot_image.h"
#include "platform/color.h"
#include "platform/image_budget.h"
#include "platform/image_rep.h"
#include "platform/modal_driver.h"
#include "platform/window.h"
#include "product/document_typhra.h"
#include "support/full_render.h"
#include "support/picture_files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// 4096 x 4096 grey pixels, deflated: some hundred kilobytes that decode to
// 64 MB, 409.6 points square on the page. At 100 % they are shown 410
// pixels wide and decoded at an eighth, 512 x 512 pixels (1 MB).
constexpr int kBombSide = 4096;
constexpr qint64 kBombDecodedAsShown = qint64(kBombSide / 8) * (kBombSide / 8) * 4;
constexpr int kBombs = 5;

class PictureBudgetTest : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        previousLimit = DecodedPictureBudget::shared().limit();
    }
    void TearDown() override
    {
        DecodedPictureBudget::shared().setLimit(previousLimit);
        AppTyphraTest::TearDown();
    }

    // Answers the alert that comes next (whatever other panel comes first)
    // with OK, keeping its text.
    void answerNextAlert()
    {
        whenModalOf([](QWidget* w) { return w->objectName() == QLatin1String("AlertPanel"); },
            [this](QWidget* alert) {
                alertMessage = alertText(alert);
                ++alertsAnswered;
                auto* ok = alert->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton"));
                ASSERT_TRUE(ok);
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            10000, &modalWaits);
    }

    // File > Open... of the document at `path`, the open panel answered as
    // a user answers it; the alert the opened document shows, if any,
    // answered with OK.
    DocumentTyphra* openThroughTheMenu(const QString& path)
    {
        whenModalOf([](QWidget* w) { return w->objectName() != QLatin1String("AlertPanel"); },
            [path](QWidget* dialog) { typeIntoSavePanel(dialog, path); }, 5000, &modalWaits);
        answerNextAlert();
        const std::size_t before = openDocuments().size();
        choose("File", "Open...");
        QApplication::processEvents();
        if (openDocuments().size() != before + 1)
            return nullptr;
        return openDocuments().front();
    }

    // Saves the document being made to `path` and closes it.
    static void saveAndClose(DocumentTyphra& making, const QString& path)
    {
        ASSERT_TRUE(making.saveToFile(path));
        making.clean(nullptr);
        making.close(nullptr);
        QApplication::processEvents();
    }

    qint64 previousLimit = 0;
};

std::vector<Image*> imagesOf(GraphicViewKestrin& page)
{
    std::vector<Image*> images;
    for (const GraphicPtr& g : page.glist())
        if (auto* image = dynamic_cast<Image*>(g.get()))
            images.push_back(image);
    return images;
}

std::shared_ptr<Image> imageOf(const QByteArray& data, Point at)
{
    auto image = std::make_shared<Image>();
    if (!image->initWithData(data))
        return nullptr;
    image->moveTo(at);
    return image;
}

TEST_F(PictureBudgetTest, ADocumentOfPictureBombsOpensWithinTheBudgetAndSaysWhatWasNotDecoded)
{
    const QByteArray bomb = tiffPicture(TIFFKind::Gray8, kBombSide, kBombSide, 8, 720);
    ASSERT_LT(bomb.size(), 1 << 20) << "a small file";
    const QByteArray small = tiffPicture(TIFFKind::RGB8, 40, 30);
    const QString saved = path(QStringLiteral("Bombs.moldra"));
    {
        // The bombs at the back, a rectangle and a small picture in front.
        std::shared_ptr<DocumentTyphra> making = newDocument();
        GraphicViewKestrin* page = making->currentPage();
        for (int i = 0; i < kBombs; ++i) {
            std::shared_ptr<Image> image = imageOf(bomb, Point(20 + 10 * i, 20 + 10 * i));
            ASSERT_TRUE(image);
            page->insertGraphic(image);
        }
        const GraphicPtr box = rectangle(Rect(60, 500, 80, 40));
        box->setFill(2);
        box->changeColor(Color::calibratedRGB(0.9f, 0.1f, 0.1f));
        page->insertGraphic(box);
        std::shared_ptr<Image> picture = imageOf(small, Point(200, 500));
        ASSERT_TRUE(picture);
        page->insertGraphic(picture);
        saveAndClose(*making, saved);
    }

    // Room for two bombs as shown beside what the process holds already.
    DecodedPictureBudget& budget = DecodedPictureBudget::shared();
    const qint64 base = budget.inUse();
    const qint64 room = 2 * kBombDecodedAsShown + (kBombDecodedAsShown / 2);
    budget.setLimit(base + room);

    DocumentTyphra* opened = openThroughTheMenu(saved);
    ASSERT_TRUE(opened);
    GraphicViewKestrin* page = opened->currentPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->zoom(), 1.0f);
    ASSERT_EQ(page->glist().size(), std::size_t(kBombs + 2));
    EXPECT_LE(budget.inUse() - base, room) << "the decoded pictures stay within the budget";

    int decodedBombs = 0;
    for (Image* image : imagesOf(*page)) {
        const BitmapImageRep* bitmap = image->image()->bitmap();
        ASSERT_TRUE(bitmap);
        if (bitmap->layout().pixelsWide == kBombSide)
            decodedBombs += bitmap->isDecoded() ? 1 : 0;
        else
            EXPECT_TRUE(bitmap->isDecoded()) << "the small picture fits";
    }
    EXPECT_EQ(decodedBombs, 2);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("3 pictures of Bombs.moldra could not be decoded")))
        << alertMessage.toStdString();
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("4096 x 4096 pixels (1.0 MB decoded at the size shown) does "
                                                     "not fit in the memory kept for pictures")))
        << alertMessage.toStdString();

    // The page, bombs shown as placeholders, is what a full render draws;
    // the rectangle and the small picture draw in front of them.
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    const QImage cache = page->cacheImage();
    const float zoom = page->zoom();
    const auto pixelAt = [&](Point p) {
        return cache.pixelColor(int(p.x * zoom), int(cache.height() - p.y * zoom));
    };
    const QColor red = pixelAt(Point(100, 520));
    EXPECT_NEAR(red.red(), 230, 1) << "the rectangle";
    EXPECT_NEAR(red.green(), 26, 1);
    EXPECT_NEAR(red.blue(), 26, 1);
    // The small picture's pattern at its middle: red and green half way,
    // blue 64 (rows run down the page).
    const QColor middle = pixelAt(Point(220, 515));
    const QColor expected = patternColor(20, 15, 40, 30, false);
    EXPECT_NEAR(middle.red(), expected.red(), 8);
    EXPECT_NEAR(middle.green(), expected.green(), 8);
    EXPECT_EQ(middle.blue(), expected.blue());

    // Saved again, every picture keeps its bytes, decoded or not.
    const QString copy = path(QStringLiteral("Copy.moldra"));
    ASSERT_TRUE(opened->saveToFile(copy));
    answerNextAlert();
    std::shared_ptr<DocumentTyphra> again = open(copy);
    QApplication::processEvents();
    ASSERT_TRUE(again);
    int bombs = 0;
    for (Image* image : imagesOf(*again->currentPage())) {
        const QByteArray& data = image->image()->bestRepresentation()->data();
        if (data == bomb)
            ++bombs;
        else
            EXPECT_EQ(data, small);
    }
    EXPECT_EQ(bombs, kBombs);
    again->clean(nullptr);
    again->close(nullptr);
    opened->clean(nullptr);
    opened->close(nullptr);
    QApplication::processEvents();
}

// A page whose background picture does not fit the budget opens with the
// message and shows the placeholder where the picture tiles the page.
TEST_F(PictureBudgetTest, ABackgroundPictureBeyondTheBudgetShowsThePlaceholderAndIsReported)
{
    const QString picture = path(QStringLiteral("Background.tiff"));
    ASSERT_TRUE(writeFile(picture, tiffPicture(TIFFKind::Gray8, kBombSide, kBombSide, 8, 720)));
    const QString saved = path(QStringLiteral("Backed.moldra"));
    {
        std::shared_ptr<DocumentTyphra> making = newDocument();
        ASSERT_TRUE(making->currentPage()->initTemplateFromFile(picture));
        saveAndClose(*making, saved);
    }

    DecodedPictureBudget& budget = DecodedPictureBudget::shared();
    const qint64 base = budget.inUse();
    budget.setLimit(base + kBombDecodedAsShown / 2);
    DocumentTyphra* opened = openThroughTheMenu(saved);
    ASSERT_TRUE(opened);
    GraphicViewKestrin* page = opened->currentPage();
    ASSERT_TRUE(page && page->backgroundImageVisible());
    EXPECT_EQ(budget.inUse(), base);
    EXPECT_EQ(alertsAnswered, 1);
    EXPECT_TRUE(alertMessage.contains(QStringLiteral("1 picture of Backed.moldra could not be decoded")))
        << alertMessage.toStdString();

    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    const QImage cache = page->cacheImage();
    // Away from the crossing lines, the placeholder's grey.
    const QColor grey = cache.pixelColor(cache.width() / 2 + 40, cache.height() / 2);
    EXPECT_EQ(grey, QColor(217, 217, 217));
    opened->clean(nullptr);
    opened->close(nullptr);
    QApplication::processEvents();
}

} // namespace
} // namespace moldra::test
