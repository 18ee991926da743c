// What the application's tests share: the product document fixture with the
// product's application object (AppTyphra and its delegate) in place of the
// framework's, the launch flags back at their start for every test, and
// real events for choosing tools on a document's tool bar and drawing on
// its page.
#pragma once

#include "product/document_typhra_fixture.h"

#include "platform/geometry.h"
#include "product/app_typhra.h"

#include <QString>
#include <QStringList>

#include <vector>

#include <memory>

namespace moldra {
class Menu;
class MenuItem;
} // namespace moldra

namespace moldra::test {

class AppTyphraTest : public TyphraDocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A new AppTyphra with its delegate in place of the application there
    // (the program starting), the launch counted as done.
    void installProductApplication();

    // The documents of the windows, last window first.
    std::vector<DocumentTyphra*> openDocuments() const;
    // A saved document folder <name>.moldra with one rectangle.
    QString savedDocument(const QString& name);
    // A document in front with `pages` pages, page k holding one rectangle
    // k x 20 points from the left, showing page 1, nothing recorded.
    std::shared_ptr<DocumentTyphra> shownDocument(int pages);

    // A real click on the tool bar cell of the class (or "pointer").
    void clickTool(DocumentTyphra& document, const QString& image);
    // One drag on the document's current page from `from` to `to` (page
    // points), posted whole before the first event is delivered.
    void drag(DocumentTyphra& document, Point from, Point to);

    // A press at the first point, dragged through the rest and released at
    // the last.
    struct Press {
        std::vector<Point> points;
        Qt::KeyboardModifiers keys = Qt::NoModifier;
    };
    // Presses on the document's current page, each 300 ms after the last,
    // posted whole before the first is delivered (a creation loop takes them
    // from the queue); with `doubleClickAtEnd` the last release is followed
    // by a second click.
    void post(DocumentTyphra& document, const std::vector<Press>& presses, bool doubleClickAtEnd = false);
    // The main menu's submenu of that title, validated as when it opens.
    Menu* submenu(const char* title);
    bool enabled(const char* menu, const char* title);
    // Chooses the enabled item as the menu bar does.
    void choose(const char* menu, const char* title);
    // File > Import... chosen as the menu bar chooses it; in its panel the
    // Copy or Link button is clicked and the files' names (in `folder`)
    // typed; then the button of the alert that follows, if one is named, is
    // pressed.
    void importThroughTheMenu(const QString& folder, const QStringList& files, bool link,
        const char* alertButton = nullptr);
    // The Edit menu's item of the action (Undo or Redo), as it reads now.
    MenuItem* editItem(const char* action);
    QString undoTitle();
    void undo();
    void redo();

    AppTyphra* typhra = nullptr;
    quint64 time = 2'000'000'000;
};

} // namespace moldra::test
