// TYGraphic: placing a new Super Text on the page, and editing its text in
// place with the window's field editor.
//
// Editing puts the field editor (one plain line in the graphic's font, at
// the page's zoom) over the graphic in the canvas's edit view. The text goes
// into the graphic when editing ends: the editor loses the keyboard (a click
// elsewhere, Return, Enter or Tab). Beginning and ending are undo steps of
// their own ("Begin Editing", "End Editing"); ending with no text takes the
// graphic off the page inside the "End Editing" step, so undo brings it back.

#include "effects/ty_graphic.h"

#include "framework/font_manager.h"

#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/responder.h"
#include "platform/window.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace moldra {

namespace {

// Hears the field editor: losing the keyboard, or Return, Enter and Tab,
// ends the editing; a new size is a frame change.
class FieldEditorWatcher : public QObject {
public:
    FieldEditorWatcher(std::weak_ptr<Object> graphic, QObject* parent)
        : QObject(parent)
        , graphic_(std::move(graphic))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
            endEditing();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                if (auto* widget = qobject_cast<QWidget*>(watched))
                    widget->clearFocus();
                return true;
            }
            break;
        }
        case QEvent::Resize:
        case QEvent::Move:
            if (auto g = std::dynamic_pointer_cast<TYGraphic>(graphic_.lock()))
                g->editorFrameChanged();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void endEditing()
    {
        if (auto g = std::dynamic_pointer_cast<TYGraphic>(graphic_.lock()))
            g->textDidEndEditing();
    }

    std::weak_ptr<Object> graphic_;
};

std::shared_ptr<Graphic> sharedGraphic(TYGraphic* graphic)
{
    return std::static_pointer_cast<Graphic>(graphic->shared_from_this());
}

} // namespace

void setFieldEditorFont(QTextEdit& editor, const Font& font, float zoom)
{
    QFont qfont = font.isValid() ? font.qFont() : editor.font();
    // One page point is one device pixel at zoom 1.
    const double dpi = editor.logicalDpiY() > 0 ? editor.logicalDpiY() : 72;
    qfont.setPointSizeF(std::max(1.0, font.pointSize() * zoom * 72.0 / dpi));
    editor.setFont(qfont);
    editor.document()->setDefaultFont(qfont);
}

// ----- Creation ------------------------------------------------------------------------

bool TYGraphic::createIn(const Event& event, GraphicView* view)
{
    PageCanvasRole* canvas = pageCanvas(view);
    if (!canvas)
        return false;
    Event up = event;
    if (!event.is(EventType::LeftMouseUp)) {
        EventPump& pump = EventPump::shared();
        for (;;) {
            Event next = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
            if (!next || next.is(EventType::LeftMouseUp)) {
                if (next)
                    up = next;
                break;
            }
        }
    }
    bounds_.size = Size(0, 0);
    bounds_.origin = canvas->gridOrGuide(canvas->pagePointOfEvent(up));
    outerBounds_ = bounds_;
    drawRect_ = Rect(bounds_.origin, Size(0, 0));
    deselect();
    return pointInRect(bounds_.origin, canvas->bounds());
}

bool TYGraphic::autoCreateIn(GraphicView* view)
{
    PageCanvasRole* page = pageCanvas(view);
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(view);
    if (!page || !canvas)
        return false;
    canvas->deselectAll();
    if (AppKestrin* app = AppKestrin::shared())
        app->setCurrentGraphic(nullptr);
    getCopyRect();
    const Rect visible = page->visibleRect();
    bounds_.size = copyRect_.size;
    bounds_.origin = page->grid(visible.origin);
    if (containsRect(visible, bounds_))
        bounds_.origin = Point(visible.midX() - bounds_.size.width / 2, visible.midY() - bounds_.size.height / 2);
    drawRect_ = bounds_;
    getDrawRect();
    outerBounds_ = bounds_;
    select();
    activate();
    canvas->placeGraphicRecorded(sharedGraphic(this));
    return true;
}

// ----- Editing in place -------------------------------------------------------------------

bool TYGraphic::editIn(const Event* event, GraphicView* view)
{
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(view);
    if (!canvas)
        return false;
    graphicView_ = view;
    editView_ = canvas->editView();
    const std::shared_ptr<Graphic> self = sharedGraphic(this);
    canvas->recordStartOfEditing(self, 1, [&] {
        prepareFieldEditor();
        if (QTextEdit* fe = fe_.data()) {
            QTextCursor cursor(fe->document());
            if (event) {
                // The click places the insertion point.
                const Point p = event->locationIn(fe->viewport());
                cursor = fe->cursorForPosition(QPoint(int(p.x), int(p.y)));
            }
            fe->setTextCursor(cursor);
        }
    });
    updateTheInspector();
    return true;
}

