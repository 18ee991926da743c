// Every command of the Edit, Arrange (with Path), Text and Page menus on
// every kind of graphic a user makes, each kind made as a user makes it (the
// tool bar's cells and real mouse events, typing, the menus, the import
// panel) in a document of its own. For each pair whose item the real main
// menu enables, the item is chosen; then the page equals a full render,
// nothing the user made is gone unless the command says so, undo gives back
// the archive byte for byte, redo the command's result, and the document
// saved and opened again shows the same page. A pair refused with a
// message prints the message. Each kind is a test of its own.
#include "product/every_command_kinds.h"
#include "product/document_pages.h"

#include "support/full_render.h"

#include "graphics/picture_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_typhra.h"
#include "graphics/group.h"
#include "graphics/image.h"
#include "graphics/rot_image.h"
#include "effects/path_text.h"
#include "platform/image_rep.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace moldra::test {
namespace {

// Pairs that fail on known faults still to be mended: the kind (empty for
// every kind), the start of the command's name, the start of the failure's
// words and the fault. The checks still run; a failure that matches is
// printed with the pair, not counted. Take an entry away when its mend
// arrives.
struct KnownFault {
    const char* kind;
    const char* command;
    const char* failure;
    const char* fault;
};
const std::vector<KnownFault> knownFaults {};

const KnownFault* knownFault(const std::string& kind, const std::string& command, const std::string& failure)
{
    for (const KnownFault& known : knownFaults)
        if ((!*known.kind || kind == known.kind) && command.starts_with(known.command)
            && failure.starts_with(known.failure))
            return &known;
    return nullptr;
}

// Commands that take away what they are chosen on, as their titles say.
enum class Takes { Nothing, Everything, Characters, Template, Ink, Graphics };
const std::map<std::string, Takes> commandsThatTake {
    { "cut:", Takes::Everything },
    { "delete:", Takes::Everything },
    { "removeCurrentPage:", Takes::Everything },
    // The letters become outlines: the characters go, the ink stays.
    { "makeOutline:", Takes::Characters },
    // A Super Text becomes its letters' outlines; another graphic a spline.
    { "makeSpline:", Takes::Characters },
    { "removeTemplateImage:", Takes::Template },
    // The template stays but is not drawn.
    { "hideShowBgImage:", Takes::Ink },
    // Two paths become one.
    { "joinPaths:", Takes::Graphics },
    // A box group's box is the group's own and goes with it.
    { "ungroup:", Takes::Ink },
    // The front graphic masks the others: what lies outside its shape is
    // kept but not drawn.
    { "clipGroup:", Takes::Ink },
};

// Commands that change the document's state without an undo step, and the
// same item chosen again or the first page shown puts it back.
const std::set<std::string> togglesChosenTwice { "hideGrid:", "enableGrid:" };
const std::set<std::string> pageTurns { "nextPage:", "previousPage:", "addPage:", "duplicatePage:", "pastePage:",
    "animatePages:" };

// Commands whose loop runs until a key or a click: a key is sent shortly
// after they start.
const std::set<std::string> runUntilAKey { "animate:", "animatePages:" };

// Items that open a panel that is not modal: the panel is left open as the
// item shows it (its buttons are driven by the panel's own tests); the
// pair checks that opening it changes nothing.
const std::map<std::string, const char*> panelsLeftOpen {
    { "changeAlign:", "the Align & Distribute inspector" },
    { "nudgeInspector:", "the Nudge inspector" },
    { "changeGrid:", "the Grid inspector" },
    { "orderFrontFontPanel:", "the font panel" },
    { "orderFrontFindPanel:", "the find panel" },
    { "showGuessPanel:", "the spelling panel" },
};

// One item of the main menu, as reached through its menus.
struct Command {
    std::vector<Menu*> menus; // the top menu first
    MenuItem* item = nullptr;
    std::string name; // "Arrange > Path > Split Path"
    std::string action;
};

void collectCommands(Menu* menu, std::vector<Menu*> path, const std::string& prefix, std::vector<Command>& into)
{
    path.push_back(menu);
    for (const auto& item : menu->itemArray()) {
        if (item->isSeparatorItem())
            continue;
        const std::string title = item->title().toStdString();
        if (Menu* submenu = menu->submenuOfItem(item.get())) {
            collectCommands(submenu, path, prefix + title + " > ", into);
            continue;
        }
        // Undo and Redo are what every pair is checked with.
        if (item->action() == "undoChange:" || item->action() == "redoChange:")
            continue;
        into.push_back(Command { path, item.get(), prefix + title, item->action() });
    }
}

// What the user made, as a page holds it: every text's characters, every
// picture's pixels, the patterns used, the links, the template image and
// the ink on the page.
struct Holding {
    std::multiset<QString> texts;
    std::multiset<quint64> pictures;
    std::set<QString> patterns;
    int links = 0;
    // Graphics that are not groups, those inside groups counted.
    int graphics = 0;
    bool templateImage = false;
    long ink = 0;
};

quint64 pixelsKey(const QImage& pixels)
{
    const QImage rgb = pixels.convertToFormat(QImage::Format_ARGB32);
    return qHash(QByteArrayView(reinterpret_cast<const char*>(rgb.constBits()), rgb.sizeInBytes()))
        ^ (quint64(rgb.width()) << 32) ^ quint64(rgb.height());
}

void collect(const Graphic& graphic, Holding& holding)
{
    if (const auto* group = dynamic_cast<const Group*>(&graphic)) {
        for (const GraphicPtr& member : group->subGraphics())
            collect(*member, holding);
        return;
    }
    ++holding.graphics;
    if (const auto* pathText = dynamic_cast<const PathText*>(&graphic))
        holding.texts.insert(QString::fromLatin1(pathText->string8()));
    else if (graphic.hasText() && !graphic.stringValue().isEmpty())
        holding.texts.insert(graphic.stringValue());
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        const std::shared_ptr<RotImage> picture = image->sharedImage();
        const BitmapImageRep* bitmap = picture ? picture->bitmap() : nullptr;
        holding.pictures.insert(bitmap ? pixelsKey(bitmap->pixels()) : 0);
    }
    if (graphic.usePattern())
        holding.patterns.insert(graphic.patternName());
    if (graphic.link())
        ++holding.links;
}

