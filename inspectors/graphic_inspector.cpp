/*
 * Shows the drawing attributes of the selected graphic and writes edits back to the selection.
 * makeInterface builds the controls and finalInit gives them starting values; takeValuesFromTYG
 * then copies a graphic into them, and each action reads its own control and sends the value out
 * through changeSelection, except closing a path, which has its own undo record. initializeGraphic
 * goes the other way and stamps the values shown on a new graphic. In the button rows other than
 * dash and closing, the column index itself is the attribute's value, so the order of the buttons
 * matters.
 */
#include "inspectors/graphic_inspector.h"

#include "canvas/close_path_change.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "graphics/graphic.h"
#include "inspectors/button_row.h"
#include "inspectors/inspector_controller.h"

#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/text_field.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <initializer_list>

namespace moldra {

// The controls name their actions by these strings, so a name given in makeInterface or finalInit
// must be spelled as it is here, colon included.
MOLDRA_DEFINE_CLASS(GraphicInspector, InspectorGV, 0,
    info.addAction("alterFillColor:", actionOf(&GraphicInspector::alterFillColor));
    info.addAction("alterFill:", actionOf(&GraphicInspector::alterFill));
    info.addAction("alterLineCap:", actionOf(&GraphicInspector::alterLineCap));
    info.addAction("alterLineArrow:", actionOf(&GraphicInspector::alterLineArrow));
    info.addAction("alterLineJoin:", actionOf(&GraphicInspector::alterLineJoin));
    info.addAction("alterClosePath:", actionOf(&GraphicInspector::alterClosePath));
    info.addAction("alterDash:", actionOf(&GraphicInspector::alterDash));
    info.addAction("alterMiterLimit:", actionOf(&GraphicInspector::alterMiterLimit));
    info.addAction("alterFlat:", actionOf(&GraphicInspector::alterFlat));
    info.addAction("changeTheNote:", actionOf(&GraphicInspector::changeTheNote));)

namespace {

constexpr QSize rowCell(40, 22);

// Builds a number field for a limit. The field itself sets no range; the bounds are applied when
// its value is read.
NumberField* makeLimitField(QWidget* parent, const char* name, Object* target, const char* action)
{
    auto* field = new NumberField(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setFloatingPointFormat(true, 3, 3);
    field->setMaximumWidth(64);
    field->setTargetAndAction(target, action);
    return field;
}

void selectColumn(Matrix* matrix, int column)
{
    if (matrix)
        matrix->selectCellAtRowColumn(0, column);
}

// A missing row reads as column 0, the same value as its first button.
int selectedColumn(const Matrix* matrix)
{
    return matrix ? matrix->selectedColumn() : 0;
}

} // namespace

GraphicInspector::GraphicInspector() = default;

GraphicInspector::~GraphicInspector() = default;

// Builds the form from top to bottom. The rows and fields get their actions here, the colour well
// gets its own in finalInit.
QWidget* GraphicInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("GraphicInspector"));
    auto* form = new QFormLayout(content);

    fillColorWell_ = new ColorWell(content);
    fillColorWell_->setObjectName(QStringLiteral("FillColorWell"));
    form->addRow(QStringLiteral("Fill color"), fillColorWell_);
    // The column is stored as the fill value: None is 0, EO 1 and NZ 2. Reordering or inserting a
    // button would change what existing graphics show and what a click sets.
    filledButton_ = makeButtonRow(content, "FilledButton", { "None", "EO", "NZ" }, this, "alterFill:", rowCell);
    form->addRow(QStringLiteral("Fill"), filledButton_);
    lineCapButton_ = makeButtonRow(content, "LineCapButton", { "Butt", "Round", "Square" },
        this, "alterLineCap:", rowCell);
    form->addRow(QStringLiteral("Cap"), lineCapButton_);
    lineJoinButton_ = makeButtonRow(content, "LineJoinButton", { "Miter", "Round", "Bevel" },
        this, "alterLineJoin:", rowCell);
    form->addRow(QStringLiteral("Join"), lineJoinButton_);
    lineArrowButton_ = makeButtonRow(content, "LineArrowButton", { "\u2014", "\u2190", "\u2192", "\u2194" },
        this, "alterLineArrow:", rowCell);
    form->addRow(QStringLiteral("Arrows"), lineArrowButton_);
    closePathButton_ = makeButtonRow(content, "ClosePathButton", { "Open", "Closed" },
        this, "alterClosePath:", rowCell);
    form->addRow(QStringLiteral("Path"), closePathButton_);
    // Dash is read and selected by cell tag, not by column, unlike the rows above.
    dashMatrix_ = makeButtonRow(content, "DashMatrix",
        { "\u2014", "\u2024\u2024", "- -", "-\u2024-", "\u2014\u2024", "\u2013 \u2013" }, this, "alterDash:", rowCell);
    form->addRow(QStringLiteral("Dash"), dashMatrix_);
    miterField_ = makeLimitField(content, "MiterField", this, "alterMiterLimit:");
    form->addRow(QStringLiteral("Miter limit"), miterField_);
    flatField_ = makeLimitField(content, "FlatField", this, "alterFlat:");
    form->addRow(QStringLiteral("Flatness"), flatField_);
    noteField_ = new TextField(content);
    noteField_->setObjectName(QStringLiteral("NoteField"));
    noteField_->setTargetAndAction(this, "changeTheNote:");
    form->addRow(QStringLiteral("Note"), noteField_);
    return content;
}

