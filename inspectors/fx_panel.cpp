/*
 * Builds the effects panel on first request and links its matrix to the effects manager.
 * loadInterface makes the window, scroll area and a plain matrix, which setMatrix then exchanges
 * for an FXMatrix owned, in the drag sense, by this object. Drags and drops on that matrix come
 * back here as owner calls and go on to the manager, or are refused while there is none.
 */
#include "inspectors/fx_panel.h"

#include "effects/fx_manager.h"

#include "platform/panel.h"
#include "platform/string_table.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(FXPanel, Object, 0)

namespace {

constexpr float kFxPanelWidth = 265;
constexpr float kFxPanelHeight = 300;
const QSize kCellSize(80, 68);

} // namespace

FXPanel::FXPanel() = default;

FXPanel::~FXPanel() = default;

void FXPanel::loadInterface(FXManager& manager)
{
    // A later call changes nothing, so the panel keeps the manager of the first call.
    if (panel_)
        return;
    manager_ = &manager;
    panel_ = std::make_unique<Panel>(Rect(0, 0, kFxPanelWidth, kFxPanelHeight),
        TitledWindowMask | ClosableWindowMask | ResizableWindowMask);
    panel_->setTitle(localizedString(QStringLiteral("Moldra"), QStringLiteral("Effects")));
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(content);
    scroll_->setObjectName(QStringLiteral("FXScrollView"));
    // The matrix keeps its own size, so rows beyond the visible height are reached by scrolling.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_);
    // The matrix as a panel would lay it out; the effects matrix takes its
    // place.
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    prototype.setRefusesFirstResponder(true);
    prototype.setImageAboveTitle(true);
    auto* laidOut = new Matrix(1, kColumns, prototype);
    laidOut->setCellSize(kCellSize);
    // Three cells of 80 with two gaps of 2 take 244 of the panel's 265 points. The horizontal
    // scroll bar is off, so a wider row would be cut at the right.
    laidOut->setIntercellSpacing(QSize(2, 2));
    scroll_->setWidget(laidOut);
    panel_->setContentView(content);
    // Comes last because the new matrix is set up from the one already in the scroll area.
    setMatrix(laidOut);
}

void FXPanel::setMatrix(Matrix* laidOut)
{
    matrix_ = new FXMatrix();
    matrix_->setObjectName(QStringLiteral("FXMatrix"));
    matrix_->initFromForOwner(laidOut, this);
}

void FXPanel::scrollRowToVisible(int row)
{
    if (!scroll_ || !matrix_)
        return;
    const QRect frame = matrix_->cellFrameAtRowColumn(row, 0);
    // The margin of half a height around the centre brings in the whole row: a frame from y 140 to
    // 207 has its centre at 173, and a margin of 34 covers 139 to 207.
    scroll_->ensureVisible(frame.center().x(), frame.center().y(), 0, frame.height() / 2);
}

QString FXPanel::pasteboardType() const
{
    return FXManager::pasteboardType();
}

bool FXPanel::fillPasteboardForCell(QMimeData& data, const ButtonCell& cell)
{
    return manager_ && manager_->fillPasteboardForCell(data, cell);
}

bool FXPanel::copyFXFile(const QString& path)
{
    return manager_ && manager_->copyFXFile(path);
}

} // namespace moldra
