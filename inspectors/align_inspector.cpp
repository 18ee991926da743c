/*
 * Lets the user align or distribute the selected graphics, with a preview of the choice.
 * makeInterface builds the controls, loadInspectorIn fills them from the page, and copyChoiceInto
 * writes them back just before the page is told to act. The index of the selected cell is itself
 * the code handed to the page and the preview, so the order of the cells carries meaning. The
 * controls can be read only once the interface is loaded, which is why the methods reached from
 * outside check for that first.
 */
#include "inspectors/align_inspector.h"

#include "canvas/graphic_view_kestrin.h"
#include "inspectors/align_view.h"
#include "platform/button.h"
#include "platform/matrix.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace moldra {

// These strings must match those given to setTargetAndAction in makeInterface, as the controls
// reach the methods by name.
MOLDRA_DEFINE_CLASS(AlignInspector, InspectorGV, 0,
    info.addAction("updatePreview:", actionOf(&AlignInspector::updatePreview));
    info.addAction("doIt:", actionOf(&AlignInspector::doIt));
    info.addAction("alignNow:", actionOf(&AlignInspector::alignNow));
    info.addAction("distributeNow:", actionOf(&AlignInspector::distributeNow));)

namespace {

// A matrix of push-on/push-off cells tagged 0, 1, ... in reading order,
// with the titles given.
Matrix* choiceMatrix(int rows, int columns, QSize cellSize, std::initializer_list<const char*> titles,
    QWidget* parent)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    auto* matrix = new Matrix(rows, columns, prototype, parent);
    matrix->setCellSize(cellSize);
    matrix->setIntercellSpacing(QSize(2, 2));
    int tag = 0;
    for (const char* title : titles) {
        // Fills a single row or a single column: in a 1 by 4 matrix tag 2 lands at row 0, column
        // 2, in a 4 by 1 matrix at row 2, column 0. There must be no more titles than cells.
        ButtonCell* cell = matrix->cellAtRowColumn(rows == 1 ? 0 : tag, rows == 1 ? tag : 0);
        cell->setTag(tag++);
        cell->setTitle(QString::fromUtf8(title));
    }
    matrix->sizeToCells();
    // Fixed after sizeToCells, so the layout cannot stretch the matrix beyond its cells.
    matrix->setFixedSize(matrix->size());
    return matrix;
}

} // namespace

AlignInspector::AlignInspector() = default;
AlignInspector::~AlignInspector() = default;

QWidget* AlignInspector::makeInterface()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    // Align gets tag 0 and Distribute tag 1; isDistribute relies on this order.
    alignOrDistributeMatrix_ = choiceMatrix(1, 2, QSize(84, 24), { "Align", "Distribute" }, content);
    alignOrDistributeMatrix_->setObjectName(QStringLiteral("alignOrDistributeMatrix"));
    column->addWidget(alignOrDistributeMatrix_, 0, Qt::AlignHCenter);

    auto* grid = new QGridLayout;
    // The dash comes first because code 0 means that this axis is left alone. Moving a cell
    // changes the code that the page receives.
    leftRightMatrix_ = choiceMatrix(1, 4, QSize(38, 22), { "\u2014", "Left", "Centre", "Right" }, content);
    leftRightMatrix_->setObjectName(QStringLiteral("leftRightMatrix"));
    topBottomMatrix_ = choiceMatrix(4, 1, QSize(52, 22), { "\u2014", "Top", "Middle", "Bottom" }, content);
    topBottomMatrix_->setObjectName(QStringLiteral("topBottomMatrix"));
    alignView_ = new AlignView(content);
    alignView_->setObjectName(QStringLiteral("alignView"));
    alignView_->setFixedSize(alignView_->sizeHint());
    grid->addWidget(leftRightMatrix_, 0, 1, Qt::AlignHCenter);
    grid->addWidget(topBottomMatrix_, 1, 0, Qt::AlignVCenter);
    grid->addWidget(alignView_, 1, 1);
    column->addLayout(grid);

    toWhatMatrix_ = new Button(SwitchButton, QStringLiteral("Snap the first to the grid"), content);
    toWhatMatrix_->setObjectName(QStringLiteral("toWhatMatrix"));
    column->addWidget(toWhatMatrix_);
    doItButton_ = new Button(MomentaryPushButton, QStringLiteral("Do It"), content);
    doItButton_->setObjectName(QStringLiteral("doItButton"));
    column->addWidget(doItButton_, 0, Qt::AlignRight);

    for (Matrix* choice : { alignOrDistributeMatrix_, leftRightMatrix_, topBottomMatrix_ }) {
        choice->setTargetAndAction(this, "updatePreview:");
        // Starts at Align with a dash on both axes, so no axis is chosen until the user picks one
        // or a page is loaded.
        choice->selectCellAtRowColumn(0, 0);
    }
    toWhatMatrix_->setTargetAndAction(this, "updatePreview:");
    doItButton_->setTargetAndAction(this, "doIt:");
    return content;
}

