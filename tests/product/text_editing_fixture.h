// A product document in its window for the tests of texts edited in place:
// its page, real clicks and double clicks posted to the page, texts put on
// it, and the undo list's state.
#pragma once

#include "product/app_fixture.h"

#include "canvas/graphic_view_typhra.h"
#include "framework/draw_spell_text.h"
#include "graphics/text_graphic.h"

#include <memory>

namespace moldra::test {

class TextEditingTest : public AppTyphraTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A click (press and release) at a page point; a double click is two.
    void click(Point p) { clicks(p, 1); }
    void doubleClick(Point p) { clicks(p, 2); }
    void clicks(Point p, int count);
    // A text holding the string (Helvetica 12) at the bounds, on the page
    // and not selected.
    std::shared_ptr<TextGraphic> addText(const Rect& bounds, const QString& string);
    static DrawSpellText* editorOf(const TextGraphic& text);

    int doneChanges() const { return document->numberOfDoneChanges(); }
    QString menuTitle(const char* action);
    void undo() { app->sendAction("undoChange:", nullptr, nullptr); }
    void redo() { app->sendAction("redoChange:", nullptr, nullptr); }
    // The page cache and the screen equal a render of the whole page.
    void expectScreenIsFullRender(const char* when);

    std::shared_ptr<DocumentTyphra> documentHeld;
    DocumentTyphra* document = nullptr;
    GraphicViewTyphra* page = nullptr;
};

} // namespace moldra::test
