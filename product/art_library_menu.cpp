/*
 * Keeps a submenu, an in-memory list and the files of one folder in step. A menu must be connected
 * before the list is built; the build notes how many fixed items the menu has, then appends one
 * entry per file, and later lookups start after the fixed ones. Adding lists an entry first and
 * copies the file second, while deleting removes the file first and the entry second. Both panels
 * are built on first use, and once the delete panel exists each added or removed entry also
 * changes a row of its list.
 */
#include "product/art_library_menu.h"

#include "product/app_typhra_texts.h"
#include "product/doc_info.h"

#include "platform/alert.h"
#include "platform/event_pump.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/modal_session.h"
#include "platform/panel.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace moldra {

// These strings must match the ones validateMenuItem compares, or an item falls through to its
// default of enabled.
MOLDRA_DEFINE_CLASS(Effects, Object, 0,
    info.addAction("openEffect:", actionOf(&Effects::openEffect));
    info.addAction("openAll:", actionOf(&Effects::openAll));
    info.addAction("addEffect:", actionOf(&Effects::addEffect));
    info.addAction("runDeletePanel:", actionOf(&Effects::runDeletePanel));
    info.addAction("acceptDelete:", actionOf(&Effects::acceptDelete));
    info.addAction("cancelDelete:", actionOf(&Effects::cancelDelete));
    info.addAction("deleteEffect:", actionOf(&Effects::deleteEffect));
    info.addAction("setResult:", actionOf(&Effects::setResult));)

