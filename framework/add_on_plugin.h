// The interface an add-on module offers to the run-time menus
// (framework/kn_dynamic_menu_builder.h).
//
// An add-on is a folder "<Name>.bundle" in the application's own "AddOns"
// folder, beside its "Tools" folder, holding the Qt plug-in module
// "<Name>.so": one QObject that implements AddOnPlugin, with
//   Q_PLUGIN_METADATA(IID MOLDRA_ADD_ON_PLUGIN_IID)
//   Q_INTERFACES(moldra::AddOnPlugin)
// It is checked as tool plug-ins are (platform/plugin_bundle.h): a module of
// another interface, or one that leads out of the folder, runs no code.
//
// The principal class is defined in the module with MOLDRA_DEFINE_CLASS_INFO
// and never registered: the program only makes its one instance, which
// receives the actions of the add-on's menu items.
#pragma once

#include <QtPlugin>

namespace moldra {

class ClassInfo;

class AddOnPlugin {
public:
    virtual ~AddOnPlugin() = default;

    // The class whose instance receives the menu items' actions. Lives as
    // long as the module, which is never unloaded.
    virtual ClassInfo& principalClass() = 0;
};

} // namespace moldra

#define MOLDRA_ADD_ON_PLUGIN_IID "org.moldra.AddOnPlugin/1.0"
Q_DECLARE_INTERFACE(moldra::AddOnPlugin, MOLDRA_ADD_ON_PLUGIN_IID)