void GraphicInspector::finalInit()
{
    if (fillColorWell_) {
        fillColorWell_->setColor(Color::black());
        fillColorWell_->setTargetAndAction(this, "alterFillColor:");
    }
    // Missing rows are skipped by selectColumn, so the list may hold nulls.
    for (Matrix* row : { filledButton_.data(), lineCapButton_.data(), lineJoinButton_.data(),
             lineArrowButton_.data(), closePathButton_.data(), dashMatrix_.data() })
        selectColumn(row, 0);
    // Before a graphic has been shown these are the member defaults, 10 for the miter limit and 1
    // for the flatness.
    if (miterField_)
        miterField_->setFloatValue(oldMiter_);
    if (flatField_)
        flatField_->setFloatValue(oldFlat_);
}

// --- Graphic into the controls ---------------------------------------------------------

void GraphicInspector::takeValuesFromTYG(Graphic* graphic)
{
    // With no graphic the controls keep what they last showed, and a new graphic will take those
    // values.
    if (!graphic)
        return;
    oldColor_ = graphic->color();
    oldFill_ = graphic->fill();
    oldLineCap_ = graphic->lineCap();
    oldLineJoin_ = graphic->lineJoin();
    oldArrow_ = graphic->lineArrow();
    // The flag becomes a column: 0 selects Open, 1 selects Closed.
    oldClosepath_ = graphic->closePath() ? 1 : 0;
    oldDash_ = graphic->dash();
    oldMiter_ = graphic->miterLimit();
    oldFlat_ = graphic->flat();
    if (fillColorWell_)
        fillColorWell_->setColor(oldColor_);
    // Each value is used directly as a column of its row.
    selectColumn(filledButton_, oldFill_);
    selectColumn(lineCapButton_, oldLineCap_);
    selectColumn(lineArrowButton_, oldArrow_);
    selectColumn(lineJoinButton_, oldLineJoin_);
    selectColumn(closePathButton_, oldClosepath_);
    if (miterField_)
        miterField_->setFloatValue(oldMiter_);
    if (flatField_)
        flatField_->setFloatValue(oldFlat_);
    selectCellWithTagInMatrix(oldDash_, dashMatrix_);
    if (noteField_)
        noteField_->setStringValue(graphic->note());
}

void GraphicInspector::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* canvas)
{
    // Reads the canvas's own selected graphic and leaves the passed list unused; without a canvas
    // the controls stay as they are.
    takeValuesFromTYG(canvas ? canvas->selection().selectedGraphic() : nullptr);
}

// --- Controls into a new graphic ----------------------------------------------------------

