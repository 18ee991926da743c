/*
 * Runs a modal panel of page thumbnails that the user drags into a new order, and makes the
 * thumbnails as well. prepareMatrixFromList gives each page's cell a picture and, as its tag, the
 * page's starting index; after the dragging, the tags read cell by cell spell out the new order.
 * orderChanged and reorderList compare those tags with shown_, the list as it was at the start, so
 * they make sense only during a run, before shown_ is cleared.
 */
#include "product/page_order.h"

#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"
#include "product/page_reorder_change.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/picture_painted_later.h"
#include "inspectors/drag_matrix.h"
#include "platform/modal_session.h"
#include "platform/panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(PageOrder, EditorController, 0,
    info.addAction("changeSwapOrSlide:", actionOf(&PageOrder::changeSwapOrSlide));
    info.addAction("cellDidMove:", actionOf(&PageOrder::cellDidMove));)

namespace {

constexpr int columns = 3;
// A thumbnail of at most 100 x 100 points, with room for the cell's bevel.
constexpr int thumbnailSide = 100;
constexpr int cellSide = thumbnailSide + 8;

} // namespace

PageOrder::PageOrder() = default;

PageOrder::~PageOrder() = default;

PageOrder& PageOrder::shared()
{
    // Lives to the end of the program: its panel must not go after the
    // platform's own objects at exit.
    static auto* sorter = new std::shared_ptr<PageOrder>(std::make_shared<PageOrder>());
    // loadNib builds nothing without a QApplication, so panel_ can still be null after it; each
    // later call then tries again.
    if (!(*sorter)->panel_)
        (*sorter)->loadNib();
    return **sorter;
}

void PageOrder::loadNib()
{
    // Widgets need a QApplication, and a plain QCoreApplication fails this cast. The sorter then
    // stays without a panel, and runModalForViewListAndDocument returns false with the pages
    // untouched.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The width is 3 * 108 + 40 = 364. Three cells and their two gaps of 4 take 332, which leaves
    // 32 for the rest, such as the vertical scroll bar.
    auto panel = std::make_unique<Panel>(Rect(0, 0, 3 * cellSide + 40, 420), TitledWindowMask | ResizableWindowMask);
    panel->setHidesOnDeactivate(false);
    panel->setTitle(appTexts::moldra("Page Order"));
    panel->widget()->setObjectName(QStringLiteral("PageOrder"));
    panel->setDelegate(this);

    auto* content = new QWidget;
    auto* help = new QLabel(appTexts::moldra("Drag the pages into their new order."), content);
    auto* scroll = new QScrollArea(content);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ButtonCell prototype;
    prototype.setButtonType(MomentaryPushButton);
    // Carries the cell size and spacing from which setPageMatrix, called last, sets up the grid
    // that pageMatrix_ points to.
    auto* laidOut = new Matrix(1, columns, prototype);
    laidOut->setCellSize(QSize(cellSide, cellSide));
    laidOut->setIntercellSpacing(QSize(4, 4));
    scroll->setWidget(laidOut);

    ButtonCell choice;
    choice.setButtonType(PushOnPushOffButton);
    auto* swapOrSlide = new Matrix(1, 2, choice, content);
    swapOrSlide->setObjectName(QStringLiteral("SwapOrSlideMatrix"));
    swapOrSlide->setCellSize(QSize(70, 24));
    swapOrSlide->cellAtRowColumn(0, 0)->setTitle(appTexts::moldra("Swap"));
    swapOrSlide->cellAtRowColumn(0, 0)->setTag(0);
    swapOrSlide->cellAtRowColumn(0, 1)->setTitle(appTexts::moldra("Slide"));
    swapOrSlide->cellAtRowColumn(0, 1)->setTag(1);
    // Slide is chosen at the start to agree with setShiftCells(true) in setPageMatrix; change one
    // and the other must follow.
    swapOrSlide->selectCellAtRowColumn(0, 1);
    swapOrSlide->sizeToCells();
    swapOrSlide->setTarget(this);
    swapOrSlide->setAction("changeSwapOrSlide:");

    // Ends the run leaving the pages as they were, as Escape does.
    auto* cancelButton = new QPushButton(appTexts::kestrinLib("Cancel"), content);
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), content);
    QObject::connect(escape, &QShortcut::activated, cancelButton, &QPushButton::click);
    auto* okButton = new QPushButton(appTexts::kestrinLib("OK"), content);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(swapOrSlide);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(help);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    QObject::connect(okButton, &QPushButton::clicked, content, [this] { ok(nullptr); });
    QObject::connect(cancelButton, &QPushButton::clicked, content, [this] { revert(nullptr); });
    panel->setContentView(content);

    swapOrSlideMatrix_ = swapOrSlide;
    setOkRevertMatrix(okButton->parentWidget());
    // The raw pointer is handed over before std::move empties the local one.
    setWindow(panel.get());
    panel_ = std::move(panel);
    setPageMatrix(laidOut);
}