GraphicViewKestrin* AlignInspector::canvas() const
{
    // Null when the current view is of another class, so callers test the result before use.
    return dynamic_cast<GraphicViewKestrin*>(graphicView());
}

int AlignInspector::horizontalCode() const
{
    // A negative index becomes 0, the same as the dash, so the page and the preview get no
    // negative code.
    return std::max(0, leftRightMatrix_->selectedColumn());
}

int AlignInspector::verticalCode() const
{
    return std::max(0, topBottomMatrix_->selectedRow());
}

bool AlignInspector::isDistribute() const
{
    return alignOrDistributeMatrix_->selectedTag() > 0;
}

void AlignInspector::loadInspectorIn(const std::vector<GraphicPtr>&, GraphicView* view)
{
    auto* page = dynamic_cast<GraphicViewKestrin*>(view);
    if (!page || !this->view())
        return;
    // The page supplies the switch and both axis codes but not the mode, so Align or Distribute
    // stays as the panel last had it.
    toWhatMatrix_->setState(page->alignToWhat());
    leftRightMatrix_->selectCellAtRowColumn(0, page->alignLeftRight());
    topBottomMatrix_->selectCellAtRowColumn(page->alignTopBottom(), 0);
    // Has to follow the selections above, because it reads the codes back from the matrices.
    updateButtons();
    alignView_->setLeftRightTopBottomIsDistribute(page->alignLeftRight(), page->alignTopBottom(), isDistribute());
}

void AlignInspector::updateButtons()
{
    if (!isLoaded())
        return;
    const GraphicViewKestrin* page = canvas();
    const std::size_t n = page ? page->selectedGraphics().size() : 0;
    const bool snapping = page && page->gridIsEnabled();
    // Either axis is enough: Left with a dash gives 1 + 0, while two dashes give 0 and keep the
    // button off.
    const bool axisChosen = horizontalCode() + verticalCode() > 0;
    if (isDistribute()) {
        // Distributing takes at least three graphics; the grid switch plays no part in it and is
        // greyed.
        doItButton_->setEnabled(n > 2 && axisChosen);
        toWhatMatrix_->setEnabled(false);
    } else {
        toWhatMatrix_->setEnabled(snapping);
        // Two graphics can be aligned with each other; a single one is accepted only while the
        // page's grid is enabled.
        doItButton_->setEnabled(axisChosen && (n > 1 || (n > 0 && snapping)));
    }
}

void AlignInspector::updatePreview(Object*)
{
    updateButtons();
    // Shows the controls' present state only; the page does not get the choice until an action is
    // carried out.
    alignView_->setLeftRightTopBottomIsDistribute(horizontalCode(), verticalCode(), isDistribute());
}

void AlignInspector::doIt(Object* sender)
{
    if (isDistribute())
        distributeNow(sender);
    else
        alignNow(sender);
}

void AlignInspector::copyChoiceInto(GraphicViewKestrin& page) const
{
    // The page's own settings carry the choice, since align and distribute are passed just the
    // sender. They also let loadInspectorIn show the same choice again later.
    page.setAlignToWhat(toWhatMatrix_->state());
    page.setAlignLeftRight(horizontalCode());
    page.setAlignTopBottom(verticalCode());
}

void AlignInspector::alignNow(Object*)
{
    // The action can be sent by name without the button, so the page and the loaded interface are
    // checked here before copyChoiceInto reads the controls.
    if (GraphicViewKestrin* page = canvas(); page && isLoaded()) {
        copyChoiceInto(*page);
        page->align(this);
    }
}

void AlignInspector::distributeNow(Object*)
{
    if (GraphicViewKestrin* page = canvas(); page && isLoaded()) {
        // Copied first, or the page would distribute by the codes it held from an earlier choice.
        copyChoiceInto(*page);
        page->distribute(this);
    }
}

} // namespace moldra
