/*
 * Shows the pattern library as a scrolling grid of swatches and takes in patterns that are dropped
 * on it. palette() builds the shared instance: loadNib makes the panel, then loadMatrix gives each
 * pattern a cell. A cell carries a tag, patternsByTag_ leads from the tag to the pattern, and
 * swatchShown_ notes the tags whose picture is in place. Missing pictures are made by
 * drawShownSwatches as cells come into view. Dropped patterns and files end in addPatternAndImage,
 * which settles the name, saves the file and enters the pattern before it touches the grid.
 */
#include "inspectors/pattern_palette.h"

#include "inspectors/pattern_accepting_view.h"
#include "inspectors/pattern_editor_role.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/get_string_value.h"

#include "platform/alert.h"
#include "platform/event_pump.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/panel.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace moldra {

// The name "editAPattern:" registered below is the string loadNib gives the matrix as its action;
// the two must stay the same.
MOLDRA_DEFINE_CLASS(PatternMatrix, DragMatrix, 0, info.addAction("delete:", actionOf(&PatternMatrix::deleteSelection));)
MOLDRA_DEFINE_CLASS(PatternPalette, DragPalette, 0,
    info.addAction("editAPattern:", actionOf(&PatternPalette::editAPattern));
    info.addAction("orderFront:", actionOf(&PatternPalette::orderFront));)

namespace {

// Returns a reference to the pointer, so palette() and the destructor can change it through the
// call.
PatternPalette*& sharedPalette()
{
    static PatternPalette* palette = nullptr;
    return palette;
}

std::function<void(const std::shared_ptr<Pattern>&)>& editorOpener()
{
    static std::function<void(const std::shared_ptr<Pattern>&)> opener;
    return opener;
}

// Picks the local files whose suffix marks them as patterns. Their contents are not read here, so
// loadFile can still fail on one of them.
QStringList patternFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && Pattern::isPatternFile(QFileInfo(url.toLocalFile()).suffix()))
            files.append(url.toLocalFile());
    return files;
}

// What a swatch shows until it is made: white in the swatch's frame.
const QImage& blankSwatch()
{
    static const QImage blank = [] {
        const int side = int(Pattern::kPreviewSide);
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        return picture;
    }();
    return blank;
}

// The scroll area's empty part takes drops as the swatches do. It answers
// with the matrix's own judgement rather than sending the event on: a drag
// the matrix refused (its own swatch going out) comes up to the viewport
// from the matrix, and sending it back down would bounce it between the
// two without end.
class DropForwarder : public QObject {
public:
    explicit DropForwarder(PatternMatrix* matrix, QObject* parent)
        : QObject(parent)
        , matrix_(matrix)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            answerDragAsCopy(*drag, matrix_ && matrix_->acceptsDrag(drag->mimeData()));
            // True ends the event here, whether it was taken or refused; the viewport's own
            // handling never sees it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            answerDragAsCopy(*drop, matrix_ && matrix_->takeDrop(drop->mimeData()));
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QPointer<PatternMatrix> matrix_;
};

// The scroll view shown or grown: the swatches that came into view are made.
class SwatchShower : public QObject {
public:
    SwatchShower(PatternPalette* palette, QObject* parent)
        : QObject(parent)
        , palette_(palette)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            palette_->drawShownSwatches();
        // The event is passed on, since the viewport still has to handle its own resize or show.
        return QObject::eventFilter(watched, event);
    }

private:
    PatternPalette* palette_;
};

// Dragged data as the palette's scroll view reads it.
const bool readerInstalled = [] {
    // Runs while static objects are set up, so the reader is in place without any palette having
    // been made.
    AcceptingScrollView::setPatternReader(
        [](const QMimeData& data) -> std::shared_ptr<Object> { return draggedPattern(&data); });
    return true;
}();

} // namespace

// ----- PatternMatrix ---------------------------------------------------------------------------

PatternMatrix::PatternMatrix(QWidget* parent)
    : DragMatrix(parent)
{
}

