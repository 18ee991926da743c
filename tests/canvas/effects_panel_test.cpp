// The effects panel: the files of the user's folder shown as named previews
// three to a row, a cell dragged out onto a page applying its effects as one
// step, files dropped on the panel added under names of their own, a
// clip-art file refused with a message, and the panel's width kept.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/graphic_view_typhra.h"

#include "effects/effect_files.h"
#include "effects/effect_lines.h"
#include "effects/effect_shapes.h"
#include "effects/fx_manager.h"

#include "graphics/rectangle.h"

#include "inspectors/fx_matrix.h"

#include "platform/matrix.h"
#include "platform/named_image.h"
#include "platform/panel.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

namespace moldra::test {
namespace {

class EffectsPanelTest : public DocumentPageTest {
protected:
    void SetUp() override
    {
        PageDocument::pageClass = &GraphicViewTyphra::staticClassInfo();
        DocumentPageTest::SetUp();
    }

    void TearDown() override
    {
        manager.reset();
        DocumentPageTest::TearDown();
        PageDocument::pageClass = nullptr;
    }

    std::shared_ptr<MRectangle> effects(const Color& outline)
    {
        auto g = std::make_shared<MRectangle>();
        g->init();
        g->setDrawRect(Rect(0, 0, 50, 30));
        g->setBounds(Rect(0, 0, 50, 30));
        g->changeUseNeon(true);
        g->changeOutColor(outline);
        g->getReadyToDisplay();
        return g;
    }

    // `count` effect files in the user's folder, named A, B, C ...
    void fill(int count)
    {
        const QString folder = FXManager::personalSaveDirectory();
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(saveGraphicToFXFile(effects(Color::red()), folder + u'/' + QChar('A' + i) + ".moldraFX"));
    }

    FXMatrix* matrix() const { return dynamic_cast<FXMatrix*>(manager->matrix()); }

