/*
 * Keeps one angle, value_, in step between a ring with a knob, a number field and the code that
 * listens for changes. The mouse, the step buttons and the field write value_, copy it to the
 * field if there is one, and repaint. Dragging only shows the new angle; the up action goes out on
 * release, on a step or after typing. The field must be handed over before finalInit, which aims
 * its action at the dial and gives it the stored limits.
 */
#include "inspectors/rot_slider_view.h"

#include "graphics/ps_wraps.h"
#include "platform/matrix.h"
#include "platform/named_image.h"
#include "platform/number_field.h"
#include "painter/ps_painter_context.h"
#include "platform/window_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace moldra {

MOLDRA_DEFINE_CLASS(RotSliderView, Responder, 0,
    info.addAction("sendTextAction:", actionOf(&RotSliderView::sendTextAction));
    info.addAction("increment:", actionOf<RotSliderView>(&RotSliderView::increment));
    info.addAction("decrement:", actionOf<RotSliderView>(&RotSliderView::decrement));
    info.addAction("incrementDecrement:", actionOf(&RotSliderView::incrementDecrement));)

namespace {

// The two factors are 180 / pi and pi / 180 for the shortened pi below, so a half turn still comes
// out as 180 degrees. Change the three together.
constexpr double degreesPerRadian = 57.29577951471995;
constexpr double radiansPerDegree = 0.017453292519444445;
constexpr double pi = 3.1415926535;

// The grey level of a colour of the interface.
float greyOf(const QColor& color)
{
    return float(qGray(color.rgb())) / 255.0f;
}

} // namespace

RotSliderView::RotSliderView(QWidget* parent, int side)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // ring_ is made once at the widget's size, so the size must be set before drawRing and stay
    // fixed afterwards.
    resize(side, side);
    setFixedSize(side, side);
    drawRing();
    knob_ = imageNamed(QStringLiteral("RotSliderBall.tiff"));
}

RotSliderView::~RotSliderView() = default;

Window* RotSliderView::window() const
{
    // The qualified call reaches Qt's top-level widget; a plain window() would call this function
    // again.
    return WindowWidget::windowOf(QWidget::window());
}

void RotSliderView::drawRing()
{
    // Drawn once with the procedure set's dial marks, then only composited.
    const float g1 = greyOf(palette().color(QPalette::Button));
    const float g2 = greyOf(palette().color(QPalette::Mid));
    // With the default side of 64, r0 is 32, so the circles below are given 34, 30.75 and 21, and
    // the hole 18.
    const float r0 = float(width()) / 2;
    ring_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    ring_.fill(Qt::transparent);
    QPainter painter(&ring_);
    painter.setRenderHint(QPainter::Antialiasing);
    // The transform maps y to height - y, which puts the origin at the lower left with y up;
    // KNtranslate then moves it to the centre.
    PSPainterContext context(painter, QTransform(1, 0, 0, -1, 0, height()));
    PSContextScope scope(context);
    KNtranslate(r0, r0);
    PSslidercircle(r0 + 2, g1);
    PSslidercircle(r0 - 1.25f, g2);
    PSslidercircle(r0 - 11, g1);
    // The hole in the middle lets the panel show through.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    PSslidercircle(r0 - 14, 1);
    // Without this step back from Clear, the lines below would erase instead of draw.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    PSlowerLine(r0 - 1.25f, 0.14f);
    PSupperLine(r0 - 1.25f, 0.14f);
    PSlowerLine(r0 - 10.5f, 0.86f);
    PSupperLine(r0 - 10.5f, 0.86f);
}

// Changes the field's format alone. Whether a drag rounds is decided by decimal_, which the
// callers set themselves.
void RotSliderView::showInteger()
{
    if (textPal_)
        textPal_->setFloatingPointFormat(false, 4, 0);
}

void RotSliderView::showDecimals()
{
    if (textPal_)
        textPal_->setFloatingPointFormat(true, 3, 2);
}

void RotSliderView::finalInit()
{
    if (!textPal_)
        return;
    showInteger();
    // Only the field is set to 0 here; value_ keeps what it had, so a caller that wants another
    // start value sets it after finalInit.
    textPal_->setDoubleValue(0);
    textPal_->setTargetAndAction(this, "sendTextAction:");
    setMaxAllowHigherMinAllowLower(defaultMax_, allowHigher_, defaultMin_, allowLower_);
}

void RotSliderView::displayAll()
{
    update();
    if (textPal_)
        textPal_->update();
}

void RotSliderView::setFloatValue(float value)
{
    // NaN or infinity leaves the last angle in place. No action is sent, so loading a value does
    // not start a change.
    if (!std::isfinite(value))
        return;
    value_ = value;
    if (textPal_)
        textPal_->setFloatValue(value);
    displayAll();
}

void RotSliderView::setAltStepWholeDefault(float, bool whole, float defaultValue)
{
    altStep_ = 1.0f;
    whole_ = whole;
    decimal_ = false;
    defaultValue_ = defaultValue;
}

void RotSliderView::setMaxAllowHigherMinAllowLower(float max, bool allowHigher, float min, bool allowLower)
{
    defaultMax_ = max;
    allowHigher_ = allowHigher;
    defaultMin_ = min;
    allowLower_ = allowLower;
    // The dial itself goes all the way round; the limits bound what may be
    // typed into its partner.
    if (textPal_ && max > min) {
        // An infinite limit lifts the bound on that side. The max > min test keeps the initial 0
        // and 0 from pinning the field to 0.
        constexpr double unbounded = std::numeric_limits<double>::infinity();
        textPal_->setMaximum(allowHigher ? unbounded : double(max));
        textPal_->setMinimum(allowLower ? -unbounded : double(min));
    }
}