void PageOrder::setPageMatrix(Matrix* matrix)
{
    if (!matrix)
        return;
    if (ButtonCell* first = matrix->cellAtRowColumn(0, 0))
        matrix->setPrototype(*first);
    auto* grid = new Nifty2DMatrix;
    grid->initFrom(matrix);
    grid->setObjectName(QStringLiteral("PageMatrix"));
    grid->setShiftCells(true);
    grid->setDoesntNeedControl(true);
    grid->setTarget(this);
    pageMatrix_ = grid;
}

void PageOrder::changeSwapOrSlide(Object* sender)
{
    auto* choice = dynamic_cast<Matrix*>(sender);
    if (choice && pageMatrix_)
        pageMatrix_->setShiftCells(choice->selectedTag() != 0);
}

Size PageOrder::windowWillResizeToSize(Window& sender, Size frameSize)
{
    // The width asked for is dropped, so the three columns keep their room. For a window 364 wide,
    // a request of 500 x 150 gives 364 x 200.
    return Size(sender.frame().width(), std::max(frameSize.height, 200.0f));
}

// --- Running ---------------------------------------------------------------------------------

bool PageOrder::runModalForViewListAndDocument(std::vector<ObjectPtr>& pages, DocumentTyphra* document)
{
    if (!panel_ || !pageMatrix_)
        return false;
    document_ = document;
    prepareMatrixFromList(pages);
    panel_->center();
    panel_->display();
    const int answer = runModalForWindow(*panel_);
    bool reordered = false;
    // OK with the thumbnails in their first order changes nothing and
    // records nothing.
    if (answer == RunStoppedResponse && orderChanged()) {
        // The list is rearranged between startChange and endChange, so that the record can take
        // the order on either side of it.
        auto change = std::make_shared<PageReorderChange>(document);
        change->startChange();
        reorderList(pages);
        change->endChange();
        reordered = true;
    }
    // Done for either answer: the sorter outlives the run, and should not hold on to pictures,
    // pages or the document until the next one.
    freeImagesInMatrix();
    panel_->orderOut();
    document_ = nullptr;
    shown_.clear();
    return reordered;
}

