// What the tests of object links share: documents made with the tool bar,
// copies made with the copy key, the Edit menu's link items chosen in the
// document's window, and the linked images of a page.
#pragma once

#include "product/app_fixture.h"
#include "support/drop_events.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/image.h"

#include "platform/data_link.h"
#include "platform/window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>
#include <QTest>

namespace moldra::test {

class ObjectLinksFixture : public AppTyphraTest {
protected:
    void SetUp() override
    {
        AppTyphraTest::SetUp();
        QApplication::clipboard()->clear();
    }

    // A new document in front, with one rectangle drawn with the tool and
    // left selected.
    DocumentTyphra* documentWithRectangle(Point from = Point(100, 300), Point to = Point(180, 340))
    {
        typhra->newDocument(nullptr);
        DocumentTyphra* document = openDocuments().front();
        front(*document);
        clickTool(*document, QStringLiteral("MRectangle"));
        drag(*document, from, to);
        clickTool(*document, QStringLiteral("pointer"));
        return document;
    }
    DocumentTyphra* emptyDocument()
    {
        typhra->newDocument(nullptr);
        DocumentTyphra* document = openDocuments().front();
        front(*document);
        return document;
    }
    static void front(DocumentTyphra& document)
    {
        document.window()->makeKeyAndOrderFront();
        QApplication::processEvents();
    }
    // The copy key in the document's window (its Edit menu brought up to
    // date for that window first, as the menu bar does when it opens).
    void copy(DocumentTyphra& document)
    {
        front(document);
        submenu("Edit");
        QTest::keyClick(document.currentPage(), Qt::Key_C, Qt::ControlModifier);
    }
    // The menu item chosen in the document's window.
    void pasteLinked(DocumentTyphra& document, const char* title = "Paste and Link")
    {
        front(document);
        choose("Edit", title);
    }
    static std::vector<Image*> linkedImages(GraphicView& page)
    {
        std::vector<Image*> found;
        for (const GraphicPtr& g : page.glist())
            if (auto* image = dynamic_cast<Image*>(g.get()); image && image->link())
                found.push_back(image);
        return found;
    }
    // Files dropped on the page as a file manager drops them, offering the
    // actions given.
    static bool dropFiles(GraphicViewKestrin* page, const QStringList& files, Point at,
        Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        return dropOn(page, data, page->widgetPointFromPage(at).toPoint(), offered);
    }
    static DataLink* linkOf(Image* image) { return dynamic_cast<DataLink*>(image->link().get()); }
    // Lets the links hear of the edits and update (one turn of the event
    // loop after the edit), and a few turns more.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

} // namespace moldra::test
