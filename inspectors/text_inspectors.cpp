/*
 * Connects the controls of two text inspectors to the selected graphics. An action method reads
 * its control and applies the value to the selection, either between startChange and endChange of
 * a change record or, for alignment, through the canvas. In the other direction, takeValuesFromTYG
 * and loadInspectorIn set the controls from a graphic or from the canvas, and loadValuesIntoTYG
 * writes the controls into one graphic without starting a record. The controls are created in
 * makeInterface, so methods that use them first check that the view or the control exists.
 */
#include "inspectors/text_inspectors.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/text_attribute_changes.h"

#include "framework/date_library.h"

#include "graphics/date_text.h"
#include "graphics/text_graphic.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace moldra {

// The strings are the link between control and method: each must equal the action name that
// makeInterface gives to a control.
MOLDRA_DEFINE_CLASS(TextGraphicInspector, InspectorGV, 0,
    info.addAction("changeTheTextColor:", actionOf(&TextGraphicInspector::changeTheTextColor));
    info.addAction("changeTextGray:", actionOf(&TextGraphicInspector::changeTextGray));
    info.addAction("changeAlignment:", actionOf(&TextGraphicInspector::changeAlignment));)

MOLDRA_DEFINE_CLASS(DateTextInspector, InspectorGV, 0,
    info.addAction("setIsUpdating:", actionOf(&DateTextInspector::setIsUpdating));
    info.addAction("changeFormat:", actionOf(&DateTextInspector::changeFormat));
    info.addAction("changeIsFormatted:", actionOf(&DateTextInspector::changeIsFormatted));
    info.addAction("changeAlignment:", actionOf(&DateTextInspector::changeAlignment));)

namespace {

// A row of radio cells, one per tag, titled.
Matrix* radioRow(QWidget* parent, const char* name, std::initializer_list<std::pair<int, const char*>> cells,
    Object* target, const char* action)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    prototype.setRefusesFirstResponder(true);
    auto* matrix = new Matrix(1, int(cells.size()), prototype, parent);
    matrix->setObjectName(QString::fromLatin1(name));
    int column = 0;
    // Cells take columns in list order while the tag is set separately, so a row can be shown in
    // an order different from its codes.
    for (const auto& [tag, title] : cells) {
        ButtonCell* cell = matrix->cellAtRowColumn(0, column++);
        cell->setTag(tag);
        cell->setTitle(QString::fromLatin1(title));
    }
    matrix->setCellSize(QSize(52, 22));
    matrix->sizeToCells();
    matrix->setTargetAndAction(target, action);
    return matrix;
}

Matrix* alignmentRow(QWidget* parent, const char* name, Object* target)
{
    // Center stands second but carries tag 2, and Right stands third with tag 1. The tag is what
    // reaches the graphics, so reordering the cells is harmless as long as each tag stays with its
    // title.
    return radioRow(parent, name, { { 0, "Left" }, { 2, "Center" }, { 1, "Right" }, { 3, "Justify" } }, target,
        "changeAlignment:");
}

// Gives -1 when the sender is not a matrix, a value that none of the cells built here carries as a
// tag.
int selectedTagOf(Object* sender)
{
    auto* matrix = dynamic_cast<Matrix*>(sender);
    return matrix ? matrix->selectedTag() : -1;
}

// The canvas's selected graphic keeps its selection across the change.
void changeAlignmentOn(GraphicView* view, int alignment)
{
    auto* canvas = dynamic_cast<GraphicViewKestrin*>(view);
    if (!canvas)
        return;
    // The selected graphic is fetched before the alignment changes, because afterwards the
    // selection may no longer name it. With nothing selected there is nothing to restore.
    const GraphicPtr selected = canvas->graphicOnPage(canvas->selection().selectedGraphic());
    canvas->setTextAlignment(alignment);
    if (selected)
        canvas->selection().selectGraphic(selected);
}

// One undo step of the attribute for the selection of the canvas.
template <class ChangeClass, class Apply>
void recordOnSelection(GraphicView* view, int value, Apply apply)
{
    if (!view)
        return;
    // The value is passed twice, to the record here and inside apply, and callers must give both
    // the same one. startChange has to come before the graphics are touched and endChange after,
    // so that the record encloses the edit.
    const auto change = std::make_shared<ChangeClass>(view, value);
    change->startChange();
    view->graphicsPerformAndDraw(apply, true);
    change->endChange();
}

} // namespace

// ---- TextGraphicInspector ----------------------------------------------------------

TextGraphicInspector::TextGraphicInspector() = default;
TextGraphicInspector::~TextGraphicInspector() = default;

