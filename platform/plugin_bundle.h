// Loading a plug-in bundle only after checking it.
//
// A bundle is a folder "<Name>.bundle" holding the Qt plug-in module
// "<Name>.so". Before any of its code runs, the bundle and its module must
// resolve inside the folder they are expected in (a link leading out is
// refused) and the module's metadata, read from the file without loading it,
// must name the expected interface. Only then is the module loaded and its
// plug-in object made. Modules are never unloaded once their code ran.
#pragma once

#include <QString>

class QObject;

namespace moldra {

struct PluginBundleLoad {
    enum class Status {
        Loaded,  // instance is the plug-in object
        NoCode,  // no folder or no module in it: nothing to refuse
        Refused, // reason says why; no code of the module ran
    };
    Status status = Status::NoCode;
    QObject* instance = nullptr;
    QString modulePath;
    QString reason;
};

// `folderPath` is the canonical path of the folder the bundle must lie in
// (called `folderName` in the reasons, "the Tools folder"); `iid` the
// interface the module must declare.
PluginBundleLoad loadPluginBundle(const QString& bundlePath, const QString& folderPath, const QString& folderName,
    const char* iid);

} // namespace moldra
