/*
 * Keeps colours as clamped components in one of three spaces, and converts, compares and hands
 * them to Qt. The three factories go through the private constructor, which does the clamping, so
 * the conversions can count on inputs from 0 to 1. usingColorSpace holds the conversion rules; the
 * component getters and toQColor read its result. A process-wide flag changes what alpha() answers
 * but leaves alpha_ alone.
 */
#include "platform/color.h"

#include <algorithm>
#include <atomic>

namespace moldra {

namespace {

std::atomic<bool> alphaIgnored { false };

float unit(float v)
{
    // Written so that NaN, which fails every comparison, lands on 0.
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

float luminance(float r, float g, float b)
{
    // The weighted sum can be off by a rounding step even for equal channels, so a grey is
    // answered as it came.
    if (r == g && g == b)
        return r;
    return unit(float(0.299 * r + 0.587 * g + 0.114 * b));
}

} // namespace

Color::Color(ColorSpace space, std::array<float, 4> components, float alpha)
    : space_(space)
    , alpha_(unit(alpha))
{
    for (size_t i = 0; i < components.size(); ++i)
        components_[i] = unit(components[i]);
}

Color Color::calibratedWhite(float white, float alpha)
{
    return Color(ColorSpace::CalibratedWhite, { white, 0, 0, 0 }, alpha);
}

Color Color::calibratedRGB(float red, float green, float blue, float alpha)
{
    return Color(ColorSpace::CalibratedRGB, { red, green, blue, 0 }, alpha);
}

Color Color::deviceCMYK(float cyan, float magenta, float yellow, float black, float alpha)
{
    return Color(ColorSpace::DeviceCMYK, { cyan, magenta, yellow, black }, alpha);
}

void Color::setIgnoresAlpha(bool ignores)
{
    // Relaxed order is enough because the flag announces no other data: a thread may read the old
    // value for a moment, but nothing else depends on it.
    alphaIgnored.store(ignores, std::memory_order_relaxed);
}

bool Color::ignoresAlpha()
{
    return alphaIgnored.load(std::memory_order_relaxed);
}

int Color::numberOfComponents() const
{
    switch (space_) {
    case ColorSpace::CalibratedWhite:
        return 1;
    case ColorSpace::CalibratedRGB:
        return 3;
    case ColorSpace::DeviceCMYK:
        return 4;
    }
    return 1;
}

float Color::alpha() const
{
    return ignoresAlpha() ? 1.0f : alpha_;
}

// Each conversion passes on alpha_ rather than alpha(), so converting while alpha is ignored does
// not turn a transparent colour opaque for good.
Color Color::usingColorSpace(ColorSpace target) const
{
    if (target == space_)
        return *this;
    const auto& c = components_;
    // Everything goes through RGB except the two direct grey rules, which keep
    // a grey exact.
    if (space_ == ColorSpace::CalibratedWhite && target == ColorSpace::DeviceCMYK)
        return deviceCMYK(0, 0, 0, 1 - c[0], alpha_);
    float r, g, b;
    if (space_ == ColorSpace::CalibratedWhite) {
        r = g = b = c[0];
    } else if (space_ == ColorSpace::CalibratedRGB) {
        r = c[0], g = c[1], b = c[2];
    } else {
        // Ink and black add up but stop at full cover: c = 0.7 with k = 0.6 gives min(1, 1.3) = 1,
        // so r is 0 and not -0.3.
        r = 1 - std::min(1.0f, c[0] + c[3]);
        g = 1 - std::min(1.0f, c[1] + c[3]);
        b = 1 - std::min(1.0f, c[2] + c[3]);
    }
    switch (target) {
    case ColorSpace::CalibratedWhite:
        return calibratedWhite(luminance(r, g, b), alpha_);
    case ColorSpace::CalibratedRGB:
        return calibratedRGB(r, g, b, alpha_);
    case ColorSpace::DeviceCMYK: {
        // The brightest channel sets the black and needs no ink of its own: RGB (0.5, 0.25, 0.25)
        // gives k = 0.5, c = 0, m = 0.25, y = 0.25. For pure black k is 1 and the inks are 0.
        const float k = 1 - std::max({ r, g, b });
        return deviceCMYK(1 - r - k, 1 - g - k, 1 - b - k, k, alpha_);
    }
    }
    return *this;
}

float Color::whiteComponent() const { return usingColorSpace(ColorSpace::CalibratedWhite).components_[0]; }
float Color::redComponent() const { return usingColorSpace(ColorSpace::CalibratedRGB).components_[0]; }
float Color::greenComponent() const { return usingColorSpace(ColorSpace::CalibratedRGB).components_[1]; }
float Color::blueComponent() const { return usingColorSpace(ColorSpace::CalibratedRGB).components_[2]; }
float Color::cyanComponent() const { return usingColorSpace(ColorSpace::DeviceCMYK).components_[0]; }
float Color::magentaComponent() const { return usingColorSpace(ColorSpace::DeviceCMYK).components_[1]; }
float Color::yellowComponent() const { return usingColorSpace(ColorSpace::DeviceCMYK).components_[2]; }
float Color::blackComponent() const { return usingColorSpace(ColorSpace::DeviceCMYK).components_[3]; }

// The space counts too: white 0.5 and RGB (0.5, 0.5, 0.5) are not equal. While alpha is ignored,
// colours that differ only in stored alpha are equal.
bool Color::isEqual(const Color& other) const
{
    // Unused components are always 0, so comparing all four is exact.
    return space_ == other.space_ && components_ == other.components_ && alpha() == other.alpha();
}

QColor Color::toQColor() const
{
    const Color rgb = usingColorSpace(ColorSpace::CalibratedRGB);
    return QColor::fromRgbF(rgb.components_[0], rgb.components_[1], rgb.components_[2], alpha());
}

} // namespace moldra