QWidget* TextGraphicInspector::makeInterface()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("TextGraphicInspector"));
    alignmentMatrix_ = alignmentRow(view, "AlignmentMatrix", this);
    textGrayMatrix_ = radioRow(view, "TextGrayMatrix", { { 0, "Black" }, { 1, "Dark" }, { 2, "Light" }, { 3, "White" } },
        this, "changeTextGray:");
    // The well and the grey swatches show one colour between them: the well holds it, and the
    // swatches are matched to the well whenever it changes.
    colorWell_ = new ColorWell(view);
    colorWell_->setObjectName(QStringLiteral("TextColorWell"));
    colorWell_->setTargetAndAction(this, "changeTheTextColor:");
    auto* layout = new QGridLayout(view);
    layout->addWidget(new QLabel(QStringLiteral("Alignment"), view), 0, 0);
    layout->addWidget(alignmentMatrix_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Text Color"), view), 1, 0);
    layout->addWidget(colorWell_, 1, 1);
    layout->addWidget(textGrayMatrix_, 2, 1);
    return view;
}

void TextGraphicInspector::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* view)
{
    auto* canvas = dynamic_cast<GraphicViewKestrin*>(view);
    // The parameter hides the inherited view(), hence this->view(), which tells whether the
    // controls have been built.
    if (!canvas || !this->view())
        return;
    // The values come from the canvas, which answers for the whole selection, and not from the
    // list passed in.
    const Color color = canvas->textColor();
    colorWell_->setColor(color);
    // The well must hold the new colour before this call, since the swatches are set from it. This
    // inspector has no slider, so null is passed in its place.
    setSliderAndMatrixWithColorWell(nullptr, textGrayMatrix_, colorWell_);
    // An alignment no cell carries (-1, mixed) selects none.
    if (!alignmentMatrix_->selectCellWithTag(canvas->textAlignment()))
        alignmentMatrix_->deselectAllCells();
}

void TextGraphicInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !view())
        return;
    // Follows the same steps as loadInspectorIn, but with the values of one graphic. A code
    // without a cell clears the row, so the previous graphic's alignment does not stay lit.
    if (!alignmentMatrix_->selectCellWithTag(graphic->textAlignment()))
        alignmentMatrix_->deselectAllCells();
    colorWell_->setColor(graphic->textColor());
    setSliderAndMatrixWithColorWell(nullptr, textGrayMatrix_, colorWell_);
}

void TextGraphicInspector::loadValuesIntoTYG(Graphic* graphic)
{
    // Only the colour is written; the alignment shown in the row is not carried over to the
    // graphic.
    if (graphic && isLoaded())
        graphic->changeTextColor(colorWell_->color());
}

void TextGraphicInspector::changeTheTextColor(Object*)
{
    GraphicView* canvas = graphicView();
    if (!canvas || !colorWell_)
        return;
    // The texts' runs are recorded: undo gives every run its colour back.
    const auto change = std::make_shared<TextColorGraphicsChange>(canvas);
    change->startChange();
    setSliderAndMatrixWithColorWell(nullptr, textGrayMatrix_, colorWell_);
    // The colour is read once, so every graphic in the selection gets the same value.
    const Color color = colorWell_->color();
    canvas->graphicsPerformAndDraw([&color](Graphic& g) { g.changeTextColor(color); }, true);
    change->endChange();
}

void TextGraphicInspector::changeTextGray(Object* sender)
{
    const int tag = selectedTagOf(sender);
    if (tag < 0 || !colorWell_)
        return;
    // Four tags spread evenly from black to white: 0 gives 0, 1 gives about 0.33, 2 gives about
    // 0.67 and 3 gives 1.
    colorWell_->setColor(Color::calibratedWhite(float(tag) / 3.0f, 1));
    // Going on through the well's own action gives a swatch the same recorded change as a colour
    // picked in the well.
    changeTheTextColor(colorWell_);
}

void TextGraphicInspector::changeAlignment(Object* sender)
{
    changeAlignmentOn(graphicView(), selectedTagOf(sender));
}

// ---- DateTextInspector -------------------------------------------------------------

DateTextInspector::DateTextInspector() = default;
DateTextInspector::~DateTextInspector() = default;

