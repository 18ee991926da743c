/*
 * Builds a window's strip of tool cells, export well and export-type pop-up, and turns tool
 * choices into actions for the window's delegate. The delegate is looked up at each action, so a
 * bar outside a window sends nothing. The strip's widgets are held through QPointers because a
 * window that takes the strip may delete them first, after which the accessors give null.
 * Construction lays everything out at once, which lets height and width measure a temporary bar.
 */
#include "product/tool_bar.h"

#include "framework/tool_cell.h"
#include "graphics/graphic.h"
#include "inspectors/tool_manager.h"
#include "inspectors/tool_matrix.h"
#include "platform/popup_button.h"
#include "platform/string_table.h"
#include "product/mx_data_well.h"
#include "platform/window.h"

#include <QHelpEvent>
#include <QToolTip>

namespace moldra {

MOLDRA_DEFINE_CLASS(ToolBar, Object, 0,
    info.addAction("setCurrentGraphic:", actionOf(&ToolBar::setCurrentGraphic));
    info.addAction("editParaText:", actionOf(&ToolBar::editParaText));
    info.addAction("editMetaText:", actionOf(&ToolBar::editMetaText));
    info.addAction("select:", actionOf(&ToolBar::select));)

namespace {

// Space round the matrix inside the strip.
constexpr int stripMargin = 2;

// Names each cell's tool in a tooltip: the cells show only images.
class ToolTips final : public QObject {
public:
    // The matrix is the parent as well as the watched widget, so the filter goes when the matrix
    // does and needs no other owner.
    explicit ToolTips(Matrix* matrix) : QObject(matrix), matrix_(matrix) { matrix->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != matrix_ || event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        for (int row = 0; row < matrix_->numberOfRows(); ++row) {
            for (int column = 0; column < matrix_->numberOfColumns(); ++column) {
                const QRect frame = matrix_->cellFrameAtRowColumn(row, column);
                const ButtonCell* cell = matrix_->cellAtRowColumn(row, column);
                if (!cell || !frame.contains(help->pos()))
                    continue;
                const QString title = toolTitle(cell->imageName());
                // The break ends only this row, but no tip is shown unless another cell lies under
                // the pointer, so hideText below is reached.
                if (title.isEmpty())
                    break;
                // Given the cell's frame, Qt takes the tip down once the pointer leaves the cell.
                QToolTip::showText(help->globalPos(), title, matrix_, frame);
                return true;
            }
        }
        // Between cells or over an untitled one, a tip left from another cell is taken down.
        // Returning true keeps the matrix from handling the request itself.
        QToolTip::hideText();
        event->ignore();
        return true;
    }

private:
    Matrix* matrix_;
};

} // namespace

QString toolTitle(const QString& imageName)
{
    if (imageName.isEmpty())
        return {};
    if (imageName == u"pointer")
        return localizedString(QStringLiteral("Moldra"), QStringLiteral("Select"));
    // Two cells make graphics whose titles are another cell's ("Curve",
    // "Scribble"): their tips say what sets them apart, the curve that
    // bulges upwards and the freehand line that is smoothed into a path.
    if (imageName == u"CurveUp")
        return localizedString(QStringLiteral("Moldra"), QStringLiteral("Curve Up"));
    if (imageName == u"MScribble")
        return localizedString(QStringLiteral("Moldra"), QStringLiteral("Freehand Line"));
    // The title is asked of an object, not of the class, so a graphic is made just for this and
    // dropped on return.
    if (const ClassInfo* cls = toolClassForImageName(imageName))
        if (ObjectPtr made = cls->create())
            if (auto* graphic = dynamic_cast<Graphic*>(made.get()))
                return graphic->title();
    // A tool whose class is not there yet still has its name.
    return localizedString(QStringLiteral("kestrinLib"), imageName);
}

ToolBar::ToolBar()
{
    loadNib();
}

ToolBar::~ToolBar()
{
    // A strip held by a window can outlive the bar; clearing the target keeps a later click from
    // calling a destroyed object.
    if (tools_)
        tools_->setTarget(nullptr);
    // A strip with a parent is that parent's to delete, and one already deleted reads as null
    // here.
    if (toolsContainer_ && !toolsContainer_->parentWidget())
        delete toolsContainer_.data();
}

float ToolBar::height()
{
    static float cached = 0;
    // Zero means not measured yet. A matrix 24 high gives a strip of 24 + 2 * 2 = 28, and so an
    // answer of 27.
    if (cached == 0) {
        ToolBar temporary;
        cached = float(temporary.toolsContainer()->height()) - 1.0f;
    }
    return cached;
}

float ToolBar::width()
{
    static float cached = 0;
    // The width kept is that of the tools present at the first call; plug-in buttons added later
    // don't change it.
    if (cached == 0) {
        ToolBar temporary;
        cached = float(temporary.toolsContainer()->width());
    }
    return cached;
}

void ToolBar::loadNib()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("ToolBarStrip"));
    ToolMatrix* matrix = ToolMatrix::makeBuiltInTools(strip);
    matrix->setObjectName(QStringLiteral("ToolMatrix"));
    matrix->setTarget(this);
    matrix->move(stripMargin, stripMargin);
    // Taken before the plug-in buttons are added and then fixed, so they have to fit in the height
    // of the built-in cells.
    const int stripHeight = matrix->height() + 2 * stripMargin;
    strip->resize(matrix->width() + 2 * stripMargin, stripHeight);
    // The strip spans its window's width; only its height is its own.
    strip->setMinimumHeight(stripHeight);
    strip->setMaximumHeight(stripHeight);
    toolsContainer_ = strip;
    tools_ = matrix;
    auto* well = new MXDataWell(strip);
    auto* types = new PopUpButton(strip);
    types->setObjectName(QStringLiteral("ExportTypePopUp"));
    well->setPopupList(types);
    well->attachList();
    dataWell_ = well;
    exportTypes_ = types;
    // The plug-in buttons must be in before the well is placed, because its position is counted
    // from the matrix's right edge.
    ToolManager::sharedInstance()->addToolsToToolbar(matrix);
    new ToolTips(matrix);
    // The well, as high as the matrix and square, and its pop-up right of
    // the tools (the plug-in buttons included).
    const int side = matrix->height();
    // QRect's right is the last pixel inside, hence the 1: a matrix at 2 and 200 wide ends at 201,
    // and the well starts at 202 + 6 = 208.
    well->setGeometry(matrix->geometry().right() + 1 + 3 * stripMargin, stripMargin, side, side);
    types->adjustSize();
    // Centres the pop-up on the well's height: a side of 30 and a pop-up 20 high put it 5 below
    // the margin.
    types->move(well->geometry().right() + 1 + stripMargin, stripMargin + (side - types->height()) / 2);
    // Replaces the width set above, which counted only the built-in cells, with one that reaches
    // past the pop-up.
    strip->resize(strip->childrenRect().right() + 1 + stripMargin, stripHeight);
}

