#include "inspectors/line_width_custom.h"

#include "platform/matrix.h"
#include "platform/modal_session.h"
#include "platform/number_field.h"
#include "platform/panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(LineWidthCustom, Object, 0,
    info.addAction("ok:", actionOf(&LineWidthCustom::ok));
    info.addAction("cancel:", actionOf(&LineWidthCustom::cancel));
    info.addAction("okCancel:", actionOf(&LineWidthCustom::okCancel));
    info.addAction("controlTextDidEndEditing:", actionOf(&LineWidthCustom::controlTextDidEndEditing));)

LineWidthCustom& LineWidthCustom::shared()
{
    // Made once and kept for the life of the program.
    static LineWidthCustom* panel = new LineWidthCustom;
    return *panel;
}

LineWidthCustom::LineWidthCustom() = default;

LineWidthCustom::~LineWidthCustom() = default;

void LineWidthCustom::loadPanel()
{
    auto panel = std::make_unique<Panel>(Rect(0, 0, 220, 90), TitledWindowMask);
    // A panel that left the screen while the user switched programs would
    // end its own modal run.
    panel->setHidesOnDeactivate(false);
    panel->setTitle(QStringLiteral("Line Width"));
    panel->widget()->setObjectName(QStringLiteral("LineWidthCustom"));

    auto* content = new QWidget;
    auto* label = new QLabel(QStringLiteral("Line width:"), content);
    auto* field = new NumberField(content);
    field->setObjectName(QStringLiteral("LineWidthField"));
    field->setFloatingPointFormat(true, 3, 2);
    field->setTargetAndAction(this, "controlTextDidEndEditing:");

    ButtonCell prototype;
    prototype.setButtonType(MomentaryPushButton);
    auto* buttons = new Matrix(1, 2, prototype, content);
    buttons->setObjectName(QStringLiteral("OkCancel"));
    buttons->setCellSize(QSize(70, 26));
    buttons->setIntercellSpacing(QSize(8, 0));
    buttons->sizeToCells();
    buttons->cellAtRowColumn(0, 0)->setTitle(QStringLiteral("Cancel"));
    buttons->cellAtRowColumn(0, 0)->setTag(0);
    buttons->cellAtRowColumn(0, 1)->setTitle(QStringLiteral("OK"));
    buttons->cellAtRowColumn(0, 1)->setTag(1);
    buttons->setTargetAndAction(this, "okCancel:");

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(field);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(buttons);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(row);
    layout->addLayout(buttonRow);
    panel->setContentView(content);

    box1_ = label;
    field_ = field;
    okCancel_ = buttons;
    window_ = std::move(panel);
}

bool LineWidthCustom::runModalForValue(float value)
{
    if (!window_)
        loadPanel();
    field_->setFloatValue(value);
    field_->selectAll();
    field_->setFocus(Qt::OtherFocusReason);
    const int answer = runModalForWindow(*window_);
    if (window_->isVisible())
        window_->orderOut();
    return answer != RunAbortedResponse;
}

float LineWidthCustom::floatValue() const
{
    return field_ ? std::max(field_->floatValue(), 0.0f) : 0.0f;
}

void LineWidthCustom::ok(Object*)
{
    // A width typed but not yet entered is entered now; one the field
    // refuses keeps the panel up, so that OK never confirms a mistake.
    if (field_ && field_->isModified() && !field_->endEditing(OtherTextMovement))
        return;
    // Stopped before it leaves the screen: leaving it first would abort the
    // run. Only the panel's own run is stopped, never another one.
    if (window_ && modalWindow() == window_.get()) {
        stopModal();
        window_->orderOut();
    }
}

void LineWidthCustom::cancel(Object*)
{
    if (window_ && modalWindow() == window_.get()) {
        abortModal();
        window_->orderOut();
    }
}

void LineWidthCustom::okCancel(Object* sender)
{
    auto* buttons = dynamic_cast<Matrix*>(sender);
    if (buttons && buttons->selectedColumn() == 1)
        ok(sender);
    else
        cancel(sender);
}

void LineWidthCustom::controlTextDidEndEditing(Object*)
{
    if (field_ && okCancel_ && field_->lastTextMovement() == ReturnTextMovement)
        okCancel_->performClickOnCellAtRowColumn(0, 1);
}

} // namespace moldra
