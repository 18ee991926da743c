#include "windows/windows_variant.h"

#include "windows/accessory_view_panel.h"
#include "windows/rounding.h"

#include "plugins/animator/animator.h"

#include <QWidget>

namespace moldra {

namespace {

// Never destroyed: the panel it keeps must not outlive the platform's
// objects in the static destructors at exit.
WindowsVariant* const installed = [] {
    auto* variant = new WindowsVariant;
    setBuildVariant(variant);
    return variant;
}();

} // namespace

WindowsVariant::WindowsVariant() = default;

WindowsVariant::~WindowsVariant() = default;

WindowsVariant& WindowsVariant::shared() { return *installed; }

float WindowsVariant::roundWhole(float x) const { return float(roundHalfUp(x)); }

bool WindowsVariant::pageLayoutFactors(float* oldFactor, float* newFactor) const
{
    if (oldFactor)
        *oldFactor = 1.0f;
    if (newFactor)
        *newFactor = 1.0f;
    return true;
}

void WindowsVariant::showSaveToOptions(QWidget* accessory) const
{
    if (!accessory)
        return;
    // Made once for the accessory; an application made anew has another.
    if (!saveToOptions_ || saveToOptions_->view() != accessory)
        saveToOptions_ = std::make_unique<AccessoryViewPanel>(accessory, QStringLiteral("Save To Options"));
    saveToOptions_->runModal();
}

ObjectPtr WindowsVariant::linkedAnimator() const
{
    ClassInfo& info = Animator::staticClassInfo();
    if (ClassRegistry::find(info.name()) != &info) {
        try {
            ClassRegistry::add(info);
        } catch (const std::logic_error&) {
            return nullptr; // another class took the name: no Animator
        }
    }
    return Animator::sharedInstance();
}

} // namespace moldra
