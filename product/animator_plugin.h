// The interface of the Animator module.
//
// The Animator is a folder "Animator.bundle" beside the program (the folder
// of the executable) holding the Qt plug-in module "Animator.so": one QObject
// that implements AnimatorPlugin, with
//   Q_PLUGIN_METADATA(IID MOLDRA_ANIMATOR_PLUGIN_IID)
//   Q_INTERFACES(moldra::AnimatorPlugin)
// The application checks the module as it checks tool plug-ins
// (platform/plugin_bundle.h): a module of another interface, or one that
// leads out of its folder, is refused and runs no code. Its principal class,
// "Animator", is defined with MOLDRA_DEFINE_CLASS_INFO and registered by the
// application once the module is accepted.
#pragma once

#include "platform/object.h"

#include <QtPlugin>

namespace moldra {

class AnimatorPlugin {
public:
    virtual ~AnimatorPlugin() = default;

    // The class "Animator"; lives as long as the module, which stays loaded.
    virtual ClassInfo& principalClass() = 0;
    // The one Animator, made on first use.
    virtual ObjectPtr sharedInstance() = 0;
};

} // namespace moldra

#define MOLDRA_ANIMATOR_PLUGIN_IID "org.moldra.AnimatorPlugin/1.0"
Q_DECLARE_INTERFACE(moldra::AnimatorPlugin, MOLDRA_ANIMATOR_PLUGIN_IID)
