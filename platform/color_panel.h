// The one colour panel of the application, and the colour wells that use it.
//
// The panel is a floating, non-modal window in which the user picks a
// colour. It works with one colour well at a time, the active well: a click
// on a well makes it the active one (the well before stops being active),
// gives the panel the well's colour and brings the panel to the front. From
// then on every colour the user picks in the panel goes into the active well,
// which sends its action. A well that is deactivated (deactivateAllWells, a
// second click on it, its inspector leaving the screen) no longer hears the
// panel.
//
// The panel's opacity control shows only while showsAlpha is on; while it is
// off, the colours the panel hands out are opaque.
//
// The panel is made on first use (shared) and lives as long as the
// application; exists() asks without making it.
#pragma once

#include "platform/color.h"

#include <QColor>
#include <QPointer>

class QColorDialog;

namespace moldra {

class ColorWell;

class ColorPanel {
public:
    static ColorPanel& shared();
    static bool exists();

    // The colour the panel shows. Setting it sends nothing to the active well.
    Color color() const;
    void setColor(const Color& color);

    bool showsAlpha() const { return showsAlpha_; }
    void setShowsAlpha(bool shows);

    void orderFront();
    void orderOut();
    bool isVisible() const;

    // The well that takes the panel's colours; none.
    ColorWell* activeWell() const { return activeWell_; }

    // The panel's window, for placing it (and for tests that pick colours in it).
    QColorDialog* widget();

private:
    friend class ColorWell;
    ColorPanel() = default;
    // Only wells make themselves active or inactive.
    void setActiveWell(ColorWell* well);
    void userPicked();

    QPointer<QColorDialog> dialog_;
    Color color_;
    QColor lastPicked_;
    ColorWell* activeWell_ = nullptr;
    bool showsAlpha_ = true;
    // True while the program sets the panel's colour, whose change signal
    // is then no pick of the user's.
    bool settingColor_ = false;
};

} // namespace moldra
