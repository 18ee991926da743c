/*
 * Wraps one Qt colour dialog, made only when widget() is first asked for it, and passes the user's
 * picks to the active well. color_ is the panel's own record and works without a dialog; setColor
 * copies it into the dialog when there is one. In the other direction the dialog's change signal
 * leads to userPicked, which updates color_ and then tells the well. settingColor_ and lastPicked_
 * keep changes made by the program, and repeated signals, from counting as picks.
 */
#include "platform/color_panel.h"

#include "platform/color_well.h"

#include <QColorDialog>

namespace moldra {

namespace {

ColorPanel* sharedPanel = nullptr;

// Rebuilds the colour in its own space through a factory whose alpha defaults to 1, so a CMYK
// colour stays CMYK.
Color opaque(const Color& color)
{
    switch (color.colorSpace()) {
    case ColorSpace::CalibratedWhite:
        return Color::calibratedWhite(color.whiteComponent());
    case ColorSpace::CalibratedRGB:
        return Color::calibratedRGB(color.redComponent(), color.greenComponent(), color.blueComponent());
    case ColorSpace::DeviceCMYK:
        return Color::deviceCMYK(color.cyanComponent(), color.magentaComponent(), color.yellowComponent(),
            color.blackComponent());
    }
    return color;
}

} // namespace

ColorPanel& ColorPanel::shared()
{
    // Made once and never destroyed: its window goes with the application.
    if (!sharedPanel)
        sharedPanel = new ColorPanel;
    return *sharedPanel;
}

bool ColorPanel::exists()
{
    return sharedPanel != nullptr;
}

QColorDialog* ColorPanel::widget()
{
    if (!dialog_) {
        auto* dialog = new QColorDialog;
        dialog->setObjectName(QStringLiteral("ColorPanel"));
        dialog->setWindowTitle(QStringLiteral("Colors"));
        // A floating tool window that never blocks the rest of the program.
        dialog->setWindowFlag(Qt::Tool, true);
        dialog->setModal(false);
        dialog->setOption(QColorDialog::DontUseNativeDialog, true);
        dialog->setOption(QColorDialog::NoButtons, true);
        dialog->setOption(QColorDialog::ShowAlphaChannel, showsAlpha_);
        // dialog_ is set before setColor, which would otherwise return early and leave the new
        // dialog without the panel's colour.
        dialog_ = dialog;
        setColor(color_);
        QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [this] {
            if (!settingColor_)
                userPicked();
        });
    }
    return dialog_;
}

Color ColorPanel::color() const
{
    // Only the answer is made opaque; color_ keeps its alpha, which shows again once showsAlpha_
    // is back on.
    return showsAlpha_ ? color_ : opaque(color_);
}

void ColorPanel::setColor(const Color& color)
{
    color_ = color;
    if (!dialog_)
        return;
    settingColor_ = true;
    dialog_->setCurrentColor(color.toQColor());
    // Read back from the dialog rather than taken from `color`, so that userPicked compares two
    // values in the dialog's own form.
    lastPicked_ = dialog_->currentColor();
    settingColor_ = false;
}

void ColorPanel::setShowsAlpha(bool shows)
{
    showsAlpha_ = shows;
    if (dialog_)
        dialog_->setOption(QColorDialog::ShowAlphaChannel, shows);
}

void ColorPanel::orderFront()
{
    QColorDialog* dialog = widget();
    dialog->show();
    dialog->raise();
}

void ColorPanel::orderOut()
{
    if (dialog_)
        dialog_->hide();
}

bool ColorPanel::isVisible() const
{
    return dialog_ && dialog_->isVisible();
}

void ColorPanel::setActiveWell(ColorWell* well)
{
    // The former well is still called after the switch, so a well must stop being the active one
    // before it is destroyed.
    ColorWell* before = activeWell_;
    activeWell_ = well;
    if (before && before != well)
        before->update();
    if (well)
        well->update();
}

void ColorPanel::userPicked()
{
    // The dialog may tell one pick more than once, as its parts follow it.
    const QColor picked = dialog_->currentColor();
    // Without this return a repeated signal would send the well the same colour again, and could
    // replace an exact CMYK or grey color_ with its RGB rendering.
    if (picked == lastPicked_)
        return;
    lastPicked_ = picked;
    // A pick always becomes calibrated RGB, whatever space the panel's colour had before. It is
    // stored before the well is told, so color() already answers the new one.
    color_ = Color::calibratedRGB(float(picked.redF()), float(picked.greenF()), float(picked.blueF()),
        float(picked.alphaF()));
    if (activeWell_)
        activeWell_->takeColorFromPanel();
}

} // namespace moldra
