// The interface a tool plug-in module offers.
//
// A tool plug-in is a folder "<Name>.bundle" in the application's "Tools"
// folder (ToolManager::toolsFolder) holding the shared module "<Name>.so".
// The module is a Qt plug-in: one QObject that implements ToolPlugin, with
//   Q_PLUGIN_METADATA(IID MOLDRA_TOOL_PLUGIN_IID)
//   Q_INTERFACES(moldra::ToolPlugin)
// The tool manager reads the module's metadata before it loads it and
// refuses, with a message, a module that declares another interface or
// none, so no code of such a module runs.
//
// The principal class is a Graphic subclass defined in the module with
// MOLDRA_DEFINE_CLASS_INFO (not MOLDRA_DEFINE_CLASS): its ClassInfo is not
// registered when the module loads, but by the tool manager once the module
// is accepted, which refuses a class whose name is taken or that is no
// graphic class.
//
// A tool may bring its inspector: a class named after the principal class
// with "Inspector" after it ("VideoInspector"), derived from Inspector, which
// the inspector controller makes by that name. And the principal class's
// archive may hold objects of classes of the module (a movie screen). The
// manager registers these too, under the same checks: a class that is not
// what it must be, or whose name is taken, refuses the whole module.
#pragma once

#include <QImage>
#include <QString>
#include <QtPlugin>

#include <vector>

namespace moldra {

class ClassInfo;

class ToolPlugin {
public:
    virtual ~ToolPlugin() = default;

    // The graphic class the tool creates. Lives as long as the module, which
    // is never unloaded.
    virtual ClassInfo& principalClass() = 0;
    // The class's image, and the name it is known by: the tool-cell rule
    // finds the class again only when the name is the class's own name.
    virtual QImage image() = 0;
    virtual QString imageName() = 0;
    // The inspector class; none for a tool without an inspector of its own.
    virtual ClassInfo* inspectorClass() { return nullptr; }
    // The other classes of the module that the principal class archives.
    virtual std::vector<ClassInfo*> archivedClasses() { return {}; }
};

} // namespace moldra

#define MOLDRA_TOOL_PLUGIN_IID "org.moldra.ToolPlugin/1.1"
Q_DECLARE_INTERFACE(moldra::ToolPlugin, MOLDRA_TOOL_PLUGIN_IID)

