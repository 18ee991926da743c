// An art-library menu: the files of one folder that carry one extension,
// listed in a submenu sorted by name, each opened by an action of the
// application (AppTyphra::readImageFromFile, openDocFromFile) when its item
// is chosen. The user's and the group's menus also add files (copied into
// the folder) and delete them, through a file panel or the menu's delete
// panel, a one-column list of the entries.
//
// effectsList is index-aligned with the submenu's items: the first
// menuCount entries stand for the menu's fixed items (no file), then one
// entry per listed file.
#pragma once

#include "platform/object.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QListWidget;

namespace moldra {

class DocInfo;
class Menu;
class MenuItem;
class Window;

class Effects : public Object {
    MOLDRA_OBJECT(Effects)
public:
    // The application makes its menus; no name or archive makes one.
    static constexpr bool neverMadeByName = true;

    // What opens a listed file: an operation of the application bound to
    // it (readImageFromFile, openDocFromFile), given the file's path.
    using OpenAction = std::function<void(const QString& path)>;

    Effects();
    ~Effects() override;

    // Fills the menu from `where` (an absolute path, or the name of a
    // folder of the application's resources), listing the files whose
    // extension is `kind` whatever its case, sorted by name (upper case
    // first). A missing folder is made; none when it cannot be, or when no
    // menu is connected (logged).
    Effects* buildEffectsListInKindUsing(Object* sender, const QString& where, const QString& kind, OpenAction action);

    // The entry of the chosen item's title, opened with the action.
    void openEffect(Object* sender);
    // Every entry, in order; stops at a click or a key press that is
    // waiting between two of them.
    void openAll(Object* sender);
    // "Add...": files chosen in an open panel are listed and copied in.
    void addEffect(Object* sender);
    // The file at `path` listed and copied in (Save Image... with its
    // switch on). A file already in the folder is only listed.
    void addEffectNamed(const QString& path);
    // Lists the file `path` as `name`, last; none (with an alert) when an
    // entry has that title already.
    Effects* addEffectToList(const QString& path, const QString& name);
    // Inserts `name` as row `index` of the delete panel's list.
    void addToDeleteListAt(const QString& name, int index);
    // The delete panel in front, when files are listed.
    void runDeletePanel(Object* sender);
    // The delete panel's Delete: the selected entry's file goes, then its
    // entry.
    void acceptDelete(Object* sender);
    void cancelDelete(Object* sender);
    // "Delete Files...": files chosen in an open panel on the folder, each
    // deleted when it is the file of an entry of this menu. "Abort" in the
    // alert of a file that cannot be removed leaves the remaining ones.
    void deleteEffect(Object* sender);
    // Takes the first listed entry titled `name` out of the list, the menu
    // and the delete panel.
    bool removeEffectFromList(const QString& name);

    Menu* menu() const { return menu_; }
    // A menu, or a menu item a submenu hangs from (its submenu); else none.
    void setMenu(Object* object);
    // Kept only when a delete item is connected.
    void setDeleteFlag(bool flag);
    bool deleteFlag() const { return deleteFlag_; }
    // The delete item is enabled exactly while files are listed.
    void setDeleteEnable();
    // The menu's second item, or none.
    MenuItem* findDeleteMenu() const;
    MenuItem* deleteCell() const { return deleteCell_; }
    void setDeleteCell(MenuItem* cell) { deleteCell_ = cell; }

    // The modal name panel: runs it and answers whether it was ended with
    // OK (a button other than the first) and the field holds text.
    bool getAlternateName();
    void setResult(Object* sender);
    QLineEdit* alternateNameField() const { return alternateNameField_; }
    void setAlternateNameField(QLineEdit* field) { alternateNameField_ = field; }

    // Asked when a file cannot be removed: "File Error" with the reason,
    // "Proceed" (true) or "Abort".
    static bool fileManagerShouldProceedAfterError(const QString& error);

    bool validateMenuItem(MenuItem& item) override;

    const QString& folder() const { return folder_; }
    const QString& fileType() const { return fileType_; }
    int menuCount() const { return menuCount_; }
    const std::vector<std::shared_ptr<DocInfo>>& effectsList() const { return effectsList_; }
    // Entries with a file.
    int listedCount() const { return int(effectsList_.size()) - menuCount_; }
    QListWidget* deleteListMatrix() const { return deleteListMatrix_; }
    // The delete panel, made on first use.
    Window* deletePanel();

private:
    void buildDeletePanel();
    void buildNamePanel();
    bool listsTitle(const QString& title) const;
    // Copies `source` into the folder as `name` for the entry just listed;
    // a copy that cannot be made is said, and takes the entry back out.
    void copyIn(const QString& source, const QString& name);
    void openPath(const QString& path);
    void removeEntryAt(int index);
    enum class Removal { Removed, Kept, Abort };
    // Removes the entry's own file: gone, or not, the user choosing
    // "Proceed" (kept) or "Abort" in the error alert.
    Removal removeFileOf(const DocInfo& entry);

    Menu* menu_ = nullptr;
    int menuCount_ = 0;
    std::vector<std::shared_ptr<DocInfo>> effectsList_;
    QSet<QString> titles_; // of the listed entries
    OpenAction action_;
    QString folder_;
    QString fileType_;
    bool deleteFlag_ = false;
    MenuItem* deleteCell_ = nullptr;

    std::unique_ptr<Window> deletePanel_;
    QListWidget* deleteListMatrix_ = nullptr;
    std::unique_ptr<Window> namePanel_;
    QLineEdit* alternateNameField_ = nullptr;
    int resultColumn_ = 0;
};

// True when something is at `path`, a link that leads nowhere included: the
// art folders are made only where nothing is.
bool somethingAtPath(const QString& path);

} // namespace moldra
