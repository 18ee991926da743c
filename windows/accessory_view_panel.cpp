/*
 * Puts a borrowed view into a box above Cancel and OK buttons and runs the panel modally. The
 * buttons end the run through ok and cancel, and how it ended becomes the answer of runModal. The
 * view sits in the box between runs too, until the destructor hands it back.
 */
#include "windows/accessory_view_panel.h"

#include "platform/modal_session.h"
#include "platform/panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

AccessoryViewPanel::AccessoryViewPanel(QWidget* view, const QString& title)
    : panel_(std::make_unique<Panel>(Rect(0, 0, 320, 160), TitledWindowMask))
    , view_(view)
{
    // A modal run must not end because the user looked at another program.
    panel_->setHidesOnDeactivate(false);
    panel_->setTitle(title);
    panel_->widget()->setObjectName(QStringLiteral("AccessoryViewPanel"));

    auto* content = new QWidget;
    box_ = new QGroupBox(content);
    box_->setObjectName(QStringLiteral("Box"));
    auto* boxLayout = new QVBoxLayout(box_);
    if (view)
        boxLayout->addWidget(view);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* ok = new QPushButton(QStringLiteral("OK"), content);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok_ = ok;
    QObject::connect(ok, &QPushButton::clicked, content, [this] { this->ok(nullptr); });
    QObject::connect(cancel, &QPushButton::clicked, content, [this] { this->cancel(nullptr); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(box_, 1);
    layout->addLayout(buttons);
    panel_->setContentView(content);
    // The destructor hides a view it gives back, and Qt keeps an explicitly hidden widget hidden
    // in its new parent, so a view used again must be shown here.
    if (view)
        view->show();
}

// Runs before the members go, while the box still exists. A view left in the box would be deleted
// with it as its child; one that has been moved to another parent, or is already gone, is left
// alone.
AccessoryViewPanel::~AccessoryViewPanel()
{
    // The view is its owner's to free.
    if (view_ && box_ && view_->parentWidget() == box_.data()) {
        view_->hide();
        view_->setParent(nullptr);
    }
}

bool AccessoryViewPanel::runModal()
{
    panel_->center();
    const int answer = runModalForWindow(*panel_);
    if (panel_->isVisible())
        panel_->orderOut();
    return answer != RunAbortedResponse;
}

// Does nothing unless this panel is the modal window, so a call outside runModal neither stops
// another panel's run nor hides this one.
void AccessoryViewPanel::ok(Object*)
{
    // Stopped before it leaves the screen: leaving first would abort the run.
    if (modalWindow() == panel_.get()) {
        stopModal();
        panel_->orderOut();
    }
}

void AccessoryViewPanel::cancel(Object*)
{
    if (modalWindow() == panel_.get()) {
        abortModal();
        panel_->orderOut();
    }
}

} // namespace moldra