void RotSliderView::sendTextAction(Object* sender)
{
    sendSetLastThing();
    // The up action goes out even when the field is empty or the sender is no field; the angle is
    // then unchanged.
    if (auto* field = dynamic_cast<NumberField*>(sender); field && field->hasValue())
        setFloatValue(field->floatValue());
    sendAction();
}

void RotSliderView::increment(Object*)
{
    // Counting up runs 178, 179, -180, -179, and decrement runs -178, -179, 180, 179; both ends
    // are the same place on the ring.
    value_ = value_ < 179 ? value_ + 1 : -180;
    if (textPal_)
        textPal_->setFloatValue(value_);
    displayAll();
    sendAction();
}

void RotSliderView::decrement(Object*)
{
    value_ = value_ > -179 ? value_ - 1 : 180;
    if (textPal_)
        textPal_->setFloatValue(value_);
    displayAll();
    sendAction();
}

void RotSliderView::incrementDecrement(Object* sender)
{
    sendSetLastThing();
    auto* matrix = dynamic_cast<Matrix*>(sender);
    if (matrix && matrix->selectedTag() != 0)
        increment(sender);
    else
        decrement(sender);
}

// atan covers only -90 to 90, so points left of the centre are moved by half a turn: (-1, 1) gives
// -45 + 180 = 135, and (-1, -1) gives 45 - 180 = -135. The dx == 0 branch avoids a division by
// zero and gives -90 for the centre itself.
float RotSliderView::angleOf(float dx, float dy)
{
    double radians = 0;
    if (dx == 0) {
        radians = dy > 0 ? double(float(pi / 2)) : double(float(-pi / 2));
    } else {
        radians = std::atan(double(dy) / double(dx));
        if (dx < 0)
            radians = dy < 0 ? radians - pi : radians + pi;
    }
    return float(radians * degreesPerRadian);
}

QPointF RotSliderView::fromCentre(QPointF point, bool wholeCentre) const
{
    // The two centres differ only for an odd side: 65 gives 32 or 32.5.
    const double cx = wholeCentre ? std::floor(width() / 2.0) : width() / 2.0;
    const double cy = wholeCentre ? std::floor(height() / 2.0) : height() / 2.0;
    // Widget rows run down; the dial's angles count with y up.
    return { point.x() - cx, (height() - point.y()) - cy };
}

void RotSliderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, ring_);
    if (knob_.isNull())
        return;
    const double a = double(value_) * radiansPerDegree;
    // For a side of 64 the radius is 26, so at 0 degrees x is 26 - 6 + 32 = 52 and y is 26.
    const double r = width() / 2.0 - 6;
    const double x = std::floor(std::cos(a) * r - 6 + width() / 2.0);
    const double y = std::floor(std::sin(a) * r - 6 + height() / 2.0);
    // (x, y) is the knob's lower-left corner with y up.
    painter.drawImage(QPointF(x, height() - y - knob_.height()), knob_);
}

void RotSliderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    sendSetLastThing();
    tracking_ = true;
    // NaN equals nothing, so the first move after a press is always handled.
    lastDelta_ = QPointF(std::numeric_limits<double>::quiet_NaN(), 0);
}

void RotSliderView::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_)
        return;
    const QPointF delta = fromCentre(event->position(), true);
    // Each handled move with Alternate adds a step, so a repeat of the same position must not
    // count.
    if (delta == lastDelta_)
        return;
    lastDelta_ = delta;
    const ModifierFlags modifiers = modifierFlagsFromQt(event->modifiers());
    const float g = angleOf(float(delta.x()), float(delta.y()));
    if (modifiers & AlternateKeyFlag) {
        float step = altStep_;
        if (modifiers & ShiftKeyFlag) {
            showDecimals();
            decimal_ = true;
            step = (modifiers & CommandKeyFlag) ? altStep_ / 4 : altStep_ / 2;
        }
        value_ = g > value_ ? value_ + step : value_ - step;
    } else {
        value_ = g;
    }
    // floor goes down, not toward zero: 12.7 shows as 12 and -12.3 as -13. Once Shift has set
    // decimal_, later drags keep their fractions until a release with Command or a new
    // setAltStepWholeDefault.
    if (!decimal_)
        value_ = std::floor(value_);
    if (textPal_)
        textPal_->setFloatValue(value_);
    update();
}

void RotSliderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tracking_)
        return;
    tracking_ = false;
    const QPointF delta = fromCentre(event->position(), false);
    const ModifierFlags modifiers = modifierFlagsFromQt(event->modifiers());
    // Command is tested first and so wins over Alternate. It also ends the decimal display. The
    // other branches do not round, so the listener may receive a fraction.
    if (modifiers & CommandKeyFlag) {
        value_ = 0;
        showInteger();
        decimal_ = false;
    } else {
        const float g = angleOf(float(delta.x()), float(delta.y()));
        if (modifiers & AlternateKeyFlag)
            value_ = g > value_ ? value_ + 1 : value_ - 1;
        else
            value_ = g;
    }
    if (textPal_)
        textPal_->setFloatValue(value_);
    displayAll();
    sendAction();
}

} // namespace moldra
