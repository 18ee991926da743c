// The Windows build's answers to the program's variant questions
// (framework/build_variant.h). Linking this library into a program installs
// them before main runs.
#pragma once

#include "framework/build_variant.h"

#include <memory>

namespace moldra {

class AccessoryViewPanel;

class WindowsVariant : public BuildVariant {
public:
    WindowsVariant();
    ~WindowsVariant() override;

    bool isWindows() const override { return true; }
    // Halves up, through roundHalfUp.
    float roundWhole(float x) const override;
    // 1.0 for both: the margins are shown and stored in points.
    bool pageLayoutFactors(float* oldFactor, float* newFactor) const override;
    // "Save To Options": the accessory in an AccessoryViewPanel, made once
    // for it, run modally; its answer is not used.
    void showSaveToOptions(QWidget* accessory) const override;
    // The Animator's one instance, its class registered on first use.
    ObjectPtr linkedAnimator() const override;

    // The options panel of the last Save To (none before the first).
    AccessoryViewPanel* saveToOptionsPanel() const { return saveToOptions_.get(); }

    // The installed variant.
    static WindowsVariant& shared();

private:
    mutable std::unique_ptr<AccessoryViewPanel> saveToOptions_;
};

} // namespace moldra
