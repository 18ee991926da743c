// Colour values: a colour space, its components and an alpha.
//
// Colours are immutable values; converting answers a new colour. Every space
// converts to every other, so a conversion always has an answer. The rules are
// the plain ones PostScript itself uses, so a colour converted here prints as
// the printer would convert it:
//   white -> RGB:  r = g = b = w                white -> CMYK: (0, 0, 0, 1 - w)
//   RGB -> white:  0.299 r + 0.587 g + 0.114 b  (luminance; an exact grey stays exact)
//   RGB -> CMYK:   k = 1 - max(r, g, b), c = 1 - r - k, m = 1 - g - k, y = 1 - b - k
//   CMYK -> RGB:   r = 1 - min(1, c + k), likewise g and b; CMYK -> white goes through RGB.
#pragma once

#include <QColor>

#include <array>
#include <span>

namespace moldra {

enum class ColorSpace { CalibratedWhite, CalibratedRGB, DeviceCMYK };

class Color {
public:
    // Opaque black in calibrated white.
    Color() = default;

    // Components and alpha are held between 0 and 1 (a NaN becomes 0).
    static Color calibratedWhite(float white, float alpha = 1);
    static Color calibratedRGB(float red, float green, float blue, float alpha = 1);
    static Color deviceCMYK(float cyan, float magenta, float yellow, float black, float alpha = 1);

    // The standard colours: greys in calibrated white, the others in calibrated RGB.
    static Color black() { return calibratedWhite(0); }
    static Color darkGray() { return calibratedWhite(1.0f / 3); }
    static Color gray() { return calibratedWhite(0.5f); }
    static Color lightGray() { return calibratedWhite(2.0f / 3); }
    static Color white() { return calibratedWhite(1); }
    static Color clear() { return calibratedWhite(0, 0); }
    static Color red() { return calibratedRGB(1, 0, 0); }
    static Color blue() { return calibratedRGB(0, 0, 1); }
    static Color cyan() { return calibratedRGB(0, 1, 1); }
    static Color magenta() { return calibratedRGB(1, 0, 1); }
    static Color yellow() { return calibratedRGB(1, 1, 0); }
    static Color orange() { return calibratedRGB(1, 0.5f, 0); }
    static Color purple() { return calibratedRGB(0.5f, 0, 0.5f); }

    // While set, every colour's alpha reads as 1 (the user turned transparent
    // colours off). Process-wide, as the preference it mirrors.
    static void setIgnoresAlpha(bool ignores);
    static bool ignoresAlpha();

    ColorSpace colorSpace() const { return space_; }
    // The colour components without alpha: 1 for white, 3 for RGB, 4 for CMYK.
    int numberOfComponents() const;
    std::span<const float> components() const { return {components_.data(), size_t(numberOfComponents())}; }
    // 1 while alpha is ignored, else the alpha the colour was made with.
    float alpha() const;
    // The alpha the colour was made with, whatever the switch says; what an
    // archive keeps, so that saving while alpha is ignored loses nothing.
    float storedAlpha() const { return alpha_; }

    // One component in its space. Asked of a colour in another space, the
    // component of the converted colour is answered.
    float whiteComponent() const;
    float redComponent() const;
    float greenComponent() const;
    float blueComponent() const;
    float cyanComponent() const;
    float magentaComponent() const;
    float yellowComponent() const;
    float blackComponent() const;

    // The same colour in another space, alpha kept; itself when already there.
    Color usingColorSpace(ColorSpace space) const;

    // Same space, same components and the same alpha as read now.
    bool isEqual(const Color& other) const;
    bool operator==(const Color& other) const { return isEqual(other); }

    // For Qt painting. CMYK colours are handed over as RGB converted by the rule
    // above, so that a swatch looks like the page.
    QColor toQColor() const;

private:
    Color(ColorSpace space, std::array<float, 4> components, float alpha);

    ColorSpace space_ = ColorSpace::CalibratedWhite;
    std::array<float, 4> components_ {};
    float alpha_ = 1;
};

} // namespace moldra