void PatternMatrix::initFromForOwner(Matrix* old, DragMatrixOwner* owner)
{
    DragMatrix::initFromForOwner(old, owner);
    setAcceptDrops(true);
}

Object* PatternMatrix::delegate() const
{
    return dynamic_cast<Object*>(owner());
}

// Null when the owner is no PatternPalette, so callers test the result.
PatternPalette* PatternMatrix::palette() const
{
    return dynamic_cast<PatternPalette*>(owner());
}

void PatternMatrix::deleteSelection(Object*)
{
    qCInfo(lcInspectors, "Delete is pending");
}

void PatternMatrix::editAPatternInCell(const ButtonCell& cell)
{
    if (PatternPalette* p = palette())
        if (std::shared_ptr<Pattern> pattern = p->patternOfCell(cell))
            PatternPalette::openEditor(pattern);
}

void PatternMatrix::doMouseDown(const Event& press)
{
    int row = -1, column = -1;
    const Point location = press.locationIn(this);
    // Rounding down matters just outside the matrix: -0.5 becomes -1, where a plain cast would
    // give 0 and hit the first row or column.
    const QPoint at(int(std::floor(location.x)), int(std::floor(location.y)));
    if (!getRowColumnForPoint(at, &row, &column))
        return;
    const ButtonCell* cell = cellAtRowColumn(row, column);
    PatternPalette* p = palette();
    // Cells without a pattern ignore the press. A swatch still waiting for its picture passes,
    // because the blank one is a real image.
    if (!cell || !p || !p->patternOfCell(*cell) || cell->image().isNull())
        return;
    // A quick click edits; a drag, or a press held longer, drags.
    const Event next = EventPump::shared().nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask, 0.2, false);
    if (next && next.is(EventType::LeftMouseUp)) {
        // The wait above leaves the release in the queue; it is taken out here so that nothing
        // else handles it after the editor opens.
        EventPump::shared().nextEventMatchingMask(LeftMouseUpMask, 0);
        editAPatternInCell(*cell);
        return;
    }
    DragMatrix::doMouseDown(press);
}

// True only when the pattern was really entered: cancelling the question about a name already
// taken also gives false.
bool PatternMatrix::loadFile(const QString& path)
{
    QString error;
    std::shared_ptr<Pattern> pattern = Pattern::readPatternFromFile(path, &error);
    if (!pattern) {
        qCWarning(lcInspectors, "The pattern file %s cannot be read: %s", qUtf8Printable(path), qUtf8Printable(error));
        runAlert(kestrinLibText("Load Pattern"), stringWithFormat(kestrinLibText("%@ is no pattern that can be read: %@."), path, error),
            kestrinLibText("OK"));
        return false;
    }
    PatternPalette* p = palette();
    return p && p->addPatternAndImage(pattern, pattern->image());
}

// Judges by the data's format and the file suffixes alone, as it runs on each drag move. takeDrop
// does the reading and may still refuse.
bool PatternMatrix::acceptsDrag(const QMimeData* data) const
{
    // Its own swatch is not taken back.
    if (carriesDraggedPattern(data))
        return !weAreDragging();
    return !patternFiles(data).isEmpty();
}

bool PatternMatrix::takeDrop(const QMimeData* data)
{
    PatternPalette* p = palette();
    if (!p || !acceptsDrag(data))
        return false;
    // A pattern in the data goes before any files that come with it.
    if (carriesDraggedPattern(data)) {
        std::shared_ptr<Pattern> pattern = draggedPattern(data);
        if (!pattern)
            return false;
        // Data without a picture gives a null image here, and setSwatch then uses the pattern's
        // own or a blank one.
        p->addPatternAndImage(pattern, qvariant_cast<QImage>(data->imageData()));
        return true;
    }
    // One file entered is enough for the drop to count as taken; a file that fails does not stop
    // those after it.
    bool taken = false;
    for (const QString& path : patternFiles(data))
        if (loadFile(path))
            taken = true;
    return taken;
}