Inspector* GraphicInspector::initializeGraphic(Graphic* graphic)
{
    // Until the interface has been loaded there are no values to give, so the graphic keeps its
    // own and the caller gets null.
    if (!isLoaded())
        return nullptr;
    if (!graphic)
        return this;
    if (fillColorWell_)
        graphic->changeColor(fillColorWell_->color());
    if (filledButton_)
        graphic->setFill(selectedColumn(filledButton_));
    // These rows are read without a check: a missing one would give 0, and a missing path row
    // would open the path, whereas a missing fill or dash row leaves the graphic's value alone.
    graphic->setLineCap(selectedColumn(lineCapButton_));
    graphic->setLineArrow(selectedColumn(lineArrowButton_));
    graphic->setLineJoin(selectedColumn(lineJoinButton_));
    graphic->changeClosePath(selectedColumn(closePathButton_) != 0);
    // A negative tag, meaning no cell is selected, becomes dash 0.
    if (dashMatrix_)
        graphic->setDash(std::max(dashMatrix_->selectedTag(), 0));
    if (flatField_) {
        // Tighter than an edit of an existing graphic: a field showing 0.2 gives a new graphic 1,
        // while alterFlat would apply 0.2. The value is passed by address, so the local must
        // outlive the call.
        const float flat = std::clamp(flatField_->floatValue(), 1.0f, 100.0f);
        graphic->changeFlat(&flat);
    }
    if (miterField_) {
        // Only a lower bound applies here: 0.142 in the field becomes 1, and 10 stays 10.
        const float miter = std::max(miterField_->floatValue(), 1.0f);
        graphic->changeMiterLimit(&miter);
    }
    return this;
}

// The same transfer as for a new graphic, without the returned inspector; before loading it does
// nothing.
void GraphicInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (isLoaded())
        initializeGraphic(graphic);
}

// --- Actions ---------------------------------------------------------------------------

float GraphicInspector::clampField(float value, float low)
{
    // Both tests are negated so that a NaN, which fails every comparison, ends at the lower bound.
    // With low 0.142, 0 gives 0.142, 10 stays 10 and 250 gives 100.
    if (!(value > low))
        return low;
    if (!(value < 100))
        return 100;
    return value;
}

void GraphicInspector::alterFillColor(Object*)
{
    // The strings name the attribute, the action that sets it and the undo step; the value comes
    // last, and its type has to suit that action.
    if (fillColorWell_)
        changeSelection("color", "changeColor:", 4, "Color", fillColorWell_->color());
}

void GraphicInspector::alterFill(Object*)
{
    changeSelection("fill", "setFill:", 1, "Fill Type", selectedColumn(filledButton_));
}

void GraphicInspector::alterLineCap(Object*)
{
    changeSelection("lineCap", "setLineCap:", 1, "Line Cap", selectedColumn(lineCapButton_));
}

void GraphicInspector::alterLineArrow(Object*)
{
    changeSelection("lineArrow", "setLineArrow:", 1, "Arrow", selectedColumn(lineArrowButton_));
}

void GraphicInspector::alterLineJoin(Object*)
{
    changeSelection("lineJoin", "setLineJoin:", 1, "Line Join", selectedColumn(lineJoinButton_));
}

void GraphicInspector::alterClosePath(Object*)
{
    // The record needs the page and the change goes through the controller, so without either one,
    // or without the row, nothing happens.
    GraphicView* page = graphicView();
    if (!closePathButton_ || !page || !controller())
        return;
    // The record keeps a poly-spline's closing kind too, which each request
    // to close it alternates.
    const bool close = closePathButton_->selectedTag() == 1;
    // The change runs inside the record, so that undo covers it. The lambda holds `close` by
    // reference and is therefore only good for the length of this call.
    recordAround(*std::make_shared<ClosePathChange>(page),
        [&] { controller()->graphicsPerformWith("changeClosePath:", close); });
}

void GraphicInspector::alterDash(Object*)
{
    // A negative tag means no cell is selected, and the selection then keeps its dash.
    if (dashMatrix_ && dashMatrix_->selectedTag() >= 0)
        changeSelection("dash", "setDash:", 1, "Dash", dashMatrix_->selectedTag());
}

void GraphicInspector::alterMiterLimit(Object*)
{
    // An entry of 0 is applied as 0.142 and one of 250 as 100.
    if (miterField_)
        changeSelection("miterLimit", "changeMiterLimit:", 2, "Miter Limit",
            clampField(miterField_->floatValue(), 0.142f));
}

void GraphicInspector::alterFlat(Object*)
{
    // The same clamp with a lower bound of 0.2, so an entry of 0 is applied as 0.2.
    if (flatField_)
        changeSelection("flat", "changeFlat:", 2, "Line Flat", clampField(flatField_->floatValue(), 0.2f));
}

void GraphicInspector::changeTheNote(Object*)
{
    if (noteField_)
        changeSelection("note", "setNote:", 11, "Note", noteField_->stringValue());
}

} // namespace moldra
