// The inspector panel in the product: the product's application with its
// inspector controller, one document window in front, graphics put on its
// page, and real events for selecting them on the page and for using the
// panel's controls.
#pragma once

#include "product/app_fixture.h"

#include "inspectors/typhra_controller.h"

#include "platform/button.h"
#include "platform/geometry.h"
#include "platform/panel.h"

#include <QString>

#include <memory>

class QLineEdit;
class QWidget;

namespace moldra {
class Matrix;
}

namespace moldra::test {

class InspectorPanelTest : public AppTyphraTest {
protected:
    void SetUp() override;
    void TearDown() override;

    GraphicViewKestrin* page() const { return document->currentPage(); }
    // A graphic of the class put on the page at the bounds, not selected.
    GraphicPtr put(const char* className, const Rect& bounds);
    // A real click on the page at a page point, with the selection tool.
    void clickPage(Point at, Qt::KeyboardModifiers keys = Qt::NoModifier);
    // The graphic selected alone with a click at its centre.
    void select(const GraphicPtr& graphic);

    // What the panel shows: the inspector in its bay, and the panel's title.
    Inspector* shown() const { return controller->inspectorInBay(0); }
    QString panelTitle() const;
    // A control of the panel by its object name.
    template <class T>
    T* control(const char* name) const
    {
        return findControl<T>(name);
    }

    // Real events on the panel's controls.
    void clickCell(Matrix* matrix, int tag, Qt::KeyboardModifiers keys = Qt::NoModifier);
    void clickButton(const char* name);
    // An effect switch of the panel ("FillSwitch"), and a click on it.
    Button* effectSwitch(const char* name) const { return control<Button>(name); }
    void toggle(const char* name);
    void type(const char* field, const QString& text);

    // The undo list of the document, and its steps.
    int doneChanges() const;
    QString lastChangeName() const;
    void undo();
    void redo();

    std::shared_ptr<TyphraController> controller;
    std::shared_ptr<DocumentTyphra> document;

private:
    template <class T>
    T* findControl(const char* name) const;
};

template <class T>
T* InspectorPanelTest::findControl(const char* name) const
{
    QWidget* root = controller->panel() ? controller->panel()->widget() : nullptr;
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace moldra::test