namespace {

// What editing in place changes of a Super Text: its text, font, kerning
// and place, and (as the inspector panel's values go into it when the
// editing ends) every value the panel sets, kept in a copy.
struct SuperTextState final : EditedTextState {
    QString string;
    Font font;
    bool useKern = false;
    std::optional<std::vector<float>> kerning;
    Rect bounds, drawRect;
    std::shared_ptr<const TYGraphic> values;
};

} // namespace

std::shared_ptr<const EditedTextState> TYGraphic::editedTextState() const
{
    auto state = std::make_shared<SuperTextState>();
    state->string = string_;
    state->font = font_;
    state->useKern = tyFlags_.useKern;
    state->kerning = kernArray_;
    state->bounds = bounds_;
    state->drawRect = drawRect_;
    state->values = std::dynamic_pointer_cast<const TYGraphic>(deepCopy());
    return state;
}

void TYGraphic::restoreEditedTextState(const EditedTextState& state)
{
    const auto* text = dynamic_cast<const SuperTextState*>(&state);
    if (!text)
        return;
    if (const TYGraphic* values = text->values.get()) {
        // The look, the layout and its rose or radius; this graphic's place
        // on the page and in the selection stay its own.
        MetaGraphic::takeEffectsFrom(values);
        effect_ = values->effect_;
        radius_ = values->radius_;
        tyFlags_.useDefaultRadius = values->tyFlags_.useDefaultRadius;
        numRoseCopies_ = values->numRoseCopies_;
        roseAngle_ = values->roseAngle_;
        roseStartColor_ = values->roseStartColor_;
        roseEndColor_ = values->roseEndColor_;
    }
    string_ = text->string;
    font_ = text->font;
    reestablishVars();
    restoreKerning(text->useKern, text->kerning);
    bounds_ = text->bounds;
    drawRect_ = text->drawRect;
    outerBounds_ = bounds_;
    getCopyRect();
    ty2Flags_.mustResizeCache = 1;
}

void TYGraphic::prepareFieldEditor()
{
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(graphicView_);
    if (!canvas || fe_)
        return;
    Window* window = canvas->window();
    QWidget* editView = canvas->editView();
    if (!window || !editView)
        return;
    window->endEditingFor(this);
    rememberStateAsEditingBegins();
    canvas->disableChanges();
    QTextEdit* fe = window->fieldEditor(true, this);
    if (!fe) {
        canvas->enableChanges();
        return;
    }
    fe_ = fe;
    editView_ = editView;

    fe->setAcceptRichText(false);
    fe->setFrameStyle(QFrame::NoFrame);
    fe->document()->setDocumentMargin(0);
    fe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fe->setLineWrapMode(QTextEdit::NoWrap);
    fe->setAutoFillBackground(true);
    QPalette palette = fe->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    fe->setPalette(palette);
    setFieldEditorFont(*fe, font_, canvas->zoom());
    FontManager::shared()->setSelectedFontIsMultiple(font_, false);

    // The frame on the page: from the text's descent up by one point size,
    // from the graphic's left edge to the right edge of the page.
    float lowest = 0;
    getLowestTallest(&lowest, nullptr);
    const float size = fontSize();
    const Rect page = canvas->pageRectFromWidget(QRectF(QPointF(0, 0), QSizeF(editView->size())));
    Rect frame(bounds_.origin.x, bounds_.origin.y + lowest, page.maxX() - bounds_.origin.x, size);
    if (size < 19)
        frame.origin.x -= 4;
    else if (size < 50)
        frame.origin.x -= 2;
    if (effect_ == Rose) {
        frame.size.width -= bounds_.size.width / 2;
        frame.origin.x += bounds_.size.width / 2;
        frame.origin.y += bounds_.size.height / 2;
    }
    QRectF shown = canvas->widgetRectFromPage(frame);
    // The line as the editor lays it out is at least as tall as the font.
    const double line = fe->fontMetrics().height();
    if (shown.height() < line)
        shown.setTop(shown.bottom() - line);
    fe->setPlainText(string_);
    fe->setAlignment(Qt::AlignLeft);
    lastEditingFrame_ = Rect();
    editorWatcher_ = new FieldEditorWatcher(weak_from_this(), fe);
    fe->setParent(editView);
    fe->setGeometry(shown.toAlignedRect());
    fe->installEventFilter(editorWatcher_);
    editView->show();
    editView->raise();
    fe->show();
    // The editor takes the keys as the window's first responder: keys that
    // reach the canvas (a modifier the editor passes on) would otherwise be
    // read as the canvas's, and the key typed after them with it.
    if (auto* responder = dynamic_cast<Responder*>(fe))
        window->makeFirstResponder(responder);
    fe->setFocus(Qt::OtherFocusReason);
    fe->setTextCursor(QTextCursor(fe->document()));
    canvas->redraw(bounds_);
    canvas->enableChanges();
}

void TYGraphic::resignFieldEditor()
{
    resignFieldEditorTakingPanelValues(false);
}

