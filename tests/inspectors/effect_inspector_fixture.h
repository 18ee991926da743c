// The effect inspectors on a real page: a document window showing a page
// canvas with effect graphics on it, an inspector of effects shown in a
// window of its own, and a controller that, as the inspector panel does,
// lets the inspector follow the canvas's selection and reload after undo
// and redo. Selection is by real clicks on the page, the inspector's
// controls are used with real mouse and key events.
#pragma once

#include "support/document_fixture.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view_kestrin.h"
#include "effects/effect_shapes.h"
#include "inspectors/inspector.h"
#include "inspectors/inspector_controller.h"

#include <QPointer>

#include <functional>

#include <memory>
#include <vector>

namespace moldra {
class Button;
class ColorWell;
class Matrix;
class NumberField;
class SliderDualActing;
} // namespace moldra

namespace moldra::test {

// A document whose view is the framework's page canvas; it counts the
// steps its undo list takes.
class EffectPageDocument : public SavingDocument {
    MOLDRA_OBJECT(EffectPageDocument)
public:
    using SavingDocument::SavingDocument;
    const ClassInfo* viewClass() const override;
    void changeWasDone() override;

    int done = 0;
};

// Shows one inspector: the canvas's selection goes into it, and after an
// undo or a redo the selected graphic does.
class ShowingController : public InspectorController, public CanvasInspectorRole {
    MOLDRA_OBJECT(ShowingController)
public:
    void loadInspectorsIn(const std::vector<std::shared_ptr<Graphic>>& selection, GraphicView* view) override;
    void loadGraphic(Graphic* graphic) override;

    InspectorGV* shown = nullptr;
};

class EffectInspectorTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The inspector of the class, shown (its controls built) and told of
    // the selection.
    template <class I>
    I* show()
    {
        auto made = std::make_shared<I>();
        I* inspector = made.get();
        showInspector(std::move(made));
        return inspector;
    }
    void showInspector(std::shared_ptr<InspectorGV> made);

    // An effect rectangle on the page (in front) with the outline rectangle,
    // not selected.
    std::shared_ptr<MetaGraphic> put(const Rect& outline);
    // A real click on the page (Shift extends the selection).
    void clickPage(Point at, Qt::KeyboardModifiers keys = Qt::NoModifier);
    // The graphics selected by clicks on their outlines' centres.
    void select(const std::vector<std::shared_ptr<MetaGraphic>>& graphics);

    // Real events on the inspector's controls.
    static void click(QWidget* control, Qt::KeyboardModifiers keys = Qt::NoModifier);
    static void clickCell(Matrix* matrix, int tag);
    static void type(NumberField* field, const QString& text);
    // The well activated by a click, the colour picked in the colour panel.
    static void pickColor(ColorWell* well, const QString& html);
    // A press at the first point of the control (y up, from its lower-left
    // corner), moves through the others, a release at the last.
    static void drag(QWidget* control, const std::vector<QPointF>& points, Qt::KeyboardModifiers keys = {});

    // The page cache equals a render of the whole page in one piece, to
    // within one step of each colour channel.
    void expectPageIsFullRender(const char* when);

    // A control used once: `changed` tells whether the selection holds the
    // new value, `shown` whether the inspector shows it.
    struct ControlCase {
        const char* name;
        std::function<void()> use;
        std::function<bool()> changed;
        std::function<bool()> shown;
    };
    // Each use is one undo step with its name; undo takes the value back and
    // redo puts it again, and each time the inspector reloads.
    void expectEachIsOneUndoStep(const std::vector<ControlCase>& cases);

    int doneChanges() const { return doc->done; }
    // The name the undo menu item gives the last step.
    QString lastChangeName();
    void undo();
    void redo();

    std::shared_ptr<EffectPageDocument> doc;
    GraphicViewKestrin* view = nullptr;
    std::shared_ptr<ShowingController> controller;
    std::shared_ptr<InspectorGV> inspector;
    QPointer<QWidget> panel;
    quint64 time = 1'000'000'000;
};

} // namespace moldra::test