    bool dropOn(QWidget* target, const QMimeData& data, QPoint at)
    {
        const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<FXManager> manager = std::make_unique<FXManager>();
};

TEST_F(EffectsPanelTest, TheFilesShowAsNamedPreviewsThreeToARow)
{
    fill(7);
    const QString folder = FXManager::personalSaveDirectory();
    QFile broken(folder + "/Broken Effect With A Long Name.moldraFX");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an archive");
    broken.close();
    manager->loadFXPanel();
    ASSERT_TRUE(manager->panel() && matrix());
    EXPECT_TRUE(manager->panel()->isVisible());
    Matrix& m = *matrix();
    // Eight files: three rows, the last cell empty, disabled, tagged 8.
    ASSERT_EQ(m.numberOfColumns(), 3);
    ASSERT_EQ(m.numberOfRows(), 3);
    for (int i = 0; i < 9; ++i) {
        const ButtonCell* cell = m.cellAtRowColumn(i / 3, i % 3);
        EXPECT_EQ(cell->tag(), i);
        EXPECT_EQ(cell->isEnabled(), i < 8) << i;
        EXPECT_EQ(manager->pathForTag(i).isEmpty(), i >= 8);
    }
    EXPECT_EQ(m.cellAtRowColumn(0, 0)->title(), "A");
    EXPECT_FALSE(m.cellAtRowColumn(0, 0)->image().isNull());
    EXPECT_NE(m.cellAtRowColumn(0, 0)->image(), imageNamed(QStringLiteral("effects.tiff")));
    // The damaged file: its title shortened to fit, never below ten
    // characters, and the placeholder picture.
    const int index = int(manager->fxArray().indexOf(broken.fileName()));
    ASSERT_GE(index, 0);
    const ButtonCell* damaged = m.cellAtRowColumn(index / 3, index % 3);
    EXPECT_TRUE(QString("Broken Effect With A Long Name").startsWith(damaged->title()));
    EXPECT_GE(damaged->title().size(), 10);
    EXPECT_LT(damaged->title().size(), 30);
    EXPECT_EQ(damaged->image(), imageNamed(QStringLiteral("effects.tiff")));

    // The panel stays 265 points wide and at least 90 high.
    EXPECT_EQ(manager->windowWillResizeToSize(*manager->panel(), Size(400, 50)), Size(265, 90));
    EXPECT_EQ(manager->windowWillResizeToSize(*manager->panel(), Size(100, 300)), Size(265, 300));
}

// With no effect files the panel shows a row of empty wells, and a file
// dropped where the panel shows them is added.
TEST_F(EffectsPanelTest, AnEmptyPanelShowsWellsThatTakeADrop)
{
    ASSERT_TRUE(QDir(FXManager::applicationDirectory()).entryList({ QStringLiteral("*.moldraFX") }, QDir::Files).isEmpty());
    manager->loadFXPanel();
    ASSERT_TRUE(manager->panel() && matrix());
    Matrix& m = *matrix();
    ASSERT_EQ(m.numberOfRows(), 1);
    for (int i = 0; i < m.numberOfColumns(); ++i)
        EXPECT_FALSE(m.cellAtRowColumn(0, i)->isEnabled()) << i;
    QWidget* content = manager->panel()->contentView();
    const QPoint well = m.mapTo(content, m.cellFrameAtRowColumn(0, 0).center());
    QWidget* under = content->childAt(well);
    ASSERT_EQ(under, &m) << "nothing to drop on where the panel shows its wells";

    ASSERT_TRUE(saveGraphicToFXFile(effects(Color::blue()), temp.path() + "/Glow.moldraFX"));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(temp.path() + "/Glow.moldraFX") });
    ASSERT_TRUE(dropOn(under, data, under->mapFrom(content, well)));
    EXPECT_EQ(m.numberOfRows(), 1);
    EXPECT_EQ(m.cellAtRowColumn(0, 0)->title(), "Glow");
    EXPECT_TRUE(m.cellAtRowColumn(0, 0)->isEnabled());
}

TEST_F(EffectsPanelTest, ACellDraggedOntoAGraphicAppliesItsEffectsAsOneStep)
{
    fill(1);
    manager->loadFXPanel();
    ASSERT_TRUE(matrix());
    auto target = std::make_shared<MCircle>();
    target->init();
    target->setDrawRect(Rect(100, 100, 80, 60));
    target->setBounds(Rect(100, 100, 80, 60));
    target->getReadyToDisplay();
    target->deselect();
    view->insertGraphic(target);
    view->cache(view->bounds());

    // A real press on the cell starts the drag of that cell (this platform
    // ends a drag at once); the page takes what the drag carries.
    const QPoint cellCentre = matrix()->cellFrameAtRowColumn(0, 0).center();
    matrix()->cellAtRowColumn(0, 1)->setTag(5);
    QTest::mousePress(matrix(), Qt::LeftButton, Qt::NoModifier, matrix()->cellFrameAtRowColumn(0, 1).center());
    QTest::mouseRelease(matrix(), Qt::LeftButton, Qt::NoModifier, matrix()->cellFrameAtRowColumn(0, 1).center());
    EXPECT_EQ(matrix()->tag(), 5);
    matrix()->cellAtRowColumn(0, 1)->setTag(1);
    QTest::mousePress(matrix(), Qt::LeftButton, Qt::NoModifier, cellCentre);
    QTest::mouseRelease(matrix(), Qt::LeftButton, Qt::NoModifier, cellCentre);
    EXPECT_EQ(matrix()->tag(), 0);
    EXPECT_FALSE(matrix()->weAreDragging()) << "the drag is over";
    bool filled = false;
    const std::unique_ptr<QMimeData> data = matrix()->dragDataForCell(*matrix()->cellAtRowColumn(0, 0), &filled);
    ASSERT_TRUE(filled);
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(QFileInfo(data->urls().front().toLocalFile()).fileName(), "A.moldraFX");
    const int steps = doc->done;
    ASSERT_TRUE(dropOn(view, *data, view->widgetPointFromPage(Point(140, 130)).toPoint()));
    EXPECT_TRUE(target->useNeon());
    EXPECT_EQ(target->outColor(), Color::red());
    EXPECT_EQ(doc->done, steps + 1);
    expectScreenIsFullRender("after the drop");
    undo();
    EXPECT_FALSE(target->useNeon());
    expectScreenIsFullRender("after the undo");
}

// A drag as the hand makes it: it enters the page over empty space, moves
// onto the shape the tool bar drew, and is dropped there. Entering over
// empty space is taken; each move and the drop decide at their point.
TEST_F(EffectsPanelTest, ACellDraggedAcrossEmptyPageOntoAShapeAppliesItsEffects)
{
    fill(1);
    manager->loadFXPanel();
    ASSERT_TRUE(matrix());
    chooseTool(QStringLiteral("MRectangle"));
    gesture({ Point(100, 100), Point(140, 130), Point(180, 160) });
    chooseTool(QStringLiteral("pointer"));
    auto target = std::dynamic_pointer_cast<MetaGraphic>(view->glist().front());
    ASSERT_TRUE(target);
    bool filled = false;
    const std::unique_ptr<QMimeData> data = matrix()->dragDataForCell(*matrix()->cellAtRowColumn(0, 0), &filled);
    ASSERT_TRUE(filled);

    const Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
    const auto at = [&](Point p) { return view->widgetPointFromPage(p); };
    QDragEnterEvent enter(at(Point(400, 400)).toPoint(), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the drag enters over empty page";
    QDragMoveEvent overNothing(at(Point(300, 300)).toPoint(), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &overNothing);
    EXPECT_FALSE(overNothing.isAccepted()) << "nothing to take it here";
    QDragMoveEvent overShape(at(Point(140, 130)).toPoint(), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &overShape);
    EXPECT_TRUE(overShape.isAccepted());
    const int steps = doc->done;
    QDropEvent drop(at(Point(140, 130)), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(target->useNeon());
    EXPECT_EQ(target->outColor(), Color::red());
    EXPECT_EQ(doc->done, steps + 1);
    expectScreenIsFullRender("after the drop");

    // A drop over empty page is refused and changes nothing.
    QDropEvent missed(at(Point(300, 300)), offered, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &missed);
    EXPECT_FALSE(missed.isAccepted());
    EXPECT_EQ(doc->done, steps + 1);
}

TEST_F(EffectsPanelTest, DroppedFilesAreAddedUnderNamesOfTheirOwnClipArtOfOneEffectGraphicToo)
{
    fill(1);
    const QString folder = FXManager::personalSaveDirectory();
    manager->loadFXPanel();
    ASSERT_TRUE(matrix());
    ASSERT_TRUE(saveGraphicToFXFile(effects(Color::blue()), temp.path() + "/A.moldraFX"));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(temp.path() + "/A.moldraFX") });
    ASSERT_TRUE(dropOn(matrix(), data, QPoint(5, 5)));
    EXPECT_TRUE(QFileInfo::exists(folder + "/A_1.moldraFX"));
    ASSERT_EQ(manager->fxArray().size(), 2 + QDir(FXManager::applicationDirectory()).entryList(QDir::Files).size());
    EXPECT_EQ(matrix()->cellAtRowColumn(0, 1)->title(), "A_1");
    EXPECT_TRUE(matrix()->cellAtRowColumn(0, 1)->isEnabled());

    // A clip-art file of one effect graphic becomes an effect file of its
    // name; one of two graphics (a group), an empty file and other files
    // are refused without a word.
    ASSERT_TRUE(GraphicView::writeMoldraListToFileForView({ effects(Color::calibratedRGB(0, 1, 0)) }, temp.path() + "/Art.moldraImage",
        nullptr));
    QMimeData art;
    art.setUrls({ QUrl::fromLocalFile(temp.path() + "/Art.moldraImage") });
    ASSERT_TRUE(dropOn(matrix(), art, QPoint(5, 5)));
    const std::shared_ptr<MetaGraphic> added = effectGraphicFromFXFile(folder + "/Art.moldraFX");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->outColor(), Color::calibratedRGB(0, 1, 0));

