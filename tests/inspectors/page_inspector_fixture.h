// An inspector on a real page: a product document window with its page,
// a controller that inspects that page, the inspector's controls shown in
// a window of their own, and real events on those controls and the page.
#pragma once

#include "product/document_typhra_fixture.h"

#include "inspectors/inspector.h"
#include "inspectors/inspector_controller.h"

#include <QPoint>
#include <QString>

#include <memory>

namespace moldra {
class Button;
class ColorWell;
class Matrix;
} // namespace moldra

namespace moldra::test {

class PageInspectorTest : public TyphraDocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the inspector's controls for the page, as the panel does.
    void show(InspectorGV& inspector);
    // Loads the controls again from the page's selection.
    void reload(InspectorGV& inspector);

    // A control of the inspector by its object name.
    template <class T>
    static T* controlOf(Inspector& inspector, const char* name)
    {
        QWidget* view = inspector.view();
        return view ? view->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // A graphic of the class put on the page at the bounds, not selected.
    GraphicPtr put(const char* className, const Rect& bounds);
    // Exactly these graphics selected, first to last in the selection.
    void select(const GraphicList& graphics);

    // Real clicks.
    static void click(QWidget* control);
    static void clickCell(Matrix* matrix, int row, int column);
    // A colour picked in the colour panel for the well, as the user does.
    static void pick(ColorWell* well, const QString& html);

    int steps() const { return document->numberOfDoneChanges(); }
    QString lastStep() const;
    void undo() { document->undoChange(); }
    void redo() { document->redoChange(); }

    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* page = nullptr;
    InspectorController controller;
};

} // namespace moldra::test
