// Pictures on the page of a real document window: TIFF, JPEG, GIF and EPS
// files imported as Import... imports them, turned, skewed and mirrored,
// the page matching a full render and a picture kept as a fixture; the
// template image chosen, hidden, dissolved, each step undone, and saved and
// reopened; a link-only image read from its file and kept as a placeholder
// with its link when the file is gone.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/graphic_view_typhra.h"
#include "canvas/graphic_view_links.h"
#include "graphics/background_image.h"
#include "graphics/group.h"
#include "graphics/image.h"

#include "platform/archiver.h"
#include "platform/data_link.h"
#include "platform/window.h"
#include "platform/unarchiver.h"

#include "support/picture_files.h"
#include "tests/platform/modal_driver.h"
#include "test_data_dir.h"

#include <QAbstractButton>
#include <QLabel>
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

    // Presses the button of the next alert with a real click, and keeps
    // its message.
    void pressAlertButton(const char* button)
    {
        whenModal(
            [this, button](QWidget* alert) {
                if (auto* label = alert->findChild<QLabel*>(QStringLiteral("AlertMessage")))
                    alertMessage = label->text();
                auto* pressed = alert->findChild<QAbstractButton*>(QString::fromLatin1(button));
                ASSERT_TRUE(pressed) << button;
                QTest::mouseClick(pressed, Qt::LeftButton);
            },
            5000, view);
    }
    QString alertMessage;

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

    // Enlarged, a bitmap keeps no picture: it is painted from itself where
    // the page is drawn. The EPS keeps its picture.
    view->setZoom(2);
    view->cache(view->bounds());
    for (const auto& bitmap : { tiff, jpeg, gif })
        EXPECT_EQ(bitmap->keptPictureBytes(), 0);
    EXPECT_GT(eps->keptPictureBytes(), 0);
    expectScreenIsFullRender("at 200 %");

    // At 800 % the page draws directly, the large pictures painted straight
    // onto it.
    view->setZoom(8);
    view->cache(view->visibleRect());
    EXPECT_TRUE(view->dontCache());
}

TEST_F(ImagePageTest, AWindowMadeSmallOnAPageZoomedInDropsThePicturesItsCacheNoLongerKeeps)
{
    // A photograph shown reduced keeps a picture at the zoom while the page
    // cache holds the whole page: at 300 % in a window that shows it all.
    auto photo = import(file("photo.jpg", jpegPicture(JPEGKind::RGB, 600, 400)), Point(150, 200));
    ASSERT_TRUE(photo);
    photo->changeXscaleAndYscale(Point(0.1f, 0.1f));
    select({});
    view->setZoom(3);
    doc->window()->setContentSize(Size(2000, 2500));
    QApplication::processEvents();
    view->cache(view->bounds());
    const QSize raster = view->cacheImage().size();
    ASSERT_EQ(view->cacheWindow(), QRect(QPoint(), raster)) << "the cache holds the whole page";
    ASSERT_GT(photo->keptPictureBytes(), 0);

    // The window made small: the cache holds what it shows and a margin,
    // and the picture goes with the rest of the page.
    doc->window()->setContentSize(Size(500, 400));
    QApplication::processEvents();
    view->scrollPointToCenter(Point(photo->bounds().midX(), photo->bounds().midY()));
    QApplication::processEvents();
    EXPECT_NE(view->cacheWindow().size(), raster) << "the cache holds part of the page";
    EXPECT_EQ(photo->keptPictureBytes(), 0);
    expectScreenIsFullRender("in the small window");
    EXPECT_EQ(photo->keptPictureBytes(), 0) << "nor is one made again";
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
    // The user asks for the file's contents.
    pressAlertButton("AlertDefaultButton");
    auto image = import(source, Point(100, 100), true);
    ASSERT_TRUE(image && image->link());
    EXPECT_EQ(image->title(), QStringLiteral("Linked GIF Image"));
    image->setDontCopyLinkLocally(true);

    // The file changes: the image reads it again, at its old scale.
    ASSERT_TRUE(writeFile(source, gifPicture(20, 20, false)));
    QFile(source).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    EXPECT_TRUE(view->links().updateLinkedImages());
    EXPECT_EQ(image->originalSize(), Size(20, 20));

    // Archived without its picture, read back from the file.
    const QByteArray archived = Archiver::archivedDataWithRootObject(image);
    auto back = std::dynamic_pointer_cast<Image>(Unarchiver::unarchiveObjectWithData(archived));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image(), nullptr);
    back->setLink(back->link());
    ASSERT_NE(back->image(), nullptr);
    EXPECT_EQ(back->bounds(), image->bounds());

    // The document's links broken (a copy to be sent away): the image is
    // written with its picture and without the link.
    manager->performAction("breakAllLinks", nullptr);
    auto received = std::dynamic_pointer_cast<Image>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(image)));
    ASSERT_TRUE(received && received->image());
    EXPECT_FALSE(received->link());
    EXPECT_EQ(received->originalSize(), Size(20, 20));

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

