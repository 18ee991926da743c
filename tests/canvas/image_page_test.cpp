// Pictures on the page of a real document window: TIFF, JPEG, GIF and EPS
// files imported as Import... imports them, turned, skewed and mirrored,
// the page matching a full render and a picture kept as a fixture; the
// template image chosen, hidden, dissolved, each step undone, and saved and
// reopened; a link-only image read from its file and kept as a placeholder
// with its link when the file is gone.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/graphic_view_typhra.h"
#include "graphics/background_image.h"
#include "graphics/image.h"

#include "platform/archiver.h"
#include "platform/data_link.h"
#include "platform/unarchiver.h"

#include "support/picture_files.h"
#include "tests/platform/modal_driver.h"
#include "test_data_dir.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

namespace moldra::test {
namespace {

class ImagePageTest : public DocumentPageTest {
protected:
    void SetUp() override
    {
        PageDocument::pageClass = &GraphicViewTyphra::staticClassInfo();
        DocumentPageTest::SetUp();
    }
    void TearDown() override
    {
        DocumentPageTest::TearDown();
        PageDocument::pageClass = nullptr;
    }

    QString file(const char* name, const QByteArray& data)
    {
        const QString p = path(QString::fromLatin1(name));
        EXPECT_TRUE(writeFile(p, data));
        return p;
    }