long inkOf(const QImage& page)
{
    long ink = 0;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(row[x]) < 235)
                ++ink;
    }
    return ink;
}

// Where two archives part: their sizes and the first byte that differs.
std::string whereArchivesPart(const QByteArray& now, const QByteArray& was)
{
    qsizetype at = 0;
    while (at < now.size() && at < was.size() && now[at] == was[at])
        ++at;
    return " (" + std::to_string(now.size()) + " bytes, were " + std::to_string(was.size()) + "; they part at byte "
        + std::to_string(at) + ": " + now.mid(at, 8).toHex(' ').toStdString() + " for "
        + was.mid(at, 8).toHex(' ').toStdString() + ")";
}

class EveryCommandTest : public EveryKindFixture, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override
    {
        EveryKindFixture::SetUp();
        // Any panel or alert a command runs is answered with its default
        // button, its message kept; an open panel gets the picture.
        modalAnswerer.setInterval(20);
        QObject::connect(&modalAnswerer, &QTimer::timeout, [this] { answerModal(); });
    }
    void TearDown() override
    {
        modalAnswerer.stop();
        EveryKindFixture::TearDown();
    }

    void answerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || answering)
            return;
        answering = true;
        if (modal->inherits("QFileDialog")) {
            modalMessages << QStringLiteral("open panel given ") + QFileInfo(templatePicture()).fileName();
            openInPanel(modal, templatePicture());
        } else {
            QStringList texts;
            for (const QLabel* label : modal->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            modalMessages << modal->windowTitle() + QStringLiteral(": ") + texts.join(QLatin1Char(' '));
            QPushButton* defaultButton = nullptr;
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->isDefault() && button->isVisible())
                    defaultButton = button;
            if (defaultButton)
                QTest::mouseClick(defaultButton, Qt::LeftButton);
            else
                QTest::keyClick(modal, Qt::Key_Return);
        }
        answering = false;
    }

    // What the document holds of the user's work on the kind's page.
    Holding holding()
    {
        Holding h;
        for (const GraphicPtr& g : kindPage->glist())
            collect(*g, h);
        h.templateImage = kindPage->templateState().hasImage;
        h.ink = inkOf(kindPage->renderPageArea(kindPage->bounds(), false));
        return h;
    }

    // What of `before` is gone from `after`, as words.
    static std::vector<std::string> lost(const Holding& before, const Holding& after, Takes takes)
    {
        std::vector<std::string> gone;
        if (takes == Takes::Everything)
            return gone;
        if (takes != Takes::Characters)
            for (const QString& text : before.texts)
                if (!after.texts.count(text))
                    gone.push_back("the text \"" + text.toStdString() + "\"");
        for (quint64 picture : before.pictures)
            if (!after.pictures.count(picture))
                gone.push_back("a picture's pixels");
        for (const QString& pattern : before.patterns)
            if (!after.patterns.count(pattern))
                gone.push_back("the pattern " + pattern.toStdString());
        if (after.links < before.links)
            gone.push_back("a link");
        if (after.graphics < before.graphics && takes != Takes::Graphics)
            gone.push_back(std::to_string(before.graphics - after.graphics) + " of the "
                + std::to_string(before.graphics) + " graphics");
        if (before.templateImage && !after.templateImage && takes != Takes::Template)
            gone.push_back("the template image");
        // Moves, flips and reshapes keep most of the ink; a graphic drawn no
        // more, or text drawn without glyphs, loses it.
        if (takes != Takes::Template && takes != Takes::Ink && after.ink * 4 < before.ink)
            gone.push_back("ink on the page (" + std::to_string(before.ink) + " pixels before, "
                + std::to_string(after.ink) + " after)");
        return gone;
    }

    // A render of the page with every graphic painted from its PostScript,
    // none from a picture it keeps; the page's cache made again after. A
    // page read from a file and the page it was saved from are compared so:
    // a kept picture and the same graphic painted with its neighbours are
    // not always alike to the step, and which of the two a page uses depends
    // on what it drew before, not on what it holds.
    static QImage paintedAnew(GraphicViewKestrin& page)
    {
        std::vector<std::pair<Graphic*, bool>> cacheable;
        for (const GraphicPtr& g : page.glist()) {
            cacheable.emplace_back(g.get(), g->isCacheable());
            g->setCacheable(false);
        }
        QImage painted = page.renderPageArea(page.bounds(), false);
        for (const auto& [g, was] : cacheable)
            g->setCacheable(was);
        page.cache(page.bounds());
        return painted;
    }

    // The page of that number as the document saved and opened again shows
    // it, against the page now.
    std::string reopenedDifference(int pageNumber)
    {
        const QString folder = QDir(temp.path()).filePath(QStringLiteral("Reopened.moldra"));
        document->setName(folder);
        if (!document->saveDocument())
            return "the document could not be saved";
        const std::shared_ptr<DocumentTyphra> reopened = open(folder);
        if (!reopened)
            return "the saved document could not be opened";
        GraphicViewKestrin* again = reopened->pageAt(pageNumber - 1);
        GraphicViewKestrin* now = document->pageAt(pageNumber - 1);
        std::string difference;
        if (!again || !now || reopened->numberPages() != document->numberPages())
            difference = "opened again it has " + std::to_string(reopened->numberPages()) + " pages, not "
                + std::to_string(document->numberPages());
        else if (const int worst = largestChannelDifference(paintedAnew(*again), paintedAnew(*now));
                 worst < 0 || worst > 1)
            difference = worst < 0 ? std::string("opened again its page has another size")
                                   : "opened again its page differs by " + std::to_string(worst) + " in a colour channel";
        reopened->close();
        document->window()->makeKeyAndOrderFront();
        QApplication::processEvents();
        return difference;
    }

    // The document's archive with nothing selected and the first page
    // shown, without the counter of graphic identifiers it ends with; the
    // document is left so. Which graphics show their knobs and which page
    // is in the window are where the user points and looks, not what the
    // user made (undoing a new page shows the page before it, wherever the
    // user was); the counter runs on for the whole program, undo or not, so
    // that no identifier is handed out twice.
    QByteArray archiveOfTheWork()
    {
        if (document->currentPageNumber() != 1)
            document->pages().goToPage(1);
        for (int i = 0; i < document->numberPages(); ++i)
            document->pageAt(i)->deselectAll(nullptr);
        QByteArray archive = document->archiveData();
        archive.chop(4);
        return archive;
    }

    bool isEnabled(const Command& command)
    {
        for (Menu* menu : command.menus)
            menu->update();
        return command.item->isEnabled();
    }

    void chooseThroughItsMenu(const Command& command)
    {
        command.menus.back()->actionForItem(command.item)->trigger();
        QApplication::processEvents();
    }

    // Chooses one command on the kind, checks it and puts the document back
    // as it was; answers the failures.
    std::vector<std::string> tryCommand(const Command& command, QByteArray& base, Holding& had)
    {
        std::vector<std::string> failures;
        modalMessages.clear();
        const int doneBefore = document->numberOfDoneChanges();
        if (runUntilAKey.count(command.action))
            QTimer::singleShot(40, kindPage, [this] {
                QWidget* target = document->currentPage();
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QApplication::sendEvent(target, &key);
            });
        // Running until the document is back as it was: saving and
        // opening again may ask too.
        modalAnswerer.start();
        chooseThroughItsMenu(command);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();

        auto takes = commandsThatTake.count(command.action) ? commandsThatTake.at(command.action) : Takes::Nothing;
        // A text opened for editing is drawn by its editor, not on the page.
        if (auto* shown = dynamic_cast<GraphicViewTyphra*>(document->currentPage()); shown && shown->isEditing()) {
            modalMessages << QStringLiteral("a text opened for editing");
            if (takes == Takes::Nothing)
                takes = Takes::Ink;
        }
        // A command that changes several pages may record a step for each.
        const int steps = document->numberOfDoneChanges() - doneBefore;
        const bool recorded = steps > 0;
        if (steps > 1)
            modalMessages << QString::number(steps) + QStringLiteral(" undo steps");
        if (GraphicViewKestrin* shown = document->currentPage()) {
            if (const int worst = pageCacheDifferenceFromFullRender(*shown); worst > 1)
                failures.push_back("the page differs from a full render by " + std::to_string(worst));
        }
        const int shownAfter = document->currentPageNumber();
        const Holding after = holding();
        for (const std::string& gone : lost(had, after, takes))
            failures.push_back("lost " + gone);

        if (recorded) {
            const QByteArray result = archiveOfTheWork();
            for (int i = 0; i < steps; ++i)
                undo();
            if (const QByteArray undone = archiveOfTheWork(); undone != base)
                failures.push_back("undo does not give back the archive" + whereArchivesPart(undone, base));
            for (int i = 0; i < steps; ++i)
                redo();
            if (const QByteArray redone = archiveOfTheWork(); redone != result)
                failures.push_back("redo does not give the command's result again" + whereArchivesPart(redone, result));
            if (GraphicViewKestrin* shown = document->currentPage(); shown && pageCacheDifferenceFromFullRender(*shown) > 1)
                failures.push_back("after redo the page differs from a full render");
        }
        // Saved and opened again, the page the command showed; a document
        // the command left as it was has been so checked before.
        if (const QByteArray now = archiveOfTheWork(); recorded || now != base)
            if (const std::string reopened = reopenedDifference(shownAfter); !reopened.empty())
                failures.push_back(reopened);

        // Back to the kind as it was made.
        for (int i = 0; i < steps; ++i)
            undo();
        if (!recorded && togglesChosenTwice.count(command.action) && isEnabled(command))
            chooseThroughItsMenu(command);
        if (document->currentPageNumber() != 1 && (recorded || pageTurns.count(command.action)))
            document->pages().goToPage(1);
        if (const QByteArray left = archiveOfTheWork(); left != base) {
            failures.push_back((recorded ? "undo leaves the document changed"
                                         : "the document changed and no undo step was recorded")
                + whereArchivesPart(left, base));
            // Read again from the archive as it was, the document is the
            // kind as made for the next command.
            rebuildFrom(base);
            base = archiveOfTheWork();
            had = holding();
        }
        modalAnswerer.stop();
        return failures;
    }

    QTimer modalAnswerer;
    bool answering = false;
    QStringList modalMessages;
};