    ASSERT_TRUE(GraphicView::writeMoldraListToFileForView({ effects(Color::red()), effects(Color::blue()) },
        temp.path() + "/Two.moldraImage", nullptr));
    QFile clip(temp.path() + "/Empty.moldraImage");
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.close();
    for (const char* name : { "/Two.moldraImage", "/Empty.moldraImage", "/notes.txt" }) {
        QMimeData refused;
        refused.setUrls({ QUrl::fromLocalFile(temp.path() + name) });
        EXPECT_FALSE(dropOn(matrix(), refused, QPoint(5, 5))) << name;
    }
    EXPECT_EQ(alertsAnswered, 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

TEST_F(EffectsPanelTest, DroppedFilesThatAreNoEffectFilesAreRefusedAtOnceWithTheReason)
{
    const QString folder = FXManager::personalSaveDirectory();
    manager->loadFXPanel();
    ASSERT_TRUE(matrix());
    const int listed = int(manager->fxArray().size());
    // A FIFO (opening it to read would wait for a writer for ever), links to
    // a device and to a file of the kernel's, a file past the size of any
    // effect file, and a file that holds no effect graphic: all named as
    // effect files.
    const QString fifo = temp.path() + "/Pipe.moldraFX";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), temp.path() + "/Zero.moldraFX"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), temp.path() + "/Status.moldraFX"));
    QFile huge(temp.path() + "/Huge.moldraFX");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kLargestEffectFile + 1));
    huge.close();
    QFile notes(temp.path() + "/Notes.moldraFX");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("some notes, no effects");
    notes.close();
    auto plain = std::make_shared<Rectangle>();
    plain->init();
    ASSERT_TRUE(saveGraphicToFXFile(plain, temp.path() + "/Plain.moldraFX"));
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        { "Pipe", "not a regular file" },
        { "Zero", "not a regular file" },
        { "Status", "" }, // a regular file of the kernel's, empty or not an archive
        { "Huge", "larger than 16 MB" },
        { "Notes", "" },
        { "Plain", "the archive holds no effect graphic" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(temp.path() + u'/' + QString::fromLatin1(c.file) + ".moldraFX") });
        answerAlert("AlertDefaultButton");
        const int before = alertsAnswered;
        EXPECT_FALSE(dropOn(matrix(), data, QPoint(5, 5)));
        EXPECT_EQ(alertsAnswered, before + 1);
        EXPECT_TRUE(alertMessage.startsWith(QString::fromLatin1(c.file) + ".moldraFX cannot be added to the effects: "))
            << alertMessage.toStdString();
        EXPECT_TRUE(alertMessage.endsWith(QString::fromLatin1(c.reason))) << alertMessage.toStdString();
    }
    EXPECT_EQ(int(manager->fxArray().size()), listed);
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // An effect file is copied whole: the very bytes read.
    const QString good = temp.path() + "/Good.moldraFX";
    ASSERT_TRUE(saveGraphicToFXFile(effects(Color::blue()), good));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(good) });
    ASSERT_TRUE(dropOn(matrix(), data, QPoint(5, 5)));
    QFile source(good), copy(folder + "/Good.moldraFX");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), source.readAll());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "Good.moldraFX" });
}

} // namespace
} // namespace moldra::test
