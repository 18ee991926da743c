// A product page in a real document window for the tests of paths and the
// graphics made of them: strokes of real mouse events, tools chosen as the
// tool bar chooses them, commands sent as their menu items send them, and
// each step checked under its undo name against a full render.
#pragma once

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/graphic_view_typhra.h"

#include "effects/mpoly.h"
#include "effects/ty_graphic.h"

#include "platform/archiver.h"
#include "platform/menu_item.h"

#include <functional>

namespace moldra::test {

class PathPageTest : public DocumentPageTest {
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

    // Steps: a press, drags, a release, each `gap` ms after the last.
    static void stroke(std::vector<Step>& steps, const std::vector<Point>& points, Qt::KeyboardModifiers keys = {},
        int gap = 20)
    {
        int ms = steps.empty() ? 0 : steps.back().ms + 400;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QEvent::Type type = i == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove;
            steps.push_back({ type, points[i], keys, ms });
            ms += gap;
        }
        steps.push_back({ QEvent::MouseButtonRelease, points.back(), keys, ms });
    }
    // The second click of a double click at the point of the last release.
    static void secondClick(std::vector<Step>& steps)
    {
        const Step last = steps.back();
        steps.push_back({ QEvent::MouseButtonPress, last.at, last.keys, last.ms + 30 });
        steps.push_back({ QEvent::MouseButtonRelease, last.at, last.keys, last.ms + 60 });
    }

    template <class T = Graphic>
    std::shared_ptr<T> drawWith(const char* tool, const std::vector<Step>& steps)
    {
        chooseTool(QString::fromLatin1(tool));
        post(steps);
        chooseTool(QStringLiteral("pointer"));
        return std::dynamic_pointer_cast<T>(view->glist().empty() ? nullptr : view->glist().front());
    }

    static std::vector<Point> pagePoints(const MPoly& p)
    {
        std::vector<Point> out;
        const int fps = p.floatsPerSegment(), at = fps == 6 ? 2 : 0;
        for (int i = 0; i <= p.lastPointIndex(); ++i)
            out.push_back(p.convertPointToView(
                Point(p.points()[std::size_t(fps * i + at)], p.points()[std::size_t(fps * i + at + 1)])));
        return out;
    }

    bool enabled(const char* action)
    {
        MenuItem item(QStringLiteral("?"), action);
        app->updateMenuItem(item);
        return item.isEnabled();
    }

    void menu(const char* action) { app->sendAction(action, nullptr, nullptr); }

    // The step just made is named so, and undo and redo both match a full
    // render, `check` seeing each state.
    void expectStep(const char* name, const std::function<void(bool undone)>& check)
    {
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo ") + QString::fromLatin1(name));
        expectScreenIsFullRender(name);
        undoAndRedo(check, name);
    }

    // A Super Text of the string in Helvetica, centred there, not selected.
    std::shared_ptr<TYGraphic> addText(const QString& string, Point centre, float size = 72)
    {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(u"Helvetica", size));
        g->setStringValue(string);
        g->getReadyToDisplay();
        g->centerAt(centre);
        view->insertGraphic(g);
        g->deselect();
        view->getSelection();
        view->cache(view->bounds());
        return g;
    }

    bool onPage(const GraphicPtr& g) const
    {
        const GraphicList& list = view->glist();
        return std::find(list.begin(), list.end(), g) != list.end();
    }

    // Saves the document as `name`, opens it again and expects the reopened
    // page to draw as this one and to hold the same graphics (class and
    // archive); `also` checks each reopened graphic against its original.
    void expectReopensSame(const QString& name,
        const std::function<void(const Graphic& reopened, const Graphic& saved)>& also = {})
    {
        ASSERT_TRUE(doc->setName(path(name)));
        ASSERT_TRUE(doc->saveDocument());
        auto reopened = DocumentKestrin::newFromFile<PageDocument>(path(name));
        ASSERT_TRUE(reopened);
        auto* page = dynamic_cast<GraphicViewKestrin*>(reopened->view());
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->glist().size(), view->glist().size());
        EXPECT_LE(largestDifference(page->renderPageArea(page->bounds(), false),
                      view->renderPageArea(view->bounds(), false)),
            0);
        for (std::size_t i = 0; i < page->glist().size(); ++i) {
            SCOPED_TRACE(view->glist()[i]->className());
            EXPECT_EQ(page->glist()[i]->className(), view->glist()[i]->className());
            if (also)
                also(*page->glist()[i], *view->glist()[i]);
            EXPECT_EQ(Archiver::archivedDataWithRootObject(page->glist()[i]),
                Archiver::archivedDataWithRootObject(view->glist()[i]));
        }
    }
};

} // namespace moldra::test