void PageOrder::prepareMatrixFromList(const std::vector<ObjectPtr>& pages)
{
    // A copy, because reorderList looks pages up here by tag while it rearranges the caller's
    // list.
    shown_ = pages;
    const int count = int(pages.size());
    // Rounds up: 6 pages give 5 / 3 + 1 = 2 rows and 7 give 3. With no pages, -1 / 3 is 0 in
    // integer division, so one blank row remains.
    const int rows = std::max(1, (count - 1) / columns + 1);
    pageMatrix_->renewRowsColumns(rows, columns);
    for (int k = 0; k < rows * columns; ++k) {
        ButtonCell* cell = pageMatrix_->cellAtRowColumn(k / columns, k % columns);
        if (k < count) {
            cell->setImage(getImageFromView(dynamic_cast<GraphicView*>(pages[std::size_t(k)].get())),
                QStringLiteral("Page %1").arg(k + 1));
            cell->setEnabled(true);
            cell->setTag(k);
        } else {
            // The cells left over in the last row are blank and disabled, and their tag of -1
            // makes reorderList pass over them.
            cell->setImage(QImage(), QString());
            cell->setEnabled(false);
            cell->setTag(-1);
        }
        cell->setState(0);
    }
    pageMatrix_->deselectAllCells();
    // With two pages, swapping and sliding come to the same result, so the choice is offered only
    // from three pages up.
    if (swapOrSlideMatrix_)
        for (int c = 0; c < swapOrSlideMatrix_->numberOfColumns(); ++c)
            swapOrSlideMatrix_->cellAtRowColumn(0, c)->setEnabled(count > 2);
    pageMatrix_->sizeToCells();
    pageMatrix_->update();
}

bool PageOrder::orderChanged() const
{
    // Only the cells that held pages at the start are checked. Tags 0, 2, 1 differ first at cell
    // 1, which is enough to answer true.
    const int cells = std::min(int(shown_.size()), pageMatrix_->cellCount());
    for (int k = 0; k < cells; ++k)
        if (pageMatrix_->cellAtRowColumn(k / columns, k % columns)->tag() != k)
            return true;
    return false;
}

void PageOrder::reorderList(std::vector<ObjectPtr>& pages)
{
    const int cells = std::min(int(pages.size()), pageMatrix_->cellCount());
    // Each page is taken out and put at the end in cell order, so the list finishes in the order
    // of the cells. For pages A, B, C and tags 2, 0, 1 the list goes A B C, then B C A, then C A
    // B. A page no longer in the list is not put back.
    for (int k = 0; k < cells; ++k) {
        const int tag = pageMatrix_->cellAtRowColumn(k / columns, k % columns)->tag();
        if (tag < 0 || tag >= int(shown_.size()))
            continue;
        const ObjectPtr page = shown_[std::size_t(tag)];
        auto it = std::find(pages.begin(), pages.end(), page);
        if (it == pages.end())
            continue;
        pages.erase(it);
        pages.push_back(page);
    }
}

void PageOrder::freeImagesInMatrix()
{
    if (!pageMatrix_)
        return;
    for (int k = 0; k < pageMatrix_->cellCount(); ++k)
        pageMatrix_->cellAtRowColumn(k / columns, k % columns)->setImage(QImage(), QString());
}

// --- Thumbnails ----------------------------------------------------------------------------

QImage PageOrder::getImageFromView(GraphicView* page) const
{
    return getImageFromViewWidthHeight(page, thumbnailSide, thumbnailSide);
}

namespace {

// The page's picture for its thumbnail, made by `make` (given the depth and
// whether the ground is clear) with the graphics at one pixel per point,
// framed by their bounding box, never with graphics embedded, and the
// ground it is laid on; an empty page is a point of its ground.
template <typename Make>
auto pagePictureOn(GraphicView* page, QColor* ground, Make make)
{
    auto* kestrin = dynamic_cast<GraphicViewKestrin*>(page);
    *ground = kestrin ? kestrin->bgColor().toQColor() : QColor(Qt::white);
    // On a white page the graphics are drawn on white at once, which is
    // what laying them on the ground gives and costs the render a quarter
    // less than a clear ground.
    const bool white = ground->rgba() == QColor(Qt::white).rgba();
    if (kestrin)
        kestrin->setShouldNotEmbed(true);
    // The flag set above stays on the page only while the picture is being made.
    auto picture = make(0, !white);
    if (kestrin)
        kestrin->setShouldNotEmbed(false);
    return picture;
}

} // namespace

QImage PageOrder::getImageFromViewWidthHeight(GraphicView* page, float width, float height)
{
    // Written as a negated test so that a NaN size is turned away along with sizes below 1.
    if (!page || !(width >= 1) || !(height >= 1))
        return QImage();
    QColor ground;
    const QImage picture = pagePictureOn(page, &ground,
        [page](int depth, bool alpha) { return page->pictureForTIFFDepthAlpha(depth, alpha); });
    return thumbnailOfPicture(picture, ground, width, height);
}

