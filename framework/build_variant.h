// The few places where the Windows build of the program behaves otherwise
// than this one. A program gets this build's answers unless the Windows
// variant library (windows/) is linked into it: that library installs its own
// answers before main runs. Only the files that branch include this header,
// so that switching the variant rebuilds nothing of the program itself.
#pragma once

#include "platform/object.h"

class QWidget;

namespace moldra {

class BuildVariant {
public:
    virtual ~BuildVariant() = default;

    // Whether this is the Windows build. Most differences are a plain
    // choice on this; the ones with code of their own are the hooks below.
    virtual bool isWindows() const { return false; }

    // Rounding to a whole number in the rulers (first tick index and the
    // labels) and in the page canvas's zoom setter: to the nearest, halves
    // to even.
    virtual float roundWhole(float x) const;

    // The page layout panel's factors for the margin fields, units per point
    // of the units before and after a change. False leaves them to the panel.
    virtual bool pageLayoutFactors(float* oldFactor, float* newFactor) const;

    // Shows the Save To panel's accessory in a panel of its own when the
    // save panel cannot hold it. Nothing here: the save panel holds it.
    virtual void showSaveToOptions(QWidget* accessory) const;

    // The Animator when it is part of the program; none when it is a
    // module loaded at first use.
    virtual ObjectPtr linkedAnimator() const { return nullptr; }
};

// The program's variant.
const BuildVariant& buildVariant();

// Installs a variant (kept, never deleted); none goes back to this build's.
void setBuildVariant(const BuildVariant* variant);

} // namespace moldra