void PatternMatrix::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void PatternMatrix::dragMoveEvent(QDragMoveEvent* event)
{
    answerDragAsCopy(*event, acceptsDrag(event->mimeData()));
}

void PatternMatrix::dropEvent(QDropEvent* event)
{
    answerDragAsCopy(*event, takeDrop(event->mimeData()));
}

// ----- PatternPalette --------------------------------------------------------------------------

PatternPalette::PatternPalette() = default;

PatternPalette::~PatternPalette()
{
    // An instance that palette() gave up for want of a window was never shared, so the pointer is
    // cleared only by its holder.
    if (sharedPalette() == this)
        sharedPalette() = nullptr;
}

PatternPalette* PatternPalette::existing()
{
    return sharedPalette();
}

// Returns the shared palette, building it on the first call. Null when no window could be made; in
// that case nothing is kept and the next call tries again.
PatternPalette* PatternPalette::palette()
{
    if (PatternPalette* made = sharedPalette())
        return made;
    Pattern::initialize();
    auto* palette = new PatternPalette; // kept for the program's life
    palette->loadNib();
    if (!palette->window()) {
        delete palette;
        return nullptr;
    }
    // Shared before the patterns load, so a call to palette() or existing() during loading finds
    // this instance and does not start a second.
    sharedPalette() = palette;
    palette->window()->setTitle(kestrinLibText("Loading Patterns..."));
    try {
        palette->loadMatrix();
    } catch (const std::exception& error) {
        // The window still gets its final title and comes up with whatever was loaded; then the
        // caller receives the exception. The palette stays shared, so later calls return it
        // without loading again.
        palette->doWindowStuff();
        qCWarning(lcInspectors, "loadMatrix in PatternPalette failed:%s", error.what());
        throw;
    }
    palette->doWindowStuff();
    return palette;
}

void PatternPalette::setEditorOpener(std::function<void(const std::shared_ptr<Pattern>&)> opener)
{
    editorOpener() = std::move(opener);
}

// An opener that has been set takes the place of the editor role. With neither of them, the call
// does nothing.
void PatternPalette::openEditor(const std::shared_ptr<Pattern>& pattern)
{
    if (editorOpener()) {
        editorOpener()(pattern);
        return;
    }
    if (PatternEditorRole* editor = PatternEditorRole::editor())
        editor->editPattern(pattern);
}

// loadNib casts matrix_ to PatternMatrix without a check, so this must go on returning that class
// or one derived from it.
DragMatrix* PatternPalette::makeMatrix()
{
    return new PatternMatrix();
}

