/*
 * Finds tool plug-ins in one folder, registers the classes of those that pass its checks, and
 * later puts buttons for the accepted tools into a tool matrix. The constructor does the whole
 * scan: loadClasses picks the folder's bundles and loadBundle checks and registers them one at a
 * time, so a refused plug-in does not stop the rest. classList_ links the two halves: loading
 * fills it, addToolsToToolbar reads it, and its order is the order of the buttons.
 */
#include "inspectors/tool_manager.h"

#include "inspectors/tool_plugin.h"
#include "platform/logging.h"
#include "platform/matrix.h"
#include "platform/plugin_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>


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
    // With the executable in /opt/app/bin this gives /opt/app/Tools. Qt knows the executable's
    // folder only once the application object exists, so the shared manager must not be asked for
    // earlier.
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
    // The suffix is what follows the last dot, and its case counts: "Video.bundle" is taken,
    // "Video.Bundle" and "Video.bundle.old" are not.
    for (const QString& entry : entries)
        if (QFileInfo(entry).suffix() == u"bundle")
            loadBundle(dir.filePath(entry), folderPath);
}

void ToolManager::loadBundle(const QString& bundlePath, const QString& folderPath)
{
    const PluginBundleLoad load = loadPluginBundle(bundlePath, folderPath, QStringLiteral("the Tools folder"), MOLDRA_TOOL_PLUGIN_IID);
    if (load.status == PluginBundleLoad::Status::NoCode)
        return;
    if (load.status == PluginBundleLoad::Status::Refused) {
        qCWarning(lcTools).noquote() << "Refused tool plug-in" << load.modulePath << "-" << load.reason;
        return;
    }
    auto* plugin = qobject_cast<ToolPlugin*>(load.instance);
    if (!plugin) {
        qCWarning(lcTools).noquote() << "Refused tool plug-in" << load.modulePath
                                     << "- it does not offer the interface";
        return;
    }
    ClassInfo& info = plugin->principalClass();
    if (!info.isSubclassOf("Graphic") || !info.canCreate()) {
        qCWarning(lcTools).noquote() << "Refused tool plug-in" << load.modulePath << "- its class"
                                     << QString::fromStdString(info.name()) << "is no graphic class";
        return;
    }
    // The principal class, its inspector and the classes it archives: each
    // must be what it says and its name free, or none is registered.
    std::vector<ClassInfo*> classes { &info };
    if (ClassInfo* inspector = plugin->inspectorClass()) {
        if (inspector->name() != info.name() + "Inspector" || !inspector->isSubclassOf("Inspector")
            || !inspector->canCreate()) {
            qCWarning(lcTools).noquote() << "Refused tool plug-in" << load.modulePath << "- its inspector class"
                                         << QString::fromStdString(inspector->name()) << "is no inspector of"
                                         << QString::fromStdString(info.name());
            return;
        }
        classes.push_back(inspector);
    }
    for (ClassInfo* archived : plugin->archivedClasses()) {
        if (!archived || !archived->canCreate() || archived->isSubclassOf("Graphic")) {
            qCWarning(lcTools).noquote() << "Refused tool plug-in" << load.modulePath
                                         << "- it offers a class it cannot archive";
            return;
        }
        classes.push_back(archived);
    }
    // A name already held by the very same ClassInfo is no conflict, so a module that an earlier
    // manager registered can be accepted again. This loop ends before the next one adds anything,
    // so a conflict on the last class leaves the registry as it was.
    for (ClassInfo* offered : classes) {
        const ClassInfo* known = ClassRegistry::find(offered->name());
        if (known && known != offered) {
            qCWarning(lcTools).noquote() << "Refused tool plug-in" << load.modulePath << "- a class named"
                                         << QString::fromStdString(offered->name()) << "exists already";
            return;
        }
    }
    for (ClassInfo* offered : classes)
        if (!ClassRegistry::find(offered->name()))
            ClassRegistry::add(*offered);
    // The list keeps the address of the module's ClassInfo, which is valid only while the module
    // stays loaded.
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
    // Up to three tools extend row 0: a matrix of 20 columns given 2 tools gets them in columns 20
    // and 21. Each button goes to the last column, so it must be set before the next column is
    // added.
    if (count <= 3) {
        for (const ToolClass& tool : classList_) {
            matrix->addColumn();
            giveButton(matrix->cellAtRowColumn(0, matrix->numberOfColumns() - 1), tool);
        }
    } else {
        // Comes before the loop because it gives the matrix its row 1. With 20 columns and 25
        // classes, columns 0 to 19 get buttons and giveButton skips the last 5.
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
    // Parent, cell count and frame are read first, because the steps below change them:
    // renewRowsColumns turns one row of 20 cells into 2 rows of 20, and setWidget makes the scroll
    // view's viewport the matrix's parent. The width also rests on the old frame: 400 for the
    // matrix, 15 for the scroller and a border of 1 on both sides give 417.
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
    // A widget added to a parent already on screen stays hidden until shown. Without a parent,
    // showing it would open the scroll view as a window of its own.
    if (superview)
        scrollView->show();
}

} // namespace moldra