TEST_P(EveryCommandTest, EachEnabledCommandKeepsWhatTheUserMade)
{
    const Kind& kind = everyKind()[GetParam()];
    SCOPED_TRACE(kind.name);
    makeKind(kind);
    ASSERT_FALSE(HasFatalFailure()) << kind.name << " could not be made";
    ASSERT_TRUE(document && kindPage);

    std::vector<Command> commands;
    for (const char* menu : { "Edit", "Arrange", "Text", "Page" })
        collectCommands(submenu(menu), {}, std::string(menu) + " > ", commands);

    QByteArray base = archiveOfTheWork();
    ASSERT_FALSE(base.isEmpty());
    Holding had = holding();
    EXPECT_GT(had.ink, 0) << kind.name << " draws nothing";
    modalAnswerer.start();
    if (const std::string reopened = reopenedDifference(1); !reopened.empty())
        ADD_FAILURE() << kind.name << ": as made, " << reopened;
    modalAnswerer.stop();
    ASSERT_EQ(archiveOfTheWork(), base) << "saving changed the archive";

    std::ostringstream tried, disabled;
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        // The kind alone first; a command that is off for it is tried with a
        // point of its path picked, then with the polyline beside it.
        const char* with = nullptr;
        for (const auto& [selection, words] : { std::pair { Selection::Alone, "" },
                 std::pair { Selection::PointPicked, " (a point picked)" },
                 std::pair { Selection::WithPartner, " (with a polyline)" } })
            if (restoreSelection(selection) && isEnabled(command)) {
                with = words;
                break;
            }
        if (!with) {
            disabled << "\n  " << command.name;
            continue;
        }
        const std::vector<std::string> failures = tryCommand(command, base, had);
        tried << "\n  " << command.name << with;
        if (const auto panel = panelsLeftOpen.find(command.action); panel != panelsLeftOpen.end())
            tried << "  [" << panel->second << " left open]";
        for (const QString& message : modalMessages)
            tried << "  [" << message.toStdString() << "]";
        std::set<const KnownFault*> seen;
        for (const std::string& failure : failures) {
            if (const KnownFault* known = knownFault(kind.name, command.name, failure)) {
                if (seen.insert(known).second)
                    tried << "  (known fault: " << known->fault << ")";
            } else {
                ADD_FAILURE() << kind.name << " / " << command.name << with << ": " << failure;
            }
        }
    }
    std::cout << kind.name << ": pairs tried:" << tried.str() << "\n"
              << kind.name << ": pairs disabled:" << disabled.str() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryCommandTest, ::testing::Range(std::size_t(0), everyKind().size()),
    [](const ::testing::TestParamInfo<std::size_t>& info) { return everyKind()[info.param].testName; });

} // namespace
} // namespace moldra::test