// A stand-in for the desktop's opener: an "xdg-open" first on the PATH that
// writes the file it was given.
class DesktopOpener {
public:
    explicit DesktopOpener(const QString& folder)
        : log_(folder + QStringLiteral("/opened.txt"))
        , path_(qgetenv("PATH"))
    {
        const QString script = folder + QStringLiteral("/xdg-open");
        writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_.toUtf8() + "'\n");
        QFile(script).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", folder.toUtf8() + ':' + path_);
    }
    ~DesktopOpener() { qputenv("PATH", path_); }
    QStringList opened() const
    {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QString log_;
    QByteArray path_;
};

TEST_F(ImagePageTest, ALinkedFileShowsAsItsContentsItsIconOrTheLinkButtonAsTheUserChooses)
{
    const QString picture = file("linked.tiff", tiffPicture(TIFFKind::RGB8, 60, 40));
    // Bytes of no kind the page shows (text would show as a text).
    const QString notes = file("notes.data", QByteArray("\x00\x01\x02\xfe\xff", 5));
    const auto manager = std::make_shared<DataLinkManager>();

    // Without a link manager no link is offered: the picture is placed, a
    // file of no known kind is left alone without a word.
    EXPECT_EQ(view->loadFileExtensionDoLinkAtIcon(notes, QStringLiteral("data"), true, Point(50, 50)), 0);
    EXPECT_TRUE(view->glist().empty());
    view->setLinkManager(manager.get());

    struct Case {
        QString file;
        const char* button;
        bool contents, icon, linkButton;
    };
    const Case cases[] = {
        { picture, "AlertDefaultButton", true, false, false },
        { picture, "AlertAlternateButton", false, true, false },
        { picture, "AlertOtherButton", false, false, true },
        // A file that cannot be shown asks only between icon and button.
        { notes, "AlertDefaultButton", false, true, false },
        { notes, "AlertAlternateButton", false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.file.toStdString());
        alertMessage.clear();
        pressAlertButton(c.button);
        auto image = import(c.file, Point(150, 150), true);
        ASSERT_TRUE(image);
        EXPECT_EQ(alertMessage.startsWith(QStringLiteral("Do you want the contents")), c.file == picture);
        auto* link = dynamic_cast<DataLink*>(image->link().get());
        ASSERT_TRUE(link);
        EXPECT_EQ(link->sourceFilename(), QFileInfo(c.file).absoluteFilePath());
        EXPECT_EQ(image->amIcon(), c.icon);
        EXPECT_EQ(image->amLinkButton(), c.linkButton);
        EXPECT_EQ(link->updateMode() == DataLink::UpdateNever, c.linkButton);
        if (c.contents)
            EXPECT_EQ(image->originalSize(), Size(60, 40));
        else
            EXPECT_TRUE(image->constrainByDefault());
        EXPECT_TRUE(std::find(manager->links().begin(), manager->links().end(), image->link()) != manager->links().end());
        // Centred where it was dropped.
        EXPECT_NEAR(image->bounds().midX(), 150, 1);
        EXPECT_NEAR(image->bounds().midY(), 150, 1);
        // Icons and buttons never become link-only.
        image->setDontCopyLinkLocally(true);
        EXPECT_EQ(image->dontCopyLinkLocally(), c.contents);

        // Archived and read back, each shows what it showed.
        auto back = std::dynamic_pointer_cast<Image>(
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(image)));
        ASSERT_TRUE(back);
        if (!c.contents) {
            ASSERT_TRUE(back->image());
            EXPECT_EQ(back->originalSize(), image->originalSize());
            EXPECT_EQ(back->amLinkButton(), c.linkButton);
        }
        undoAndRedo([&](bool undone) { EXPECT_EQ(view->glist().empty(), undone); }, "linked file");
        view->removeGraphic(image);
    }
    expectScreenIsFullRender("after the links");
}

TEST_F(ImagePageTest, TheLinkButtonOpensItsFileWhenReleasedOverItAndAShiftClickSelectsIt)
{
    const QString notes = file("notes.data", QByteArray("\x00\x01\x02\xfe\xff", 5));
    DesktopOpener opener(temp.path());
    const auto manager = std::make_shared<DataLinkManager>();
    view->setLinkManager(manager.get());
    pressAlertButton("AlertAlternateButton");
    auto button = import(notes, Point(100, 100), true);
    ASSERT_TRUE(button && button->amLinkButton());
    select({});
    const Point middle(button->bounds().midX(), button->bounds().midY());

    // Pressed, dragged off and released outside: nothing opens.
    gesture({ middle, Point(middle.x + 80, middle.y + 80) });
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_TRUE(selection().empty());
    EXPECT_EQ(button->image(), Image::linkButtonPicture(false).get());

    // Shift held: the click selects the button instead.
    click(middle, Qt::ShiftModifier);
    EXPECT_TRUE(opener.opened().isEmpty());
    EXPECT_EQ(selection().size(), 1u);

    // Unselected, clicked: the file opens on the desktop.
    select({});
    click(middle);
    EXPECT_EQ(opener.opened(), QStringList({ QFileInfo(notes).absoluteFilePath() }));
    EXPECT_TRUE(selection().empty());
    expectScreenIsFullRender("the button released");
}

