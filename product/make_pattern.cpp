/*
 * Runs a single pattern editor around two holders of the same tile: the canvas with its editable
 * graphics, and the show view with a finished Pattern. updateForPattern loads a pattern into the
 * canvas and the controls; ok goes the other way and builds a new Pattern from the canvas, the
 * name field and the steps. Saving, deleting and changing the tiling type work on the show view's
 * pattern, so canvas edits count for them once ok has run. new_ makes the document first and then
 * calls getStuff, which needs the canvas, sliders and name field to exist.
 */
#include "product/make_pattern.h"

#include "effects/pattern.h"
#include "canvas/canvas_roles.h"
#include "framework/app_kestrin.h"
#include "framework/app_roles.h"
#include "framework/slider_dual_acting.h"
#include "framework/tiled_scroll_view.h"
#include "framework/tool_cell.h"
#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "inspectors/pattern_palette.h"
#include "inspectors/show_pattern_view.h"
#include "product/tool_bar.h"

#include "platform/alert.h"
#include "platform/button.h"
#include "platform/format.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/run_loop.h"
#include "platform/string_table.h"
#include "platform/text_field.h"
#include "platform/window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

#include <cmath>

namespace moldra {

// "ok:", "updatePattern" and "attributesChanged" all rebuild the shown pattern at once;
// "delayedOk:" puts the rebuild off and merges repeated requests.
MOLDRA_DEFINE_CLASS(MakePattern, DocumentKestrin, 0,
    info.addAction("delayedOk:", actionOf(&MakePattern::delayedOk));
    info.addAction("ok:", [](Object& self, Object*) { static_cast<MakePattern&>(self).ok(); });
    info.addAction("changeXStep:", actionOf(&MakePattern::changeXStep));
    info.addAction("changeYStep:", actionOf(&MakePattern::changeYStep));
    info.addAction("changePatternName:", actionOf(&MakePattern::changePatternName));
    info.addAction("nameEnded:", actionOf(&MakePattern::nameEnded));
    info.addAction("changeTilingType:", actionOf(&MakePattern::changeTilingType));
    info.addAction("changeViewPattern:", actionOf(&MakePattern::changeViewPattern));
    info.addAction("newPattern:", actionOf(&MakePattern::newPattern));
    info.addAction("deletePattern:", actionOf(&MakePattern::deletePattern));
    info.addAction("savePattern:", actionOf(&MakePattern::savePattern));
    info.addAction("nextUniqueName:", actionOf(&MakePattern::nextUniqueName));
    info.addAction("endEditing:", actionOf(&MakePattern::endEditing));
    info.addAction("setCurrentGraphic:", actionOf(&MakePattern::setCurrentGraphic));
    info.addAction("updatePattern", [](Object& self, Object*) { static_cast<MakePattern&>(self).ok(); });
    info.addAction("attributesChanged", [](Object& self, Object*) { static_cast<MakePattern&>(self).ok(); });
    info.addAction("orderFront:", [](Object& self, Object* sender) { static_cast<MakePattern&>(self).orderFront(sender); });)

namespace {

// The canvas: 100 points square, shown at four times its size.
constexpr float kCanvasSide = 100;
constexpr float kEditorZoom = 4;
constexpr int kControlsWidth = 250;

// The pointer object is allocated and left alive, so the editor is not torn down among the static
// objects at exit. It is returned by reference so that new_ can fill the slot and resetForTests
// can empty it.
std::shared_ptr<MakePattern>& instance()
{
    static auto* editor = new std::shared_ptr<MakePattern>;
    return *editor;
}

// The array holds the minimum and maximum corners while Rect takes an origin and a size: { 10, 20,
// 40, 60 } becomes a box at (10, 20), 30 wide and 40 high. bbox() converts the other way.
Rect boxOf(const std::array<float, 4>& b)
{
    return Rect(b[0], b[1], b[2] - b[0], b[3] - b[1]);
}

} // namespace

MakePattern::MakePattern(Key key) : DocumentKestrin(key)
{
}

MakePattern::~MakePattern() = default;

MakePattern* MakePattern::existing()
{
    return instance().get();
}

void MakePattern::resetForTests()
{
    // The move empties the slot before the teardown starts, so existing() already answers null,
    // while the local pointer keeps the editor alive to the end of the block.
    if (std::shared_ptr<MakePattern> editor = std::move(instance())) {
        // A rebuild still waiting from delayedOk captured this editor as a raw pointer and must
        // not run once it is gone.
        cancelPreviousPerformRequests(editor.get());
        if (editor->window_)
            editor->window_->orderOut();
        editor->release();
    }
}

MakePattern* MakePattern::new_()
{
    if (MakePattern* editor = instance().get()) {
        if (Window* window = editor->window())
            window->makeKeyAndOrderFront();
        return editor;
    }
    // The slot is filled before getStuff runs, so existing() already answers this editor during
    // its set-up.
    instance() = DocumentKestrin::new_<MakePattern>();
    instance()->getStuff();
    return instance().get();
}

const ClassInfo* MakePattern::viewClass() const
{
    return &PatternView::staticClassInfo();
}

PatternView* MakePattern::patternView() const
{
    return dynamic_cast<PatternView*>(view_.get());
}

void MakePattern::initThings()
{
    // patternView() casts view_, so it answers null until this line has run. The canvas gets its
    // frame and its controller before the window is built around it.
    view_ = PatternView::staticClassInfo().create();
    PatternView* canvas = patternView();
    canvas->initWithFrame(Rect(0, 0, kCanvasSide, kCanvasSide));
    canvas->setController(this);
    createWindowForViewRect(viewWidget(), nullptr);
    window_->setTitle(QStringLiteral("Pattern Editor"));
}

void MakePattern::addToolsInWindowScrollView(Window& window, QWidget& scrollView)
{
    tools_ = std::make_shared<ToolBar>();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("PatternEditorContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tool strip is optional; without it the layout holds just the row of canvas and controls.
    if (QWidget* strip = tools_->toolsContainer()) {
        strip->setFixedHeight(int(std::lround(ToolBar::height())) + 1);
        layout->addWidget(strip);
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(&scrollView, 1);
    auto* column = new QWidget(content);
    column->setObjectName(QStringLiteral("PatternEditorControls"));
    column->setFixedWidth(kControlsWidth);
    buildControls(*column);
    row->addWidget(column);
    layout->addLayout(row, 1);
    // 100 points at four times their size plus 24 make 424 pixels. With the 250 for the controls,
    // the window is at least 674 wide, or as wide as the tool bar if that is more.
    const int side = int(kCanvasSide * kEditorZoom) + 24;
    // The size is kept apart: the window gives its content view its own
    // size when it takes it.
    const QSize wanted(std::max(int(std::lround(ToolBar::width())), side + kControlsWidth),
        side + int(std::lround(ToolBar::height())));
    content->resize(wanted);
    window.setContentView(content);
    sizeWindowTo(window, float(wanted.width()), float(wanted.height()));
}

void MakePattern::buildControls(QWidget& column)
{
    auto* layout = new QVBoxLayout(&column);
    layout->addWidget(new QLabel(QStringLiteral("Name"), &column));
    nameField_ = new TextField(&column);
    nameField_->setObjectName(QStringLiteral("PatternNameField"));
    nameField_->setTargetAndAction(this, "nameEnded:");
    // textEdited is emitted for the user's typing and not for text set by the program, so loading
    // a pattern's name does not count as an edit. savePattern looks at this flag.
    QObject::connect(nameField_, &QLineEdit::textEdited, [this] { nameEdited_ = true; });
    layout->addWidget(nameField_);
    layout->addWidget(makePushButton(&column, "NextNameButton", "Next Name", this, "nextUniqueName:"));

    layout->addWidget(new QLabel(QStringLiteral("Horizontal step"), &column));
    QWidget* xRow = nullptr;
    xOffsetSlider_ = makeFineSlider(&column, "XStepSlider", &xRow);
    layout->addWidget(xRow);
    layout->addWidget(new QLabel(QStringLiteral("Vertical step"), &column));
    QWidget* yRow = nullptr;
    yOffsetSlider_ = makeFineSlider(&column, "YStepSlider", &yRow);
    layout->addWidget(yRow);

    layout->addWidget(new QLabel(QStringLiteral("Tiling"), &column));
    tilingTypeMatrix_ = makeChoiceRow(&column, "TilingTypeMatrix", { "1", "2", "3" }, this, "changeTilingType:");
    // The tags run from 1 to 3, not from 0 like the columns, because changeTilingType hands the
    // selected tag straight to the pattern.
    for (int column = 0; column < 3; ++column)
        if (ButtonCell* cell = tilingTypeMatrix_->cellAtRowColumn(0, column))
            cell->setTag(column + 1);
    tilingTypeMatrix_->selectCellWithTag(1);
    layout->addWidget(tilingTypeMatrix_);

    showSwitch_ = makeSwitch(&column, "ShowPatternSwitch", "Show Pattern", this, "changeViewPattern:");
    layout->addWidget(showSwitch_);
    showView_ = new ShowPatternView(&column);
    showView_->setFixedSize(96, 96);
    // A pattern that the show view passes to this callback is loaded into the canvas and the
    // controls.
    showView_->setEditor([this](const std::shared_ptr<Pattern>& pattern) { updateForPattern(pattern); });
    layout->addWidget(showView_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makePushButton(&column, "NewPatternButton", "New", this, "newPattern:"));
    buttons->addWidget(makePushButton(&column, "DeletePatternButton", "Delete", this, "deletePattern:"));
    buttons->addWidget(makePushButton(&column, "SavePatternButton", "Save", this, "savePattern:"));
    layout->addLayout(buttons);
    layout->addStretch(1);
}

void MakePattern::getStuff()
{
    resetScrollers();
    if (window_) {
        window_->setDelegate(this);
        window_->makeKeyAndOrderFront();
    }
    // Grid spacing 4, shown four times its size. Neither is an edit: with
    // the editor's window key, its own list takes the changes, and records
    // nothing.
    if (PatternView* canvas = patternView()) {
        disableChanges(this);
        canvas->showTileGrid();
        canvas->setZoom(kEditorZoom);
        enableChanges(this);
        if (TiledScrollView* scroll = scrollView())
            scroll->synchPopupToZoom(canvas->zoom());
    }
    for (SliderDualActing* slider : { yOffsetSlider_, xOffsetSlider_ }) {
        slider->finalInit();
        // One loop sets up both sliders, so the action is picked by comparing with the horizontal
        // one.
        slider->setUpTargetAction(this, slider == xOffsetSlider_ ? "changeXStep:" : "changeYStep:");
        slider->setAltStepWholeDefault(1.0f, true, 24.0f);
        slider->setMaxAllowHigherMinAllowLower(50, true, -20, true);
        // The same step of 24 that newPattern gives its pattern, so sliders and tile agree from
        // the start.
        slider->setFloatValue(24.0f);
    }
    if (auto* matrix = dynamic_cast<ToolMatrixRole*>(tools_ ? tools_->tools() : nullptr))
        matrix->selectCellAtRowColumn(0, 0);
    // Comes last because it uses the canvas and the controls prepared above, and fills the show
    // view with an empty pattern.
    newPattern(this);
}

// --- Document hooks ----------------------------------------------------------------

void MakePattern::resetScrollers()
{
    if (TiledScrollView* scroll = scrollView())
        scroll->update();
}

void MakePattern::windowDidBecomeKey(Window& sender)
{
    DocumentKestrin::windowDidBecomeKey(sender);
    AppKestrin* app = AppKestrin::shared();
    // Points the inspectors at this canvas whenever the editor's window becomes key; an inspector
    // without the canvas role is passed over.
    if (auto* inspectors = dynamic_cast<CanvasInspectorRole*>(app ? app->inspector() : nullptr))
        inspectors->updateForView(patternView());
}

// The editor never shows unsaved changes: its tile is saved by Save.
void MakePattern::changeWasDone()
{
    // The base goes first: clearing the flag before it would let a mark set by the base stand. The
    // undo, redo and dirty hooks keep the same order.
    DocumentKestrin::changeWasDone();
    if (window_)
        window_->setDocumentEdited(false);
}

void MakePattern::changeWasUndone()
{
    DocumentKestrin::changeWasUndone();
    if (window_)
        window_->setDocumentEdited(false);
}

void MakePattern::changeWasRedone()
{
    DocumentKestrin::changeWasRedone();
    if (window_)
        window_->setDocumentEdited(false);
}

void MakePattern::dirty(Object* sender)
{
    DocumentKestrin::dirty(sender);
    if (window_)
        window_->setDocumentEdited(false);
}

bool MakePattern::validateMenuItem(MenuItem& item)
{
    const std::string& action = item.action();
    // These commands are off in the editor, whatever the base class would answer. Closing is on
    // without asking it, and the remaining items are left to it.
    if (action == "save:" || action == "revertToSaved:" || action == "saveAs:" || action == "saveTo:"
        || action == "saveLink:" || action == "hideRuler:")
        return false;
    if (action == "close:")
        return true;
    return DocumentKestrin::validateMenuItem(item);
}

void MakePattern::orderFront(Object*)
{
    // The palette is ordered first, so the editor's window, ordered after it, ends up in front and
    // key.
    if (PatternPalette* palette = PatternPalette::palette())
        palette->orderFront(this);
    if (window_) {
        window_->makeKeyAndOrderFront();
        window_->makeFirstResponder(patternView());
    }
    if (PatternView* canvas = patternView())
        canvas->updateInspector();
}

// --- Editing -----------------------------------------------------------------------

void MakePattern::editPattern(const std::shared_ptr<Pattern>& pattern)
{
    if (!pattern)
        return;
    // The show view gets a copy made before the canvas loads anything, so a later change of tiling
    // type alters that copy and not the pattern passed in.
    std::shared_ptr<Pattern> copy = pattern->deepCopy();
    updateForPattern(pattern);
    if (showView_)
        showView_->setPattern(copy);
}

void MakePattern::editPatternInGraphic(Graphic* graphic)
{
    // When the graphic has no pattern, or its name is not found, the editor still comes forward
    // with what it held before.
    if (graphic && graphic->usePattern())
        if (std::shared_ptr<Pattern> pattern = Pattern::patternForName(graphic->patternName()))
            editPattern(pattern);
    orderFront(this);
}

void MakePattern::updateForPattern(const std::shared_ptr<Pattern>& pattern)
{
    PatternView* canvas = patternView();
    if (!pattern || !canvas)
        return;
    nameField_->setStringValue(pattern->patternName());
    // The field now shows the loaded pattern's name, so an earlier typed name must no longer be
    // applied by savePattern.
    nameEdited_ = false;
    showSteps(pattern->xStep(), pattern->yStep());
    PatternView::TileState state;
    state.box = boxOf(pattern->bbox());
    state.xStep = pattern->xStep();
    state.yStep = pattern->yStep();
    // The tile is loaded, not edited: nothing is rebuilt or recorded until
    // the canvas holds the pattern's graphics.
    canvas->setController(nullptr);
    canvas->setTileState(state);
    canvas->setGraphics(pattern->graphics());
    // Set again once the canvas holds the new graphics, so that further edits reach this
    // controller.
    canvas->setController(this);
    canvas->cache(canvas->bounds());
    // A window made smaller than the canvas shows the tile, wherever its
    // box lies.
    canvas->scrollRectToVisible(insetRect(state.box, -2, -2));
    if (window_)
        window_->makeFirstResponder(canvas);
    canvas->updateInspector();
}

void MakePattern::ok()
{
    PatternView* canvas = patternView();
    if (!canvas || !showView_)
        return;
    // Ends text editing first, so that currentName below reads what the user has typed.
    endEditing(this);
    // Copies go into the new pattern, so later edits on the canvas leave the shown one as it is
    // until the next rebuild.
    GraphicList graphics = canvas->allGraphicsCopied();
    const PatternView::TileState& tile = canvas->tileState();
    showView_->setPattern(std::make_shared<Pattern>(currentName(), bbox(), 1, tile.xStep, tile.yStep,
        std::move(graphics)));
}

void MakePattern::delayedOk(Object*)
{
    // Each request cancels the one still waiting, so a burst of calls ends in a single rebuild.
    cancelPreviousPerformRequests(this);
    performAfterDelay(this, 0.001, [this] { ok(); });
}

// Writes into the sliders alone and leaves the tile as it is; changeXStep and changeYStep carry
// values from the sliders to the tile.
void MakePattern::showSteps(float xStep, float yStep)
{
    if (xOffsetSlider_)
        xOffsetSlider_->setFloatValue(xStep);
    if (yOffsetSlider_)
        yOffsetSlider_->setFloatValue(yStep);
}

void MakePattern::changeXStep(Object*)
{
    // The vertical step is taken from the tile, not from its slider, so that it stays as it is.
    // With both steps at 24 and this slider moved to 30, the canvas is asked for 30 and 24.
    if (PatternView* canvas = patternView())
        canvas->changeStepsRecorded(xOffsetSlider_->floatValue(), canvas->tileState().yStep);
}

void MakePattern::changeYStep(Object*)
{
    if (PatternView* canvas = patternView())
        canvas->changeStepsRecorded(canvas->tileState().xStep, yOffsetSlider_->floatValue());
}

void MakePattern::changePatternName(Object*)
{
    endEditing(this);
    if (!currentName().isEmpty())
        ok();
}

void MakePattern::nameEnded(Object* sender)
{
    // Return applies the name at once. When the field is left in another way, nameEdited_ stays
    // set and savePattern applies the name later.
    if (sender == nameField_ && nameField_->lastTextMovement() == ReturnTextMovement)
        changePatternName(sender);
}

void MakePattern::changeTilingType(Object* sender)
{
    auto* matrix = dynamic_cast<Matrix*>(sender);
    if (matrix && showView_ && showView_->pattern()) {
        // The shown pattern is changed in place and then handed to the view again; the canvas is
        // not involved, as it does not hold the tiling type.
        showView_->pattern()->setTilingType(matrix->selectedTag());
        showView_->setPattern(showView_->pattern());
    }
}

void MakePattern::changeViewPattern(Object* sender)
{
    auto* button = dynamic_cast<Button*>(sender);
    if (PatternView* canvas = patternView())
        canvas->setShowPattern(button && button->state());
}

void MakePattern::endEditing(Object*)
{
    if (!window_)
        return;
    // Makes the window close its field editor, which commits the text being typed. The canvas then
    // becomes first responder, so further keys go to the tile and not to the field.
    window_->endEditingFor(window_.get());
    if (PatternView* canvas = patternView())
        window_->makeFirstResponder(canvas);
}

// --- Names -------------------------------------------------------------------------

QString MakePattern::cleanedName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Unnamed_Pattern");
    QString cleaned = name;
    for (qsizetype i = 0; i < cleaned.size(); ++i) {
        const QChar c = cleaned.at(i);
        // Works through the UTF-16 units and replaces one for one, so the length stays the same:
        // "My Tile-2" becomes "My_Tile_2", and "3dots" becomes "_dots" because a name may not
        // start with a digit. Surrogates are kept, since replacing half of a pair would break the
        // character.
        if (c.isSpace() || !(c.isLetterOrNumber() || c == QLatin1Char('.') || c.isSurrogate())
            || (i == 0 && c.isDigit()))
            cleaned[i] = QLatin1Char('_');
    }
    return cleaned;
}

// Reading the name can also change the field: a cleaned name is written back, so the user sees the
// name the pattern gets. The answer is not empty, since an empty field gives "Unnamed_Pattern".
QString MakePattern::currentName()
{
    const QString text = nameField_ ? nameField_->stringValue() : QString();
    const QString cleaned = cleanedName(text);
    if (cleaned != text && nameField_)
        nameField_->setStringValue(cleaned);
    return cleaned;
}

QString MakePattern::loginName()
{
    // Cleaned like a pattern name, because it becomes the first part of one.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name && *entry->pw_name)
        return cleanedName(QString::fromLocal8Bit(entry->pw_name));
    return QStringLiteral("user");
}

QString MakePattern::getUniquePatternName()
{
    const QString login = loginName();
    const QString folder = Pattern::getPatternDir();
    for (int n = 1;; ++n) {
        const QString name = stringWithFormat(QStringLiteral("%@_%d"), login, n);
        const QString path = QDir(folder).filePath(name + QLatin1Char('.') + Pattern::kFileExtension);
        // A number is taken if a readable file has the name or a pattern is known by it. With a
        // file for user_1 and a known pattern user_2, the answer is user_3.
        if (!QFileInfo(path).isReadable() && !Pattern::patternExists(name))
            return name;
    }
}

void MakePattern::nextUniqueNameAndAlert(Object*, bool alert)
{
    const QString next = getUniquePatternName();
    // A different name goes into the field and the shown pattern is rebuilt under it. If the field
    // already holds the next free name there is nothing to change, and the user is told so when
    // `alert` is set.
    if (next != currentName()) {
        nameField_->setStringValue(next);
        changePatternName(this);
        return;
    }
    if (alert)
        runAlert(kestrinLibText("Next Pattern Name"),
            stringWithFormat(kestrinLibText("This button looks for the next unique pattern name in your library. '%@' is the "
                                     "next unique name"),
                next),
            kestrinLibText("OK"));
}

// --- The tile ----------------------------------------------------------------------

std::array<float, 4> MakePattern::bbox() const
{
    const PatternView* canvas = patternView();
    // Without a canvas the box is a default Rect; defaultBbox uses the 100 point square in that
    // case.
    const Rect box = canvas ? canvas->bboxRect() : Rect();
    return { box.minX(), box.minY(), box.maxX(), box.maxY() };
}

std::array<float, 4> MakePattern::defaultBbox() const
{
    const PatternView* canvas = patternView();
    const Rect box = PatternView::defaultBox(canvas ? canvas->bounds().size : Size(kCanvasSide, kCanvasSide));
    return { box.minX(), box.minY(), box.maxX(), box.maxY() };
}

void MakePattern::newPattern(Object*)
{
    const std::array<float, 4> box = defaultBbox();
    // The name must be settled before the pattern below is made, as currentName reads the field.
    // This call may rebuild the old tile under the new name; editPattern then replaces it with the
    // empty one.
    nextUniqueNameAndAlert(this, false);
    editPattern(std::make_shared<Pattern>(currentName(), box, 1, 24.0f, 24.0f, GraphicList()));
}

void MakePattern::deletePattern(Object*)
{
    endEditing(this);
    std::shared_ptr<Pattern> pattern = showView_ ? showView_->pattern() : nullptr;
    // A pattern not yet known by its name has nothing to delete, so the command ends without
    // asking.
    if (!pattern || pattern->patternName().isEmpty() || !Pattern::patternExists(pattern->patternName()))
        return;
    // Told before being asked to confirm: a pattern of a shared library or
    // a document is not deleted from here.
    if (!Pattern::mayBeDeleted(pattern->patternName()))
        return;
    const int answer = runAlert(kestrinLibText("Delete Pattern"),
        stringWithFormat(kestrinLibText("Really delete pattern '%s'?. This operation cannot be undone."),
            pattern->patternName()),
        kestrinLibText("OK"), kestrinLibText("Cancel"));
    if (answer != AlertDefaultReturn)
        return;
    // The editor starts afresh after a successful removal; if it fails, the tile and its name stay
    // as they were.
    if (Pattern::removePattern(pattern)) {
        showView_->forgetPattern();
        newPattern(this);
    }
}

void MakePattern::savePattern(Object*)
{
    // A name typed without Return is applied here, which also rebuilds the working pattern, so
    // that what is saved bears the new name and the canvas's present state.
    if (nameEdited_) {
        nameEdited_ = false;
        changePatternName(this);
    }
    if (!nameField_ || nameField_->stringValue().isEmpty()) {
        runAlert(kestrinLibText("Save Pattern"), kestrinLibText("Please name the pattern first."), kestrinLibText("OK"));
        return;
    }
    std::shared_ptr<Pattern> working = showView_ ? showView_->pattern() : nullptr;
    if (!working)
        return;
    // Writing the pattern out and reading it back gives the palette an object of its own, apart
    // from the one still being edited. If it cannot be read back, nothing is added.
    std::shared_ptr<Pattern> copy = Pattern::readPatternFromData(Pattern::dataForPattern(*working));
    if (!copy)
        return;
    if (PatternPalette* palette = PatternPalette::palette())
        palette->addPatternAndImage(copy, QImage());
}

// --- Tools -------------------------------------------------------------------------

void MakePattern::setCurrentGraphic(Object* sender)
{
    endEditing(this);
    auto* matrix = dynamic_cast<ToolMatrixRole*>(tools_ ? tools_->tools() : nullptr);
    if (!sender) {
        // No sender means a return to the first tool: the matrix is moved to it and no graphic
        // class is chosen.
        if (matrix)
            matrix->selectCellAtRowColumn(0, 0);
        currentGraphic_ = nullptr;
    } else {
        auto* from = dynamic_cast<ToolMatrixRole*>(sender);
        // Two kinds of "none" are told apart: an empty optional means that no tool was found and
        // keeps the current one, while a null class inside the optional is stored as the choice.
        const std::optional<const ClassInfo*> tool = from ? toolForSelectedCell(*from) : std::nullopt;
        if (!tool)
            return;
        currentGraphic_ = *tool;
    }
    // Comes after currentGraphic_ is settled, so that the cursor can follow the new tool.
    resetCursor();
}

} // namespace moldra
