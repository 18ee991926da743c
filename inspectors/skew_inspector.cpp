/*
 * Keeps the skew pair in step between two number fields, the skew view and the selected graphics.
 * The fields hold the inspector's values: updateView and loadValuesIntoTYG read them from there.
 * An edit in the view arrives through setShear and setShearAndDisplay, which update the fields; an
 * edit in a field goes through setShearAndView, which updates the view. A y of 0 is replaced by
 * nonZeroY before it reaches a graphic.
 */
#include "inspectors/skew_inspector.h"

#include "graphics/graphic.h"
#include "inspectors/effect_controls.h"
#include "platform/button.h"
#include "inspectors/skew_view.h"

#include <QGridLayout>
#include <QLabel>

namespace moldra {

MOLDRA_DEFINE_CLASS(SkewInspector, EffectInspector, 0,
    info.addAction("setXShear:", actionOf(&SkewInspector::setXShear));
    info.addAction("setYShear:", actionOf(&SkewInspector::setYShear));
    info.addAction("reset:", actionOf(&SkewInspector::reset));
    info.addAction("resetDefaults", [](Object& self, Object*) { static_cast<SkewInspector&>(self).resetDefaults(); });
    info.addAction("mirrorPlain:", actionOf(&SkewInspector::mirrorPlain));
    info.addAction("setXReflect:", actionOf(&SkewInspector::setXReflect));
    info.addAction("setYReflect:", actionOf(&SkewInspector::setYReflect));)

SkewInspector::SkewInspector() = default;

SkewInspector::~SkewInspector() = default;

QWidget* SkewInspector::makeInterface()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("SkewInspector"));
    auto* grid = new QGridLayout(content);
    skewView_ = new SkewView(content);
    skewView_->setObjectName(QStringLiteral("SkewView"));
    // Through this the view reports its drags and releases back here.
    skewView_->setController(this);
    grid->addWidget(skewView_, 0, 0, 1, 4);
    xOffsetText_ = makeNumberField(content, "XOffsetText", this, "setXShear:");
    yOffsetText_ = makeNumberField(content, "YOffsetText", this, "setYShear:");
    grid->addWidget(new QLabel(QStringLiteral("x"), content), 1, 0);
    grid->addWidget(xOffsetText_, 1, 1);
    grid->addWidget(makePushButton(content, "XReflectButton", "Mirror x", this, "setXReflect:"), 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("y"), content), 2, 0);
    grid->addWidget(yOffsetText_, 2, 1);
    grid->addWidget(makePushButton(content, "YReflectButton", "Mirror y", this, "setYReflect:"), 2, 2, 1, 2);
    grid->addWidget(makePushButton(content, "ResetButton", "Reset", this, "reset:"), 3, 0, 1, 2);
    grid->addWidget(makePushButton(content, "MirrorPlainButton", "Mirror", this, "mirrorPlain:"), 3, 2, 1, 2);
    return content;
}

// The fields and the view are used without a null test, so makeInterface must have run before. The
// start is the unskewed pair (0, 1), and no graphic is changed.
void SkewInspector::finalInit()
{
    for (NumberField* field : { xOffsetText_.data(), yOffsetText_.data() })
        field->setFloatingPointFormat(false, 3, 1);
    xOffsetText_->setFloatValue(0);
    yOffsetText_->setFloatValue(1);
    updateView();
}

void SkewInspector::displayChangesAfterBlit()
{
    xOffsetText_->update();
    yOffsetText_->update();
    skewView_->update();
}

// Only shows the graphic's pair; nothing is applied, so selecting a graphic makes no undo step.
void SkewInspector::takeValuesFromTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    xOffsetText_->setFloatValue(graphic->xShear());
    yOffsetText_->setFloatValue(graphic->yShear());
    updateView();
}

void SkewInspector::loadValuesIntoTYG(Graphic* graphic)
{
    if (!graphic || !isLoaded())
        return;
    const Point shear(xOffsetText_->floatValue(), nonZeroY(yOffsetText_->floatValue()));
    graphic->changeXShearAndY(&shear);
}

void SkewInspector::updateView()
{
    skewView_->setShear(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void SkewInspector::setShear(float x, float y)
{
    xOffsetText_->setFloatValue(x);
    yOffsetText_->setFloatValue(y);
}

// The view is not updated here, because on a release it already has the pair. Callers that start
// elsewhere, such as resetDefaults and mirrorPlain, have to set it themselves first.
void SkewInspector::setShearAndDisplay(float x, float y)
{
    const Point shear(x, nonZeroY(y));
    changeSelectionAnd("xAndYShearPtr", "changeXShearAndY:", 7, "Skew", shear, [&] { setShear(shear.x, shear.y); });
}

// The pair came from the fields, so x is right as typed, and only y may differ from what was
// applied.
void SkewInspector::setShearAndView(float x, float y)
{
    const Point shear(x, nonZeroY(y));
    changeSelectionAnd("xAndYShearPtr", "changeXShearAndY:", 7, "Skew", shear, [&] {
        // A 0 typed for y shows what was applied.
        yOffsetText_->setFloatValue(shear.y);
        skewView_->setShear(shear.x, shear.y);
    });
}

void SkewInspector::setXShear(Object*)
{
    setShearAndView(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void SkewInspector::setYShear(Object*)
{
    setShearAndView(xOffsetText_->floatValue(), yOffsetText_->floatValue());
}

void SkewInspector::reset(Object*)
{
    resetDefaults();
}

// Can also be called by its name, so it first checks that there is a view to set.
void SkewInspector::resetDefaults()
{
    if (!isLoaded())
        return;
    skewView_->setShear(0, 1);
    setShearAndDisplay(0, 1);
}

// Sets a fixed pair instead of negating the present one: (0.5, 2) becomes (0, -1), and a second
// click changes nothing more.
void SkewInspector::mirrorPlain(Object*)
{
    skewView_->setShear(0, -1);
    setShearAndDisplay(0, -1);
}

void SkewInspector::setXReflect(Object*)
{
    // Subtracting from 0 keeps a 0 positive, where a plain minus sign would give -0. The value
    // comes from the field, so the whole selection gets the same x, while y is left alone.
    const float mirrored = 0.0f - xOffsetText_->floatValue();
    changeSelectionAnd("xShear", "changeXShear:", 2, "Skew X", mirrored, [&] {
        xOffsetText_->setFloatValue(mirrored);
        updateView();
    });
}

// Negates y and leaves x alone: 2 becomes -2, and a second click brings 2 back. An empty result of
// 0 is not passed on, but becomes 0.01.
void SkewInspector::setYReflect(Object*)
{
    const float mirrored = nonZeroY(0.0f - yOffsetText_->floatValue());
    changeSelectionAnd("yShear", "changeYShear:", 2, "Skew Y", mirrored, [&] {
        yOffsetText_->setFloatValue(mirrored);
        updateView();
    });
}

} // namespace moldra
