/*
 * Shows and hides a panel that is built on demand. Both show actions pass through prepareToShow,
 * so the controls are refreshed on each request before the panel appears, while orderOut and
 * isVisible only act on a panel that already exists.
 */
#include "framework/qx_panel_owner.h"

#include "platform/named_image.h"
#include "platform/panel.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace moldra {

MOLDRA_DEFINE_CLASS(QXPanelOwner, Object, 0,
    info.addAction("orderFront:", actionOf(&QXPanelOwner::orderFront));
    info.addAction("makeKeyAndOrderFront:", actionOf(&QXPanelOwner::makeKeyAndOrderFront));
    info.addAction("orderOut:", actionOf(&QXPanelOwner::orderOut));)

QXPanelOwner::QXPanelOwner() = default;

QXPanelOwner::~QXPanelOwner() = default;

const char* QXPanelOwner::rcsId()
{
    return "qx_panel_owner.cpp 1.0";
}

// A panel set earlier is destroyed here, so pointers obtained from panel() become invalid.
void QXPanelOwner::setPanel(std::unique_ptr<Panel> panel)
{
    panel_ = std::move(panel);
}

void QXPanelOwner::loadPanel()
{
    loadNib();
    // A subclass may leave the panel unset; the next show request then calls loadNib again.
    if (!panel_)
        return;
    panel_->setHidesOnDeactivate(false);
    panel_->setFrameAutosaveName(QString::fromStdString(className()));
    const QImage icon = imageNamed(QStringLiteral("Panel_Generic"));
    if (QWidget* widget = panel_->widget(); widget && !icon.isNull())
        widget->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void QXPanelOwner::prepareToShow()
{
    if (!panel_)
        loadPanel();
    // Runs even when no panel could be built, so an override must cope with a null panel().
    updateControls();
}

void QXPanelOwner::orderFront(Object*)
{
    prepareToShow();
    if (panel_)
        panel_->orderFront();
}

void QXPanelOwner::makeKeyAndOrderFront(Object*)
{
    prepareToShow();
    if (panel_)
        panel_->makeKeyAndOrderFront();
}

void QXPanelOwner::orderOut(Object*)
{
    if (panel_)
        panel_->orderOut();
}

bool QXPanelOwner::isVisible() const
{
    return panel_ && panel_->isVisible();
}

} // namespace moldra