TEST_F(ImagePageTest, APlaceholderIsFilledFromItsLinkAtOnceOrTakenOffWithAMessage)
{
    const auto manager = std::make_shared<DataLinkManager>();
    view->setLinkManager(manager.get());
    const QString picture = file("filled.gif", gifPicture(30, 20, true));
    ASSERT_TRUE(view->links().addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(picture), nullptr, Point(200, 200), 1));
    ASSERT_EQ(view->glist().size(), 1u);
    auto* image = dynamic_cast<Image*>(view->glist().front().get());
    ASSERT_TRUE(image && image->isValid());
    EXPECT_EQ(image->originalSize(), Size(30, 20));
    EXPECT_NEAR(image->bounds().midX(), 200, 1);
    EXPECT_EQ(view->links().findGraphicInSelection(image->selection()), image);
    expectScreenIsFullRender("placeholder filled");

    // A source that gives no picture: the alert, and the page as it was.
    const QString damaged = file("damaged.gif", QByteArray("GIF89a") + QByteArray(10, '\xff'));
    pressAlertButton("AlertDefaultButton");
    EXPECT_FALSE(view->links().addLinkToGraphicAtUpdate(DataLink::initLinkedToFile(damaged), nullptr, Point(50, 50), 1));
    EXPECT_EQ(alertMessage, QStringLiteral("Unable to import linked data."));
    EXPECT_EQ(view->glist().size(), 1u);
    EXPECT_EQ(manager->links().size(), 1u);
    // Mode 0: a link that never updates.
    auto still = std::make_shared<Image>();
    still->initWithFile(picture);
    auto fixed = DataLink::initLinkedToFile(picture);
    ASSERT_TRUE(view->links().addLinkToGraphicAtUpdate(fixed, still, Point(80, 80), 0));
    EXPECT_EQ(fixed->updateMode(), DataLink::UpdateNever);
    // No link, no graphic: nothing.
    EXPECT_FALSE(view->links().addLinkToGraphicAtUpdate(nullptr, nullptr, Point(80, 80), 1));
}

TEST_F(ImagePageTest, LinkedImagesInsideAGroupReviveTheirLinksAndFollowTheirFiles)
{
    const QString source = file("grouped.tiff", tiffPicture(TIFFKind::Gray8, 40, 40));
    auto linked = std::make_shared<Image>();
    ASSERT_TRUE(linked->initWithFile(source));
    linked->setLink(DataLink::initLinkedToFile(source));
    linked->setDontCopyLinkLocally(true);
    auto group = std::make_shared<Group>();
    group->initListBounds({ linked, add(Rect(100, 100, 30, 30)) }, Rect(60, 60, 70, 70));
    view->removeGraphic(view->glist().front());
    view->insertGraphic(group);
    select({});

    // The page as a document holds it: the group archived, the image
    // without its picture; the link manager arrives after the reading.
    auto read = std::dynamic_pointer_cast<Group>(
        Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(group)));
    ASSERT_TRUE(read);
    auto* inner = dynamic_cast<Image*>(read->subGraphics().front().get());
    ASSERT_TRUE(inner && !inner->image());
    view->removeGraphic(group);
    view->insertGraphic(read);
    const auto manager = std::make_shared<DataLinkManager>();
    view->setLinkManager(manager.get());
    ASSERT_TRUE(inner->image());
    EXPECT_EQ(manager->links().size(), 1u);
    EXPECT_EQ(view->links().findGraphicInSelection(inner->selection()), inner);
    // A second manager changes nothing.
    DataLinkManager other;
    view->setLinkManager(&other);
    EXPECT_TRUE(other.links().empty());

    // The file changes: the image inside the group reads it again.
    ASSERT_TRUE(writeFile(source, tiffPicture(TIFFKind::RGB8, 40, 40)));
    QFile(source).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    EXPECT_TRUE(view->links().updateLinkedImages());
    ASSERT_TRUE(inner->image()->bitmap());
    EXPECT_EQ(inner->image()->bitmap()->layout().colorSpace, QStringLiteral("RGB"));
    EXPECT_FALSE(view->links().updateLinkedImages());
    expectScreenIsFullRender("group with the new picture");
}

} // namespace
} // namespace moldra::test