MXDataWell* ToolBar::dataWell() const
{
    return dataWell_.data();
}

PopUpButton* ToolBar::exportTypePopUp() const
{
    return exportTypes_.data();
}

Matrix* ToolBar::tools() const
{
    return tools_.data();
}

Object* ToolBar::windowDelegate() const
{
    // Null if the matrix is gone, is in no window or its window has no delegate; callers then send
    // nothing.
    Window* window = tools_ ? tools_->window() : nullptr;
    return window ? window->delegate() : nullptr;
}

void ToolBar::setCurrentGraphic(Object* sender)
{
    if (Object* delegate = windowDelegate())
        delegate->performAction("setCurrentGraphic:", sender);
}

void ToolBar::editTextTool(int tag)
{
    if (!tools_)
        return;
    // The cell is selected before the action goes out, so the delegate finds the text tool already
    // chosen in the matrix it gets as sender.
    tools_->selectCellWithTag(tag);
    if (Object* delegate = windowDelegate())
        delegate->performAction("setCurrentGraphic:", tools_.data());
}

void ToolBar::editParaText(Object*)
{
    editTextTool(ToolMatrix::paraTextTag);
}

void ToolBar::editMetaText(Object*)
{
    editTextTool(ToolMatrix::metaTextTag);
}

void ToolBar::select(Object*)
{
    // Only the action is sent; the matrix's selected cell is not changed here.
    if (Object* delegate = windowDelegate())
        delegate->performAction("setCurrentGraphic:", nullptr);
}

} // namespace moldra