bool somethingAtPath(const QString& path)
{
    struct stat st;
    // lstat examines a link itself, where stat would follow it and fail on a dangling one.
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

namespace {

// An art file may hold pictures; anything larger is not art.
constexpr qint64 maxArtBytes = qint64(1) << 30;

QString withoutExtension(const QString& name)
{
    // Only the last dot counts: "a.b.tiff" gives "a.b", ".tiff" gives an empty name, and a name
    // without a dot comes back whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The documents that ship are named to sort in a chosen order
// ("08_HTML_Help"); their menu items read as titles ("HTML Help").
QString shippedTitle(const QString& name)
{
    QString title = withoutExtension(name);
    qsizetype digits = 0;
    // For "08_HTML_Help.rtf" the digits end at 2, where the underscore is, so three characters go
    // and "HTML_Help" becomes "HTML Help". Digits not followed by an underscore and further text
    // stay, so "2024" keeps its name.
    while (digits < title.size() && title.at(digits).isDigit())
        ++digits;
    if (digits > 0 && digits + 1 < title.size() && title.at(digits) == QLatin1Char('_'))
        title.remove(0, digits + 1);
    return title.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

void cantSave()
{
    runAlert(appTexts::moldra(QStringLiteral("Image")), appTexts::moldra(QStringLiteral("Can't save file.")),
        appTexts::kestrinLib(QStringLiteral("OK")));
}

} // namespace

Effects::Effects() = default;

// Defined here because the header only forward-declares Window, and destroying the unique_ptr
// members needs the complete type.
Effects::~Effects() = default;

Effects* Effects::buildEffectsListInKindUsing(Object*, const QString& where, const QString& kind, OpenAction action)
{
    fileType_ = kind;
    action_ = std::move(action);
    // The menu comes from setMenu, which has to run before this. The kind and the action are
    // already stored by the time this returns null.
    if (!menu_) {
        qCWarning(lcApp, "Couldn't find menu for:%s filetype:%s", qPrintable(where), qPrintable(kind));
        return nullptr;
    }
    // A leading slash or a colon in second place, as in "C:", marks a path; anything else is
    // looked up under the resource directory. The same flag later decides how titles are formed.
    const bool isPath = where.startsWith(QLatin1Char('/')) || (where.size() > 1 && where.at(1) == QLatin1Char(':'));
    const QString folder = isPath ? where : QDir(resourceDirectory()).filePath(where);
    // Without its folder the menu copies nothing in: Add... stays disabled.
    if (!somethingAtPath(folder) && !QDir().mkpath(folder))
        return nullptr;
    // Set only once the folder exists, so a first build that fails leaves it empty, which the
    // adding methods and validateMenuItem read as having no place for copies.
    folder_ = folder;

    // Built again (the same menu): the files listed before go first, so
    // that they are neither taken for fixed items nor listed twice.
    if (!effectsList_.empty())
        while (int(effectsList_.size()) > menuCount_)
            removeEntryAt(int(effectsList_.size()) - 1);
    // Counted after the old file entries are gone and before new ones are added, so it covers the
    // fixed items alone. With 2 fixed items and 3 files the list holds 5 entries: the first file
    // has index 2 and is row 0 of the delete list.
    menuCount_ = menu_->numberOfItems();
    effectsList_.clear();
    titles_.clear();
    effectsList_.reserve(20);
    for (int i = 0; i < menuCount_; ++i)
        effectsList_.push_back(std::make_shared<DocInfo>(menu_, menu_->itemAtIndex(i), i));

    // Hidden files count as files here; links count when they lead to
    // something.
    const QDir dir(folder_);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A name that is nothing but an extension is skipped, since it would give an empty title.
        if (extensionOf(name).compare(fileType_, Qt::CaseInsensitive) != 0 || withoutExtension(name).isEmpty())
            continue;
        // exists follows links, so a link that leads nowhere is dropped here although the listing
        // returned it.
        if (QFileInfo::exists(dir.filePath(name)))
            names.append(name);
    }
    // Sorted on the full file name before titles are made, so a numeric prefix still sets the
    // order after shippedTitle has cut it off. The comparison is by character: "10_" comes before
    // "2_", but after "02_".
    std::sort(names.begin(), names.end());
    for (const QString& name : names)
        addEffectToList(dir.filePath(name), isPath ? withoutExtension(name) : shippedTitle(name));

    // Has an effect only if setDeleteCell was called before the build; otherwise the flag stays
    // false.
    setDeleteFlag(true);
    if (deleteFlag_)
        setDeleteEnable();
    return this;
}

bool Effects::listsTitle(const QString& title) const
{
    return titles_.contains(title);
}

Effects* Effects::addEffectToList(const QString& path, const QString& name)
{
    // Titles must be unique because openEffect and removeEffectFromList find an entry by title and
    // stop at the first match. This also applies during a build: "01_Intro" and "02_Intro" both
    // shorten to "Intro", so the second raises the alert and is left out.
    if (listsTitle(name)) {
        const QString format = appTexts::moldra(QStringLiteral("Image name %s is already in use"));
        runAlert(appTexts::moldra(QStringLiteral("Add Image")), QString(format).replace(QStringLiteral("%s"), name),
            appTexts::kestrinLib(QStringLiteral("OK")));
        return nullptr;
    }
    // Taken before the push, so it is the position the new entry is about to get.
    const int index = int(effectsList_.size());
    effectsList_.push_back(DocInfo::newPathNameMenuWhereFrom(path, name, menu_, index, this));
    // The entry's own title is stored, the same string removeEntryAt later takes out.
    titles_.insert(effectsList_.back()->title());
    addToDeleteListAt(name, index);
    return this;
}

void Effects::addToDeleteListAt(const QString& name, int index)
{
    // The list is filled when its panel is first made.
    if (deleteListMatrix_)
        deleteListMatrix_->insertItem(index - menuCount_, name);
}

// --- Opening ------------------------------------------------------------------------

void Effects::openPath(const QString& path)
{
    // Calling an empty std::function would throw, so without an action nothing happens.
    if (action_)
        action_(path);
}

void Effects::openEffect(Object* sender)
{
    auto* cell = dynamic_cast<MenuItem*>(sender);
    const QString title = cell ? cell->title() : QString();
    // Starting after the fixed items keeps a fixed item with the same title from being matched.
    for (std::size_t i = std::size_t(menuCount_); i < effectsList_.size(); ++i) {
        if (effectsList_[i]->title() == title) {
            // The path is copied because the action may change the menus, and with them the entry
            // it came from.
            const QString path = effectsList_[i]->path();
            openPath(path);
            return;
        }
    }
    qCWarning(lcApp, "%s not found", qPrintable(title));
}

void Effects::openAll(Object*)
{
    // The list is copied: opening a file may change the menus.
    std::vector<QString> paths;
    // Fixed items have no path and are passed over.
    for (const auto& entry : effectsList_)
        if (!entry->path().isEmpty())
            paths.push_back(entry->path());
    EventPump& pump = EventPump::shared();
    for (const QString& path : paths) {
        // Tested with a zero timeout ahead of each file, the first included, so input already
        // waiting at the start means that nothing is opened.
        if (pump.nextEventMatchingMask(LeftMouseDownMask | KeyDownMask, 0.0, true))
            return;
        openPath(path);
    }
}

// --- Adding -------------------------------------------------------------------------

void Effects::copyIn(const QString& source, const QString& name)
{
    const QString target = QDir(folder_).filePath(name);
    // Written under a temporary name and linked into place, so that a
    // half-written file never shows and nothing there is replaced.
    const std::optional<QByteArray> data = readOutsideFile(source, maxArtBytes);
    if (data && createFileAtomically(target, *data) == 0)
        return;
    cantSave();
    // Finds the entry by the title both callers gave it, the file name without its extension.
    // Titles are unique, so no other entry can be hit.
    removeEffectFromList(withoutExtension(name));
}

void Effects::addEffect(Object*)
{
    if (folder_.isEmpty())
        return;
    OpenPanel& panel = OpenPanel::shared();
    panel.setTitle(appTexts::moldra(QStringLiteral("Add Image")));
    panel.setAllowsMultipleSelection(true);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    if (panel.runModalForTypes({fileType_}) == PanelOKButton) {
        for (const QString& chosen : panel.filenames()) {
            const QString name = QFileInfo(chosen).fileName();
            // Listing comes first so that a title already in use is refused before anything is
            // written. A refused or failed file does not stop the ones after it.
            if (addEffectToList(QDir(folder_).filePath(name), withoutExtension(name)))
                copyIn(chosen, name);
        }
    }
    if (deleteFlag_)
        setDeleteEnable();
}

void Effects::addEffectNamed(const QString& path)
{
    // A menu without a folder has nowhere to keep a copy.
    if (folder_.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    const QString target = QDir(folder_).filePath(name);
    if (addEffectToList(target, withoutExtension(name))) {
        // Saved straight into the folder: the file is there already.
        const QFileInfo saved(path);
        // canonicalFilePath resolves links and is empty for a missing file. Without the exists
        // test, two missing files would compare equal and the copy would be skipped, leaving an
        // entry with no file.
        if (!(saved.exists() && saved.canonicalFilePath() == QFileInfo(target).canonicalFilePath()))
            copyIn(path, name);
    }
    if (deleteFlag_)
        setDeleteEnable();
}

// --- Deleting -----------------------------------------------------------------------

bool Effects::fileManagerShouldProceedAfterError(const QString& error)
{
    return runAlert(appTexts::moldra(QStringLiteral("File Error")), error, appTexts::moldra(QStringLiteral("Proceed")),
               appTexts::moldra(QStringLiteral("Abort")))
        == AlertDefaultReturn;
}

Effects::Removal Effects::removeFileOf(const DocInfo& entry)
{
    const QByteArray name = QFile::encodeName(entry.path());
    // A file that is already gone counts as removed, so its stale entry can still be taken out.
    // For a link, unlink removes the link and not what it points to.
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        return Removal::Removed;
    // errno is read at once, before another call can overwrite it.
    const QString reason = systemErrorText(errno);
    // The two-argument form of arg fills both places in one pass, so a "%2" within the path is not
    // taken for a placeholder.
    return fileManagerShouldProceedAfterError(QStringLiteral("%1: %2").arg(entry.path(), reason)) ? Removal::Kept
                                                                                                   : Removal::Abort;
}

void Effects::removeEntryAt(int index)
{
    // Fixed items can never be removed through here.
    if (index < menuCount_ || index >= int(effectsList_.size()))
        return;
    // This shared pointer keeps the entry alive after the erase, as its title and removeSelfAt are
    // still needed.
    const std::shared_ptr<DocInfo> entry = effectsList_[std::size_t(index)];
    effectsList_.erase(effectsList_.begin() + index);
    titles_.remove(entry->title());
    entry->removeSelfAt(index);
    // takeItem hands ownership to the caller, hence the delete. With 2 fixed items, index 4 is row
    // 2; the row goes together with the entry so that later rows still map to the right entries.
    if (deleteListMatrix_)
        delete deleteListMatrix_->takeItem(index - menuCount_);
}

bool Effects::removeEffectFromList(const QString& name)
{
    for (std::size_t i = std::size_t(menuCount_); i < effectsList_.size(); ++i) {
        if (effectsList_[i]->title() == name) {
            removeEntryAt(int(i));
            return true;
        }
    }
    return false;
}

void Effects::runDeletePanel(Object*)
{
    if (listedCount() <= 0)
        return;
    deletePanel()->makeKeyAndOrderFront();
}

// With a single file at stake, "Proceed" and "Abort" in the error alert come to the same thing:
// the entry stays listed.
void Effects::acceptDelete(Object*)
{
    if (!deleteListMatrix_)
        return;
    const int row = deleteListMatrix_->currentRow();
    // A list can have a current row that is not selected, so both are required before a file is
    // deleted.
    if (row < 0 || !deleteListMatrix_->item(row) || !deleteListMatrix_->item(row)->isSelected())
        return;
    const int index = row + menuCount_;
    if (index >= int(effectsList_.size()))
        return;
    // The file goes first; an entry whose file stays stays listed.
    if (removeFileOf(*effectsList_[std::size_t(index)]) == Removal::Removed)
        removeEntryAt(index);
    if (deleteFlag_)
        setDeleteEnable();
}

void Effects::cancelDelete(Object*)
{
    if (!deleteListMatrix_)
        return;
    // Clearing the current row as well as the selection means the panel next opens with nothing
    // chosen. It is only hidden, so its list goes on following the entries.
    deleteListMatrix_->clearSelection();
    deleteListMatrix_->setCurrentRow(-1);
    if (deletePanel_)
        deletePanel_->orderOut();
}

void Effects::deleteEffect(Object*)
{
    OpenPanel& panel = OpenPanel::shared();
    panel.setTitle(appTexts::moldra(QStringLiteral("Delete Image")));
    panel.setAllowsMultipleSelection(true);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    // With no files listed the panel is not shown at all.
    if (listedCount() > 0 && panel.runModalForDirectoryFileTypes(folder_, QString(), {fileType_}) == PanelOKButton) {
        for (const QString& chosen : panel.filenames()) {
            // Only a file this menu lists goes: the chosen path must be an
            // entry's own file, not merely share a title with one.
            const QString chosenPath = QFileInfo(chosen).absoluteFilePath();
            // Looked up afresh for each chosen file, because an earlier removal shifts the indexes
            // behind it. absoluteFilePath does not resolve links, so a link and its target count
            // as different files.
            int index = -1;
            for (std::size_t i = std::size_t(menuCount_); i < effectsList_.size() && index < 0; ++i)
                if (QFileInfo(effectsList_[i]->path()).absoluteFilePath() == chosenPath)
                    index = int(i);
            if (index < 0)
                continue;
            // Kept falls through to the next chosen file; only Abort ends the loop.
            const Removal removal = removeFileOf(*effectsList_[std::size_t(index)]);
            if (removal == Removal::Removed)
                removeEntryAt(index);
            else if (removal == Removal::Abort)
                break; // the remaining files stay
        }
    }
    if (deleteFlag_)
        setDeleteEnable();
}

// --- Menu and its items ---------------------------------------------------------------

void Effects::setMenu(Object* object)
{
    // Any other object, null included, disconnects the menu, and a later build then fails with the
    // logged warning.
    if (auto* menu = dynamic_cast<Menu*>(object))
        menu_ = menu;
    else if (auto* item = dynamic_cast<MenuItem*>(object))
        menu_ = dynamic_cast<Menu*>(item->target());
    else
        menu_ = nullptr;
}

void Effects::setDeleteFlag(bool flag)
{
    deleteFlag_ = flag && deleteCell_;
}

void Effects::setDeleteEnable()
{
    if (deleteCell_)
        deleteCell_->setEnabled(listedCount() > 0);
}

MenuItem* Effects::findDeleteMenu() const
{
    return menu_ && menu_->numberOfItems() > 0 ? menu_->itemAtIndex(1) : nullptr;
}

bool Effects::validateMenuItem(MenuItem& item)
{
    const std::string& action = item.action();
    // The flag is true only with a delete item connected, so without one both ways of deleting are
    // disabled even while files are listed.
    if (action == "runDeletePanel:" || action == "deleteEffect:")
        return deleteFlag_ && listedCount() > 0;
    if (action == "addEffect:")
        return !folder_.isEmpty();
    if (action == "openAll:")
        return listedCount() > 0;
    return true;
}

// --- Panels ---------------------------------------------------------------------------

Window* Effects::deletePanel()
{
    if (!deletePanel_)
        buildDeletePanel();
    return deletePanel_.get();
}

void Effects::buildDeletePanel()
{
    auto panel = std::make_unique<Panel>(Rect(0, 0, 260, 300), TitledWindowMask | ClosableWindowMask);
    panel->setTitle(appTexts::moldra(QStringLiteral("Delete Image")));
    panel->widget()->setObjectName(QStringLiteral("DeletePanel"));
    auto* content = new QWidget;
    auto* list = new QListWidget(content);
    list->setObjectName(QStringLiteral("DeleteList"));
    // acceptDelete handles just the current row, so more than one selected row would be
    // misleading.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Filled from the first file entry on, which makes each row the entry's index less menuCount_.
    for (std::size_t i = std::size_t(menuCount_); i < effectsList_.size(); ++i)
        list->addItem(effectsList_[i]->title());
    auto* cancel = new QPushButton(appTexts::kestrinLib(QStringLiteral("Cancel")), content);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* remove = new QPushButton(appTexts::moldra(QStringLiteral("Delete")), content);
    remove->setObjectName(QStringLiteral("DeleteButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(list);
    layout->addLayout(buttons);
    // With content as the context object, the connection ends when the widgets are destroyed.
    QObject::connect(remove, &QPushButton::clicked, content, [this] { acceptDelete(nullptr); });
    QObject::connect(cancel, &QPushButton::clicked, content, [this] { cancelDelete(nullptr); });
    panel->setContentView(content);
    // From here on the pointer is set, and addToDeleteListAt and removeEntryAt start updating the
    // list.
    deleteListMatrix_ = list;
    deletePanel_ = std::move(panel);
}

void Effects::buildNamePanel()
{
    auto panel = std::make_unique<Panel>(Rect(0, 0, 300, 84), TitledWindowMask);
    panel->setHidesOnDeactivate(false);
    panel->widget()->setObjectName(QStringLiteral("NamePanel"));
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("NameField"));
    auto* cancel = new QPushButton(appTexts::kestrinLib(QStringLiteral("Cancel")), content);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    auto* ok = new QPushButton(appTexts::kestrinLib(QStringLiteral("OK")), content);
    ok->setObjectName(QStringLiteral("OKButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addLayout(buttons);
    // The buttons are the columns of one row: Cancel 0, OK 1.
    auto finish = [this](int column) {
        // The column has to be stored before setResult ends the modal run, since getAlternateName
        // reads it right after.
        resultColumn_ = column;
        setResult(nullptr);
    };
    QObject::connect(cancel, &QPushButton::clicked, content, [finish] { finish(0); });
    QObject::connect(ok, &QPushButton::clicked, content, [finish] { finish(1); });
    // Return in the field counts as OK.
    QObject::connect(field, &QLineEdit::returnPressed, content, [finish] { finish(1); });
    panel->setContentView(content);
    alternateNameField_ = field;
    namePanel_ = std::move(panel);
}

bool Effects::getAlternateName()
{
    if (!alternateNameField_)
        buildNamePanel();
    Window* window = namePanel_.get();
    // A field supplied through setAlternateNameField keeps the panel from being built, so there
    // may be no window to run.
    if (!window)
        return false;
    // Reset before each run, so a run ended by anything but OK or Return reads as cancelled, even
    // if the last one was accepted.
    resultColumn_ = 0;
    runModalForWindow(*window);
    return !alternateNameField_->text().isEmpty() && resultColumn_ != 0;
}

void Effects::setResult(Object*)
{
    // Called directly as an action, without a column being stored first, this ends the run as a
    // cancel.
    stopModal();
    if (namePanel_)
        namePanel_->orderOut();
}

} // namespace moldra
