#include "inspectors/tool_manager.h"

#include "inspectors/tool_plugin.h"
#include "platform/logging.h"
#include "platform/matrix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QScrollArea>
#include <QScrollBar>

#include <stdexcept>

namespace moldra {

MOLDRA_DEFINE_CLASS(ToolManager, Object, 0)

namespace {

// Never destroyed: the plug-ins' classes stay registered for the life of
// the process, and so does their manager.
ToolManager* sharedManager = nullptr;

} // namespace

ToolManager* ToolManager::sharedInstance()
{
    if (!sharedManager)
        sharedManager = new ToolManager(toolsFolder());
    return sharedManager;
}

void ToolManager::setToolsFolder(const QString& folder)
{
    sharedManager = new ToolManager(folder.isEmpty() ? toolsFolder() : folder);
}

QString ToolManager::toolsFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Tools"));
}

ToolManager::ToolManager(const QString& folder)
    : folder_(folder)
{
    classList_.reserve(4);
    loadClasses();
}

void ToolManager::loadClasses()
{
    QDir dir(folder_);
    if (folder_.isEmpty() || !dir.exists())
        return;
    const QString folderPath = QFileInfo(folder_).canonicalFilePath();
    // The file system's order: the order in which plug-ins were found is the
    // order of their buttons.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString& entry : entries)
        if (QFileInfo(entry).suffix() == u"bundle")
            loadBundle(dir.filePath(entry), folderPath);
}

void ToolManager::loadBundle(const QString& bundlePath, const QString& folderPath)
{
    const QFileInfo bundle(bundlePath);
    if (!bundle.isDir())
        return;
    const QString canonical = bundle.canonicalFilePath();
    if (!canonical.startsWith(folderPath + u'/')) {
        qCWarning(lcTools) << "Refused tool plug-in" << bundlePath << "- it leads out of the Tools folder";
        return;
    }
    const QFileInfo module(canonical + u'/' + bundle.completeBaseName() + QStringLiteral(".so"));
    if (!module.isFile())
        return; // a bundle without code offers no class
    const QString modulePath = module.canonicalFilePath();
    if (!modulePath.startsWith(folderPath + u'/')) {
        qCWarning(lcTools) << "Refused tool plug-in" << module.filePath() << "- it leads out of the Tools folder";
        return;
    }

    QPluginLoader loader(modulePath);
    // The metadata is read from the file without loading it, so a module
    // that is no tool plug-in runs no code at all.
    const QJsonObject metaData = loader.metaData();
    const QString iid = metaData.value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(MOLDRA_TOOL_PLUGIN_IID)) {
        qCWarning(lcTools).noquote() << "Refused tool plug-in" << modulePath << "- it does not offer the interface"
                                     << MOLDRA_TOOL_PLUGIN_IID << (iid.isEmpty() ? QStringLiteral("(no plug-in)") : iid);
        return;
    }
    QObject* instance = loader.instance();
    auto* plugin = qobject_cast<ToolPlugin*>(instance);
    if (!plugin) {
        qCWarning(lcTools).noquote() << "Refused tool plug-in" << modulePath << "-"
                                     << (instance ? QStringLiteral("it does not offer the interface") : loader.errorString());
        loader.unload();
        return;
    }
    ClassInfo& info = plugin->principalClass();
    if (!info.isSubclassOf("Graphic") || !info.canCreate()) {
        qCWarning(lcTools).noquote() << "Refused tool plug-in" << modulePath << "- its class"
                                     << QString::fromStdString(info.name()) << "is no graphic class";
        return;
    }
    if (ClassRegistry::find(info.name()) != &info) {
        try {
            ClassRegistry::add(info);
        } catch (const std::logic_error&) {
            qCWarning(lcTools).noquote() << "Refused tool plug-in" << modulePath << "- a class named"
                                         << QString::fromStdString(info.name()) << "exists already";
            return;
        }
    }
    classList_.push_back({ &info, plugin->image(), plugin->imageName() });
}

void ToolManager::addToolsToToolbar(Matrix* matrix)
{
    const std::size_t count = classList_.size();
    if (!matrix || count == 0)
        return;
    auto giveButton = [](ButtonCell* cell, const ToolClass& tool) {
        if (!cell)
            return;
        cell->setImage(tool.image, tool.imageName);
        cell->setButtonType(PushOnPushOffButton);
    };
    if (count <= 3) {
        for (const ToolClass& tool : classList_) {
            matrix->addColumn();
            giveButton(matrix->cellAtRowColumn(0, matrix->numberOfColumns() - 1), tool);
        }
    } else {
        stickMatrixInScrollview(matrix);
        // The second row is as long as the first: a class beyond it gets no
        // button.
        for (std::size_t i = 0; i < count; ++i)
            giveButton(matrix->cellAtRowColumn(1, int(i)), classList_[i]);
    }
    matrix->sizeToCells();
}

void ToolManager::stickMatrixInScrollview(Matrix* matrix)
{
    QWidget* superview = matrix->parentWidget();
    const int cellCount = matrix->cellCount();
    const QRect matrixFrame = matrix->geometry();
    const QRect superFrame = superview ? superview->geometry() : matrixFrame;

    auto* scrollView = new QScrollArea;
    scrollView->setObjectName(QStringLiteral("ToolScrollView"));
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollView->setFrameStyle(QFrame::Box | QFrame::Plain);
    scrollView->setLineWidth(1);
    // Wide enough for the matrix beside the vertical scroller, inside the
    // border.
    const int width = matrixFrame.width() + scrollView->verticalScrollBar()->sizeHint().width()
        + 2 * scrollView->frameWidth();

    matrix->renewRowsColumns(2, cellCount);
    scrollView->setParent(superview);
    scrollView->setGeometry(matrixFrame.x(), 0, width, superFrame.height());
    scrollView->setWidget(matrix);
    if (superview)
        scrollView->show();
}

} // namespace moldra
