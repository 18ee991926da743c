/*
 * Turns a bundle path into a plug-in object through checks that each return early: folder,
 * location, module file, location again, declared interface, and then loading. One result record
 * is filled on the way, so modulePath names the last path looked at whatever the outcome.
 */
#include "platform/plugin_bundle.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace moldra {

PluginBundleLoad loadPluginBundle(const QString& bundlePath, const QString& folderPath, const QString& folderName,
    const char* iid)
{
    PluginBundleLoad load;
    auto refuse = [&load](const QString& reason) {
        load.status = PluginBundleLoad::Status::Refused;
        load.reason = reason;
        return load;
    };
    const QFileInfo bundle(bundlePath);
    load.modulePath = bundlePath;
    if (!bundle.isDir())
        return load;
    const QString canonical = bundle.canonicalFilePath();
    // The added slash keeps a sibling out: "/x/Tools2/A.bundle" starts with "/x/Tools" but not
    // with "/x/Tools/".
    if (!canonical.startsWith(folderPath + u'/'))
        return refuse(QStringLiteral("it leads out of ") + folderName);
    const QFileInfo module(canonical + u'/' + bundle.completeBaseName() + QStringLiteral(".so"));
    load.modulePath = module.filePath();
    if (!module.isFile())
        return load; // a bundle without code offers nothing
    // The module can itself be a link inside a proper bundle, so its resolved path is tested as
    // well.
    const QString modulePath = module.canonicalFilePath();
    if (!modulePath.startsWith(folderPath + u'/'))
        return refuse(QStringLiteral("it leads out of ") + folderName);
    load.modulePath = modulePath;

    QPluginLoader loader(modulePath);
    // The metadata is read from the file without loading it, so a module
    // of another interface runs no code at all.
    const QString declared = loader.metaData().value(QStringLiteral("IID")).toString();
    if (declared != QLatin1String(iid))
        return refuse(QStringLiteral("it does not offer the interface %1 %2")
                          .arg(QLatin1String(iid), declared.isEmpty() ? QStringLiteral("(no plug-in)") : declared));
    QObject* instance = loader.instance();
    if (!instance) {
        const QString why = loader.errorString();
        loader.unload();
        return refuse(why);
    }
    // The loader's destructor does not unload the module, so the instance outlives this function.
    load.status = PluginBundleLoad::Status::Loaded;
    load.instance = instance;
    return load;
}

} // namespace moldra