PicturePaintedLater PageOrder::thumbnailPaintedLater(GraphicView* page, float width, float height)
{
    if (!page || !(width >= 1) || !(height >= 1))
        return {};
    QColor ground;
    PicturePaintedLater picture = pagePictureOn(page, &ground,
        [page](int depth, bool alpha) { return pictureForTIFFPaintedLater(*page, depth, alpha); });
    // Without a paint function there is nothing to put off, so the thumbnail is made now from the
    // picture at hand, even an empty one.
    if (!picture.paint)
        return { thumbnailOfPicture(picture.picture, ground, width, height), {}, {} };
    // Worked out from the size the picture will have, so the caller knows the thumbnail's size
    // before anything is painted.
    const QSize size = thumbnailSizeFor(QSizeF(picture.size), width, height, nullptr);
    return { {},
        [paint = std::move(picture.paint), ground, width, height] {
            // A null result is passed on as null; thumbnailOfPicture would turn it into a plain
            // patch of ground.
            const QImage drawn = paint();
            return drawn.isNull() ? QImage() : thumbnailOfPicture(drawn, ground, width, height);
        },
        size };
}

QImage PageOrder::thumbnailOfPicture(const QImage& picture, const QColor& ground, float width, float height)
{
    // An empty page counts as 1 x 1 and gives plain ground: with 100 x 100 allowed, the scale is
    // 0.01 and the thumbnail comes out 100 x 100.
    const QSizeF size = picture.isNull() ? QSizeF(1, 1) : QSizeF(picture.size());
    int th = 0;
    const QSize shown = thumbnailSizeFor(size, width, height, &th);
    const int tw = shown.width(), oh = shown.height();
    QImage thumbnail(tw, oh, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(ground);
    if (!picture.isNull()) {
        // Ignoring the aspect ratio does not distort the page, as tw and th come from the same
        // scale up to rounding. The scaled picture is th high, of which only the first oh rows are
        // drawn.
        const QImage scaled = picture.scaled(tw, th, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&thumbnail);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The top of a tall page: image rows count from the top, so the
        // kept part starts at row 0.
        painter.drawImage(QPoint(0, 0), scaled, QRect(0, 0, tw, oh));
    }
    return thumbnail;
}

QSize PageOrder::thumbnailSizeFor(QSizeF picture, float width, float height, int* scaledHeight)
{
    // At least 1 each way, so that the scale below is never zero and the divisions by it hold.
    const double w = std::max(picture.width(), 1.0), h = std::max(picture.height(), 1.0);
    // s is the number of picture points that go into one thumbnail point, and c how many times too
    // high the scaled page is. With 100 x 100 allowed, 400 x 200 gives s = 4 and 100 x 50, and 200
    // x 400 gives 50 x 100. A page of 200 x 1000 gives s = 2 and c = 5: it is scaled to 100 x 500
    // and cut to 100 x 100. Small pictures are enlarged, as s may be below 1.
    double s = 1, c = 1;
    if (w >= h) {
        s = w / width;
    } else if (h <= 2 * w) {
        s = h / height;
    } else {
        // More than twice as tall as wide: the width fits, and the top of
        // the page as high as the thumbnail may be.
        s = w / width;
        c = (h / s) / height;
    }
    // Rounding down could leave a very thin page with no width at all, and a QImage with a zero
    // side is null, so each side is kept at 1 or more.
    const int tw = std::max(1, int(std::floor(w / s)));
    const int th = std::max(1, int(std::floor(h / s)));
    // Receives the height before the cut, which thumbnailOfPicture needs for scaling; the returned
    // size holds the height after it.
    if (scaledHeight)
        *scaledHeight = th;
    return QSize(tw, c != 1 ? std::max(1, int(std::floor(th / c))) : th);
}

} // namespace moldra