void PatternPalette::loadNib()
{
    if (window_)
        return;
    numberColumns_ = 10;
    const float width = float(numberColumns_ * kCellSide + 19 + 2);
    window_ = std::make_unique<Panel>(Rect(0, 0, width, 4 * kCellSide + 8),
        TitledWindowMask | ClosableWindowMask | ResizableWindowMask);
    // The delegate is set before the scroll area and the matrix exist, so the resize methods must
    // cope with either being null.
    window_->setDelegate(this);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("PatternPaletteContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollArea_ = new QScrollArea(content);
    scrollArea_->setObjectName(QStringLiteral("PatternScrollView"));
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport's width the same however many rows there are,
    // so the column count depends on the panel's width alone.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(scrollArea_);
    containerView_ = content;
    ButtonCell prototype;
    prototype.setButtonType(MomentaryPushButton);
    prototype.setRefusesFirstResponder(true);
    auto* laidOut = new Matrix(1, numberColumns_, prototype);
    laidOut->setCellSize(QSize(kCellSide, kCellSide));
    laidOut->setIntercellSpacing(QSize(0, 0));
    scrollArea_->setWidget(laidOut);
    window_->setContentView(content);
    setMatrix(laidOut);
    matrix_->setObjectName(QStringLiteral("PatternMatrix"));
    matrix_->setTargetAndAction(this, "editAPattern:");
    // Swatches are made as they scroll into view, or as the panel grows.
    QObject::connect(scrollArea_->verticalScrollBar(), &QScrollBar::valueChanged, scrollArea_,
        [this] { drawShownSwatches(); });
    scrollArea_->viewport()->installEventFilter(new SwatchShower(this, scrollArea_));
    scrollArea_->viewport()->setAcceptDrops(true);
    scrollArea_->viewport()->installEventFilter(new DropForwarder(static_cast<PatternMatrix*>(matrix_.data()),
        scrollArea_));
    // With no stored frame, windowDidResize is called by hand and saves the present one under the
    // same name.
    if (!window_->setFrameUsingName(QStringLiteral("Pattern_Palette")))
        windowDidResize(*window_);
}

void PatternPalette::doWindowStuff()
{
    if (!window_)
        return;
    window_->setTitle(kestrinLibText("Patterns"));
    // The panel floats unless the default DontFloatPanels is set.
    window_->setFloatingPanel(!KNGetDefaultBoolValue(QStringLiteral("DontFloatPanels")));
    window_->makeKeyAndOrderFront();
}

void PatternPalette::orderFront(Object*)
{
    if (window_)
        window_->orderFront();
}

QString PatternPalette::pasteboardType() const
{
    return Pattern::kPasteboardType;
}

// ----- Swatches -------------------------------------------------------------------------------

void PatternPalette::setSwatch(ButtonCell& cell, const std::shared_ptr<Pattern>& pattern, const QImage& image)
{
    // A cell used before gives up its old entries first; otherwise the maps would keep a pattern
    // alive that no cell shows.
    if (cell.tag()) {
        patternsByTag_.erase(cell.tag());
        swatchShown_.erase(cell.tag());
    }
    // Tags are numbered onwards and not used again, so an old tag cannot lead to a newer pattern.
    const int tag = nextTag_++;
    patternsByTag_[tag] = pattern;
    cell.setTag(tag);
    cell.setTitle(QString());
    // A swatch not made yet is made when it shows (drawShownSwatches); till
    // then the cell holds a blank one.
    if (!image.isNull() || pattern->hasImage()) {
        cell.setImage(image.isNull() ? pattern->image() : image, pattern->patternName());
        swatchShown_.insert(tag);
    } else {
        cell.setImage(blankSwatch(), pattern->patternName());
    }
    cell.setEnabled(true);
}

void PatternPalette::clearSwatch(ButtonCell& cell)
{
    if (cell.tag()) {
        patternsByTag_.erase(cell.tag());
        swatchShown_.erase(cell.tag());
    }
    // Tag 0 stands for an empty cell: setSwatch and this method take it to mean that there are no
    // entries to remove.
    cell.setTag(0);
    cell.setTitle(QString());
    cell.setImage(QImage(), QString());
    cell.setEnabled(false);
}

// Null for an empty cell or one whose tag is no longer in the map.
std::shared_ptr<Pattern> PatternPalette::patternOfCell(const ButtonCell& cell) const
{
    const auto it = patternsByTag_.find(cell.tag());
    return it == patternsByTag_.end() ? nullptr : it->second;
}

void PatternPalette::loadMatrix()
{
    if (!matrix_)
        return;
    const auto& patterns = Pattern::patterns();
    for (std::size_t i = 0; i < patterns.size(); ++i)
        addPatternToMatrixAt(patterns[i], int(i));
    const int columns = std::max(matrix_->numberOfColumns(), 1);
    // The rest of the last row is emptied, as its cells may still hold something. With 23 patterns
    // in 10 columns there are 3 rows, and cells 23 to 29 are cleared.
    for (int i = int(patterns.size()); i < matrix_->numberOfRows() * columns; ++i)
        addPatternToMatrixAt(nullptr, i);
    matrix_->sizeToCells();
    drawShownSwatches();
}

// Makes the pictures still missing for the cells in view. It is called on scrolling, resizing and
// redisplay, so it returns early when nothing is waiting.
void PatternPalette::drawShownSwatches()
{
    if (!matrix_ || !scrollArea_)
        return;
    // The part of the matrix the scroll view shows, a row more each way.
    const QWidget* viewport = scrollArea_->viewport();
    // The viewport's corner in matrix coordinates is how far it is scrolled. Scrolled down by 100
    // with a viewport 200 high, the range is 100 to 300, plus one cell height above and below.
    const QRect shown = QRect(matrix_->mapFrom(viewport, QPoint(0, 0)), viewport->size())
                            .adjusted(0, -kCellSide, 0, kCellSide);
    std::vector<std::pair<ButtonCell*, std::shared_ptr<Pattern>>> waiting;
    for (int row = 0; row < matrix_->numberOfRows(); ++row)
        for (int column = 0; column < matrix_->numberOfColumns(); ++column) {
            ButtonCell* cell = matrix_->cellAtRowColumn(row, column);
            if (!cell || !matrix_->cellFrameAtRowColumn(row, column).intersects(shown))
                continue;
            if (std::shared_ptr<Pattern> pattern = patternOfCell(*cell); pattern && !swatchShown_.contains(cell->tag()))
                waiting.emplace_back(cell, std::move(pattern));
        }
    if (waiting.empty())
        return;
    std::vector<std::shared_ptr<Pattern>> patterns;
    for (const auto& [cell, pattern] : waiting)
        patterns.push_back(pattern);
    // Every swatch in a few server jobs rather than one job a swatch.
    Pattern::makeImages(patterns);
    for (const auto& [cell, pattern] : waiting) {
        cell->setImage(pattern->image(), pattern->patternName());
        // Marked as shown whatever picture came back, so the next scroll does not ask for it
        // again.
        swatchShown_.insert(cell->tag());
    }
    matrix_->update();
}

// Puts a pattern at its place counted row by row, or empties the cell when the pattern is null.
// matrix_ must be set; loadMatrix checks it.
bool PatternPalette::addPatternToMatrixAt(const std::shared_ptr<Pattern>& pattern, int index)
{
    const int columns = std::max(matrix_->numberOfColumns(), 1);
    // Rows are added until the index fits. With 10 columns and 2 rows, index 20 needs a third row
    // and lands at row 2, column 0.
    while (index >= matrix_->numberOfRows() * columns)
        matrix_->addRow();
    ButtonCell* cell = matrix_->cellAtRowColumn(index / columns, index % columns);
    if (!cell)
        return false;
    if (pattern)
        setSwatch(*cell, pattern, QImage());
    else
        clearSwatch(*cell);
    return true;
}

// Adds the swatch of the newest pattern at the end of the grid. The pattern must already be in the
// library, because its cell is worked out from the pattern count.
void PatternPalette::addPatternToMatrixImage(const std::shared_ptr<Pattern>& pattern, const QImage& image)
{
    const int n = Pattern::patternCount();
    if (n == 0 || !matrix_)
        return;
    const int columns = std::max(matrix_->numberOfColumns(), 1);
    int c = n % columns;
    // c is the new swatch's column counted from 1, so a full row gives the column count and not 0.
    // With 10 columns, 20 patterns give c = 10 and the last cell of row 1; 21 give c = 1 and a new
    // row.
    if (c == 0)
        c = columns;
    if (matrix_->numberOfRows() * columns < n)
        matrix_->addRow();
    const int row = matrix_->numberOfRows() - 1;
    if (ButtonCell* cell = matrix_->cellAtRowColumn(row, c - 1))
        setSwatch(*cell, pattern, image);
    // The cells after the new swatch are emptied, which matters when a row has just been added.
    for (int column = c; column < columns; ++column)
        if (ButtonCell* cell = matrix_->cellAtRowColumn(row, column))
            clearSwatch(*cell);
    matrix_->sizeToCells();
    if (scrollArea_) {
        const QRect frame = matrix_->cellFrameAtRowColumn(row, c - 1);
        // The cell's middle with half its height as margin brings the whole swatch into view.
        scrollArea_->ensureVisible(frame.center().x(), frame.center().y(), 0, frame.height() / 2);
    }
}

void PatternPalette::redisplay()
{
    drawShownSwatches();
    if (matrix_)
        matrix_->update();
    if (containerView_)
        containerView_->update();
}

// Tells the user itself when saving fails, so callers only have to stop.
bool PatternPalette::writeOwnFile(const Pattern& pattern)
{
    QString error;
    if (Pattern::writePatternToOwnFile(pattern, &error))
        return true;
    runAlert(kestrinLibText("Add A Pattern"),
        stringWithFormat(kestrinLibText("The pattern '%@' could not be saved: %@."), pattern.patternName(), error), kestrinLibText("OK"));
    return false;
}

void PatternPalette::showEnteredPattern(const std::shared_ptr<Pattern>& pattern)
{
    // A pattern the library does not hold is ignored: the count would not include it, and its
    // swatch would replace that of the last pattern.
    if (!pattern || Pattern::indexOfPatternNamed(pattern->patternName()) < 0)
        return;
    addPatternToMatrixImage(pattern, QImage());
    redisplay();
}

bool PatternPalette::addPatternToMatrix(const std::shared_ptr<Pattern>& pattern)
{
    return addPatternAndImage(pattern, QImage());
}

void PatternPalette::addPatternImage(std::shared_ptr<Object> object, const QImage& image)
{
    // Objects that are not patterns are passed over without a message.
    if (auto pattern = std::dynamic_pointer_cast<Pattern>(object))
        addPatternAndImage(pattern, image);
}

// Adds a pattern to the library and the grid, or puts it in place of one with the same name. False
// means it was not entered: the name was refused, the user cancelled, or the file could not be
// saved.
bool PatternPalette::addPatternAndImage(std::shared_ptr<Pattern> pattern, const QImage& image)
{
    if (!pattern)
        return false;
    // Goes round once for each new name, so a renamed pattern passes through both the validity
    // test and the test for a name already taken.
    for (;;) {
        const QString name = pattern->patternName();
        const QString problem = Pattern::patternNameProblem(name);
        if (!problem.isEmpty()) {
            runAlert(kestrinLibText("Add A Pattern"), stringWithFormat(kestrinLibText("The pattern cannot be added: %@."), problem),
                kestrinLibText("OK"));
            return false;
        }
        if (!Pattern::patternExists(name))
            break;
        const int answer = runAlert(kestrinLibText("Add A Pattern"),
            stringWithFormat(kestrinLibText("The pattern '%@' already exists."), name), kestrinLibText("Update"), kestrinLibText("Cancel"),
            kestrinLibText("Rename"));
        if (answer == AlertDefaultReturn) {
            // In place of the old one: same swatch, same place in the table.
            std::shared_ptr<Pattern> old = Pattern::patternForName(name);
            pattern->setXUID(0);
            // The file first: a pattern that could not be saved is not
            // entered, and the library keeps the old one.
            if (!writeOwnFile(*pattern))
                return false;
            pattern->setWhereStored(Pattern::UserFolder);
            Pattern::enterIntoTable(pattern);
            if (matrix_) {
                // The cells still lead to the old pattern, which is how its swatch is found. The
                // pattern count has not grown, so addPatternToMatrixImage would pick the wrong
                // cell here.
                for (int row = 0; row < matrix_->numberOfRows(); ++row)
                    for (int column = 0; column < matrix_->numberOfColumns(); ++column)
                        if (ButtonCell* cell = matrix_->cellAtRowColumn(row, column); cell && patternOfCell(*cell) == old)
                            setSwatch(*cell, pattern, image);
            }
            redisplay();
            if (AppKestrin* app = AppKestrin::shared())
                app->redrawWindows();
            return true;
        }
        if (answer != AlertOtherReturn)
            return false;
        const std::shared_ptr<GetStringValue> panel = GetStringValue::instance();
        const std::optional<QString> renamed = panel ? panel->runModalForString(name) : std::nullopt;
        // No panel, a cancelled one, an empty name or the same name all end the attempt; the same
        // name would only bring the question back.
        if (!renamed || renamed->isEmpty() || *renamed == name)
            return false;
        pattern->setPatternName(*renamed);
        openEditor(pattern);
        // The new name is asked about again when it is taken too.
    }
    pattern->setXUID(0);
    // A pattern that could not be saved leaves nothing behind: no entry to
    // clash with the next save.
    if (!writeOwnFile(*pattern))
        return false;
    pattern->setWhereStored(Pattern::UserFolder);
    // Entering comes before the swatch, because addPatternToMatrixImage counts on the pattern
    // being included in the library's total.
    Pattern::enterIntoTable(pattern);
    addPatternToMatrixImage(pattern, image);
    redisplay();
    return true;
}

void PatternPalette::editAPattern(Object*)
{
    if (!matrix_)
        return;
    if (const ButtonCell* cell = matrix_->selectedCell())
        if (std::shared_ptr<Pattern> pattern = patternOfCell(*cell))
            openEditor(pattern);
}

// Lays the grid out anew for numberColumns_. Unless forced, it does nothing when the matrix
// already has that many columns.
void PatternPalette::resizeMatrix(bool force)
{
    if (!matrix_)
        return;
    if (matrix_->numberOfColumns() == numberColumns_ && !force)
        return;
    matrix_->renewRowsColumns(1, numberColumns_);
    // All the tags are given out again by loadMatrix. nextTag_ is not set back, so a tag left in a
    // reused cell cannot match a new entry.
    patternsByTag_.clear();
    swatchShown_.clear();
    loadMatrix();
    redisplay();
}

bool PatternPalette::fillPasteboardForCell(QMimeData& data, const ButtonCell& cell)
{
    std::shared_ptr<Pattern> pattern = patternOfCell(cell);
    if (!pattern)
        return false;
    // The pattern and its picture travel together; takeDrop reads both, so a swatch dropped on a
    // palette arrives with its image.
    data.setData(pasteboardMimeType(Pattern::kPasteboardType), Pattern::dataForPattern(*pattern));
    data.setImageData(pattern->image());
    return true;
}

// ----- The panel's width ---------------------------------------------------------------------

Size PatternPalette::windowWillResizeToSize(Window& sender, Size size)
{
    const float scrollWidth = scrollArea_ ? float(scrollArea_->width()) : 0;
    const float scrollHeight = scrollArea_ ? float(scrollArea_->height()) : 0;
    // The width that is not cells: whatever the window has outside the scroll area, plus 19 within
    // it, the amount loadNib also adds to the cells' width.
    const float extra = sender.frame().size.width - scrollWidth + 19.0f;
    const float fixedHeight = sender.frame().size.height - scrollHeight;
    // Too narrow for a single cell: the width is held at one column, so numberColumns_ never
    // becomes 0 here.
    if (extra + kCellSide > size.width) {
        size.width = extra + kCellSide;
        numberColumns_ = 1;
    } else {
        const int k = int(size.width - extra);
        // More than 13 pixels left over round up to another column. Room for three cells and 14
        // pixels gives 4 columns, three cells and 13 pixels give 3, and the width then snaps to
        // that number.
        numberColumns_ = k / kCellSide + (k % kCellSide > 13 ? 1 : 0);
        size.width = extra + float(kCellSide * numberColumns_);
    }
    // At least one row, with 5 pixels to spare, stays visible.
    size.height = std::max(size.height, fixedHeight + kCellSide + 5);
    return size;
}

void PatternPalette::windowDidResize(Window& sender)
{
    // Uses the column count windowWillResizeToSize chose, so a change in height alone does not
    // reload the grid.
    resizeMatrix(false);
    sender.saveFrameUsingName(QStringLiteral("Pattern_Palette"));
}

void PatternPalette::windowDidMove(Window& sender)
{
    sender.saveFrameUsingName(QStringLiteral("Pattern_Palette"));
}

} // namespace moldra
