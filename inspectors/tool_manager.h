// ToolManager: the loader of tool plug-ins, and the one who gives every
// tool matrix a button per loaded plug-in class.
//
// Plug-ins are read from one place only: the application's own "Tools"
// folder, <folder of the executable>/../Tools (toolsFolder). Nothing from
// the environment, the defaults or the user chooses another folder; only the
// program itself can make a manager over another folder (the tests do).
//
// Loading (loadClasses) lists the folder's entries in the order the file
// system gives them and takes each entry named "*.bundle" that is a folder
// inside the Tools folder (a link leading out of it is refused) and holds
// the module "<Name>.so" (tool_plugin.h). A module is refused, with a
// warning in the log category "moldra.tools", when it is no Qt plug-in,
// declares another interface, fails to load, or offers a principal class
// that is no graphic class or whose name another class has. A missing
// Tools folder and entries of other names are passed over in silence.
// Modules stay loaded for the life of the process.
#pragma once

#include "platform/object.h"

#include <QImage>
#include <QString>

#include <vector>

namespace moldra {

class ClassInfo;
class Matrix;

class ToolManager : public Object {
    MOLDRA_OBJECT(ToolManager)
public:
    // One loaded plug-in class and its image.
    struct ToolClass {
        const ClassInfo* info = nullptr;
        QImage image;
        QString imageName;
    };

    // The manager of the application's Tools folder, made (and the
    // plug-ins loaded) on first use; never destroyed.
    static ToolManager* sharedInstance();
    static ToolManager* new_() { return sharedInstance(); }
    // For the program's own use (tests): from now on the shared manager is
    // one over `folder` (none: the application's Tools folder again), so
    // tool bars built later get that folder's plug-ins. Managers made
    // before stay alive, as their plug-ins stay loaded.
    static void setToolsFolder(const QString& folder);

    // The application's "Tools" folder: "Tools" beside the folder of the
    // executable.
    static QString toolsFolder();

    // A manager that loads the plug-ins of `folder` (for the program's own
    // use, e.g. tests).
    explicit ToolManager(const QString& folder);
    ToolManager() : ToolManager(toolsFolder()) { }

    // Loads the plug-ins of the folder; called once by the constructor.
    void loadClasses();
    // The loaded classes, in the order they were found.
    const std::vector<ToolClass>& classList() const { return classList_; }

    // One button per loaded class: 1 to 3 classes each append a column and
    // take the last cell of row 0; 4 or more put the matrix into a scroll
    // view (stickMatrixInScrollview) and take row 1, columns 0, 1, ... as
    // far as the row goes. Each such cell gets the class's image and the
    // push-on/push-off type; the matrix is then sized to its cells. Without
    // classes the matrix is left as it is.
    void addToolsToToolbar(Matrix* matrix);
    // Moves the matrix into a new scroll view (vertical scroller, line
    // border, as wide as the matrix needs, as high as the matrix's former
    // parent) in its former parent, and gives it a second row.
    void stickMatrixInScrollview(Matrix* matrix);

private:
    void loadBundle(const QString& bundlePath, const QString& folderPath);

    QString folder_;
    std::vector<ToolClass> classList_;
};

} // namespace moldra