    std::shared_ptr<Image> import(const QString& p, Point at, bool link = false)
    {
        EXPECT_EQ(view->loadFileExtensionDoLinkAtIcon(p, QFileInfo(p).suffix(), link, at), 1) << p.toStdString();
        return std::dynamic_pointer_cast<Image>(view->glist().front());
    }
};

TEST_F(ImagePageTest, PicturesOfEachKindAreImportedTurnedAndMatchAFullRender)
{
    auto tiff = import(file("alpha.tiff", tiffPicture(TIFFKind::RGBA8, 80, 60, 5)), Point(80, 300));
    auto jpeg = import(file("photo.jpg", jpegPicture(JPEGKind::Progressive, 90, 60)), Point(230, 300));
    auto gif = import(file("quads.gif", gifPicture(60, 60, true)), Point(80, 150));
    auto eps = import(file("square.eps", epsPicture(50)), Point(230, 150));
    ASSERT_TRUE(tiff && jpeg && gif && eps);
    EXPECT_EQ(view->glist().size(), 4u);
    EXPECT_EQ(tiff->title(), QStringLiteral("TIFF Image"));
    EXPECT_EQ(eps->title(), QStringLiteral("EPS Image"));
    EXPECT_EQ(jpeg->originalSize(), Size(90, 60));
    EXPECT_TRUE(eps->canEmitEPS());

    jpeg->setRotation(30);
    gif->changeUseSkew(true);
    const Point shear(0.4f, 1);
    gif->changeXShearAndY(&shear);
    eps->flipH();
    const float twice = 2;
    tiff->changeXscale(&twice);
    EXPECT_FLOAT_EQ(tiff->xscale(), 2);
    EXPECT_FLOAT_EQ(tiff->bounds().size.width, 160);
    select({});
    view->cache(view->bounds());
    expectScreenIsFullRender("pictures of each kind");

    // Mended piece by piece from the pictures they keep.
    for (const Rect& r : { Rect(0, 0, 120, 200), Rect(150, 100, 120, 250) })
        view->cache(r);
    expectScreenIsFullRender("mended in pieces");

    // The page as the eye checked it once.
    const QImage page = view->renderPageArea(Rect(0, 0, 320, 380), false);
    const QString kept = QStringLiteral(MOLDRA_TEST_DATA_DIR "/images_page.png");
    if (qEnvironmentVariableIsSet("MOLDRA_WRITE_IMAGE_FIXTURES")) {
        QDir().mkpath(QStringLiteral(MOLDRA_TEST_DATA_DIR));
        page.save(kept);
    }
    const QImage fixture(kept);
    ASSERT_FALSE(fixture.isNull());
    EXPECT_LE(largestDifference(page, fixture.convertToFormat(page.format())), 2);

    // At 400 % the page draws directly, the large pictures painted straight
    // onto it.
    view->setZoom(8);
    view->cache(view->visibleRect());
    EXPECT_TRUE(view->dontCache());
}

TEST_F(ImagePageTest, TheTemplateImageIsChosenHiddenDissolvedAndSavedEachStepUndoable)
{
    const QString picture = file("template.tiff", tiffPicture(TIFFKind::RGB8, 100, 80));
    ASSERT_TRUE(view->initTemplateFromFile(picture));
    ASSERT_NE(view->backgroundImage(), nullptr);
    EXPECT_TRUE(view->backgroundImageVisible());
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Choose Template Image"));
    expectScreenIsFullRender("with the template");
    undoAndRedo([&](bool undone) { EXPECT_EQ(view->backgroundImage() == nullptr, undone); }, "choose");

    view->hideShowBgImage(nullptr);
    EXPECT_FALSE(view->backgroundImageVisible());
    EXPECT_NE(view->backgroundImage(), nullptr);
    undoAndRedo([&](bool undone) { EXPECT_EQ(view->backgroundImageVisible(), undone); }, "hide");
    view->hideShowBgImage(nullptr);

    view->setTemplateDissolve(0.4f);
    EXPECT_FLOAT_EQ(view->backgroundImage()->dissolve(), 0.4f);
    undoAndRedo([&](bool undone) { EXPECT_FLOAT_EQ(view->backgroundImage()->dissolve(), undone ? 1.0f : 0.4f); },
        "dissolve");
    expectScreenIsFullRender("dissolved");

    ASSERT_TRUE(doc->setName(path(QStringLiteral("Template.moldra"))));
    ASSERT_TRUE(doc->saveDocument());
    auto reopened = DocumentKestrin::newFromFile<PageDocument>(path(QStringLiteral("Template.moldra")));
    ASSERT_TRUE(reopened);
    auto* page = dynamic_cast<GraphicViewKestrin*>(reopened->view());
    ASSERT_TRUE(page && page->backgroundImage());
    EXPECT_FLOAT_EQ(page->backgroundImage()->dissolve(), 0.4f);
    EXPECT_LE(largestDifference(page->renderPageArea(page->bounds(), false),
                  view->renderPageArea(view->bounds(), false)),
        1);

    view->removeTemplateImage(nullptr);
    EXPECT_EQ(view->backgroundImage(), nullptr);
    undoAndRedo([&](bool undone) { EXPECT_EQ(view->backgroundImage() != nullptr, undone); }, "remove");
}

TEST_F(ImagePageTest, ALinkedImageFollowsItsFileAndKeepsItsLinkWhenTheFileIsGone)
{
    const QString source = file("linked.gif", gifPicture(40, 40, false));
    const auto manager = std::make_shared<DataLinkManager>();
    view->setLinkManager(manager.get());
    auto image = import(source, Point(100, 100), true);
    ASSERT_TRUE(image && image->link());
    EXPECT_EQ(image->title(), QStringLiteral("Linked TIFF Image"));
    image->setDontCopyLinkLocally(true);

    // The file changes: the image reads it again, at its old scale.
    ASSERT_TRUE(writeFile(source, gifPicture(20, 20, false)));
    QFile(source).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    EXPECT_TRUE(view->updateLinkedImages());
    EXPECT_EQ(image->originalSize(), Size(20, 20));

    // Archived without its picture, read back from the file.
    const QByteArray archived = Archiver::archivedDataWithRootObject(image);
    auto back = std::dynamic_pointer_cast<Image>(Unarchiver::unarchiveObjectWithData(archived));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image(), nullptr);
    back->setLink(back->link());
    ASSERT_NE(back->image(), nullptr);
    EXPECT_EQ(back->bounds(), image->bounds());

    // The file gone (and the search declined): a placeholder that keeps its
    // link and frame, archived again with the link.
    QFile::remove(source);
    auto gone = std::dynamic_pointer_cast<Image>(Unarchiver::unarchiveObjectWithData(archived));
    whenModal([](QWidget* alert) {
        QTest::mouseClick(alert->findChild<QAbstractButton*>(QStringLiteral("AlertAlternateButton")), Qt::LeftButton);
    });
    gone->setLink(gone->link());
    EXPECT_EQ(gone->image(), nullptr);
    ASSERT_TRUE(gone->link());
    EXPECT_EQ(gone->linkSourceFilename(), source);
    auto again = std::dynamic_pointer_cast<Image>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(gone)));
    ASSERT_TRUE(again && again->link());
    EXPECT_TRUE(again->dontCopyLinkLocally());
}

} // namespace
} // namespace moldra::test