void TYGraphic::resignFieldEditorTakingPanelValues(bool takePanelValues)
{
    QTextEdit* fe = fe_.data();
    if (!fe)
        return;
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(graphicView_);
    // The watcher goes first: putting the editor away takes the keyboard
    // from it, which must not end the editing a second time.
    fe->removeEventFilter(editorWatcher_);
    delete editorWatcher_;
    editorWatcher_ = nullptr;
    fe_ = nullptr;
    if (!canvas) {
        fe->hide();
        return;
    }
    canvas->disableChanges();
    Rect area = insetRect(bounds_, -20, -20);
    // An editor left empty empties the graphic, which then leaves the page
    // (textDidEndEditing; undo brings it back with its text).
    const QString text = fe->toPlainText();
    // The editor's font is the one the font panel shows for it, changed
    // there (or from the Text menu) while the text was edited.
    if (takePanelValues)
        if (const Font shown = FontManager::shared()->selectedFont(); shown.isValid() && !(shown == font_))
            setFont(shown);
    if (text != string_)
        setStringValue(text);
    if (!text.isEmpty()) {
        // Selected first, so that the inspector panel's values (the font
        // panel's font among them) go into this graphic: the end of the
        // editing records them with the text ("End Editing").
        canvas->selectGraphicAndDraw(sharedGraphic(this), false);
        if (takePanelValues)
            if (InspectorControllerRole* controller = inspectorController())
                controller->loadValues();
        getReadyToDisplay();
    }
    area = insetRect(unionRect(unionRect(area, canvas->pageRectFromWidget(QRectF(fe->geometry()))), extendedBounds()),
        -20, -20);
    fe->hide();
    if (Window* window = canvas->window()) {
        if (auto* responder = dynamic_cast<Responder*>(fe); responder && window->firstResponder() == responder)
            window->makeFirstResponder(canvas->canvasResponder());
        fe->setParent(window->widget());
    }
    fe->clear();
    if (QWidget* editView = editView_.data())
        editView->hide();
    canvas->redraw(area);
    canvas->flushWindow();
    if (QWidget* widget = canvas->canvasWidget())
        widget->setFocus(Qt::OtherFocusReason);
    canvas->enableChanges();
}

void TYGraphic::textDidEndEditing()
{
    if (!fe_)
        return;
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(graphicView_);
    if (!canvas) {
        resignFieldEditor();
        return;
    }
    // The graphic may leave the page: it is held until the end.
    const std::shared_ptr<Graphic> self = sharedGraphic(this);
    canvas->recordEndOfEditing(self, 1, [&] {
        resignFieldEditorTakingPanelValues(true);
        if (isEmpty())
            canvas->removeGraphic(self);
    });
    canvas->updateInspector();
}

void TYGraphic::editorFrameChanged()
{
    QTextEdit* fe = fe_.data();
    const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(graphicView_);
    if (!fe || !canvas || string_.isNull())
        return;
    const Rect frame = canvas->pageRectFromWidget(QRectF(fe->geometry()));
    if (!isEmptyRect(lastEditingFrame_)) {
        const Rect& old = lastEditingFrame_;
        if (frame.size.width < old.size.width)
            updateEditingViewRect(Rect(frame.maxX(), old.origin.y, old.size.width, old.size.height));
        if (frame.size.height < old.size.height)
            updateEditingViewRect(Rect(old.origin.x, frame.maxY() - old.size.height, old.size.width, old.size.height));
    }
    lastEditingFrame_ = frame;
}

void TYGraphic::updateEditingViewRect(const Rect& pageRect)
{
    if (const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(graphicView_)) {
        canvas->redraw(pageRect);
        canvas->flushWindow();
    }
}

void TYGraphic::updateTheInspector()
{
    InspectorControllerRole* controller = inspectorController();
    if (controller && controller->showFontKernInspectorFor(this))
        return;
    // Without a Super Text inspector the panel follows the canvas's selection.
    if (const std::unique_ptr<TextEditingCanvasRole> canvas = textEditingCanvas(graphicView_))
        canvas->updateInspector();
}

// ----- Inspectors -----------------------------------------------------------------------------

Object* TYGraphic::defaultInspector() const
{
    InspectorControllerRole* controller = inspectorController();
    if (!controller)
        return nullptr;
    if (isRadialEffect())
        return controller->radiusInspector();
    if (effect_ == Rose)
        return controller->roseInspector();
    return controller->fontKernInspector();
}

Object* TYGraphic::firstInspector() const
{
    InspectorControllerRole* controller = inspectorController();
    if (lastFirstInspector_ && controller
        && controller->appliesTo(lastFirstInspector_, const_cast<TYGraphic*>(this)))
        return lastFirstInspector_;
    return defaultInspector();
}

Object* TYGraphic::secondInspector() const
{
    if (effect_ != Straight) {
        InspectorControllerRole* controller = inspectorController();
        return controller ? controller->fontKernInspector() : nullptr;
    }
    return MetaGraphic::secondInspector();
}

} // namespace moldra