QWidget* DateTextInspector::makeInterface()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("DateTextInspector"));
    alignMatrix_ = alignmentRow(view, "AlignMatrix", this);
    // The nine formats of the date library; the first is chosen when
    // "Formatted" is switched on.
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    prototype.setRefusesFirstResponder(true);
    formatMatrix_ = new Matrix(3, 3, prototype, view);
    formatMatrix_->setObjectName(QStringLiteral("FormatMatrix"));
    // One fixed day, 1 January 2000, is written in each format, so that the cell titles serve as
    // samples and differ only in their form.
    const int sampleDay = julianDate(1, 1, 2000);
    for (int format = 1; format <= 9; ++format) {
        // Formats count from 1 and cells from 0, filling row by row: format 5 lands in row 1,
        // column 1, and format 9 in row 2, column 2. The tag keeps the format number itself.
        ButtonCell* cell = formatMatrix_->cellAtRowColumn((format - 1) / 3, (format - 1) % 3);
        cell->setTag(format);
        cell->setTitle(stringValueForDateAndFormat(sampleDay, format));
    }
    formatMatrix_->setCellSize(QSize(150, 22));
    formatMatrix_->sizeToCells();
    formatMatrix_->setTargetAndAction(this, "changeFormat:");
    isFormattedSwitch_ = new Button(SwitchButton, QStringLiteral("Formatted"), view);
    isFormattedSwitch_->setObjectName(QStringLiteral("IsFormattedSwitch"));
    isFormattedSwitch_->setTargetAndAction(this, "changeIsFormatted:");
    updatingFixedSwitch_ = new Button(SwitchButton, QStringLiteral("Always Update"), view);
    updatingFixedSwitch_->setObjectName(QStringLiteral("UpdatingFixedSwitch"));
    updatingFixedSwitch_->setTargetAndAction(this, "setIsUpdating:");
    auto* layout = new QVBoxLayout(view);
    layout->addWidget(alignMatrix_);
    layout->addWidget(isFormattedSwitch_);
    layout->addWidget(formatMatrix_);
    layout->addWidget(updatingFixedSwitch_);
    return view;
}

void DateTextInspector::setIsUpdating(Object*)
{
    if (!updatingFixedSwitch_)
        return;
    const bool update = updatingFixedSwitch_->state() != 0;
    recordOnSelection<DateUpdateGraphicsChange>(graphicView(), update ? 1 : 0, [update](Graphic& g) {
        // The selection may hold other kinds of graphic; the cast passes over them.
        if (auto* date = dynamic_cast<DateText*>(&g))
            date->setAlwaysUpdate(update);
    });
}

void DateTextInspector::changeFormat(Object* sender)
{
    // Picking a format implies a formatted date, so the switch is turned on as well. Left off, it
    // would make loadValuesIntoTYG write the unformatted code despite the chosen cell.
    if (isFormattedSwitch_ && !isFormattedSwitch_->state())
        isFormattedSwitch_->setState(1);
    const int format = selectedTagOf(sender);
    recordOnSelection<DateFormatGraphicsChange>(graphicView(), format, [format](Graphic& g) {
        if (auto* date = dynamic_cast<DateText*>(&g))
            date->setDateFormat(format);
    });
}

void DateTextInspector::changeIsFormatted(Object*)
{
    if (!isFormattedSwitch_ || !formatMatrix_)
        return;
    int format = DateText::unformatted;
    if (isFormattedSwitch_->state()) {
        // Switching on starts again from the first cell, whose tag is format 1. A date that had
        // format 5 before being switched off therefore comes back with format 1.
        formatMatrix_->selectCellAtRowColumn(0, 0);
        format = formatMatrix_->selectedTag();
    } else {
        // No cell stays lit while the date is unformatted, the same state that setMatrixes shows
        // for such a date.
        formatMatrix_->deselectAllCells();
    }
    recordOnSelection<DateFormatGraphicsChange>(graphicView(), format, [format](Graphic& g) {
        if (auto* date = dynamic_cast<DateText*>(&g))
            date->setDateFormat(format);
    });
}

void DateTextInspector::changeAlignment(Object* sender)
{
    changeAlignmentOn(graphicView(), selectedTagOf(sender));
}

void DateTextInspector::takeValuesFromTYG(Graphic* graphic)
{
    auto* date = dynamic_cast<DateText*>(graphic);
    if (!date || !view())
        return;
    // Remembers the format the date had when it was last read into the controls; the action
    // methods here do not update it.
    oldFormatTag_ = date->dateFormatTag();
    updatingFixedSwitch_->setState(date->alwaysUpdate() ? 1 : 0);
    if (!alignMatrix_->selectCellWithTag(date->textAlignment()))
        alignMatrix_->deselectAllCells();
    setMatrixes(oldFormatTag_);
}

void DateTextInspector::setMatrixes(int format)
{
    if (!formatMatrix_)
        return;
    if (format == DateText::unformatted) {
        formatMatrix_->deselectAllCells();
        isFormattedSwitch_->setState(0);
        return;
    }
    // Format 5, for example, lights the cell tagged 5 and turns the switch on, so the two controls
    // agree.
    selectCellWithTagInMatrix(format, formatMatrix_);
    isFormattedSwitch_->setState(1);
}

void DateTextInspector::loadValuesIntoTYG(Graphic* graphic)
{
    auto* date = dynamic_cast<DateText*>(graphic);
    if (!date || !isLoaded())
        return;
    date->setAlwaysUpdate(updatingFixedSwitch_->state() != 0);
    date->setTextAlignment(alignMatrix_->selectedTag());
    // The switch takes precedence: while it is off, the matrix's tag is not consulted at all.
    date->setDateFormat(isFormattedSwitch_->state() ? formatMatrix_->selectedTag() : DateText::unformatted);
}

} // namespace moldra
