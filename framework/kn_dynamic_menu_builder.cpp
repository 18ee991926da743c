/*
 * Adds menu items described in a text list and runs the add-on bundle behind each one when it is
 * picked. The builder parses the list, finds the menu named by each entry and creates a
 * KNDynamicMenuItem as the target of the new menu item. The bundle is loaded only at the first
 * doAction, and the object it creates is kept for later ones. The main menu must be set before the
 * list is loaded, or no entry finds its place.
 */
#include "framework/kn_dynamic_menu_builder.h"

#include "framework/add_on_plugin.h"

#include "platform/alert.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/menu.h"
#include "platform/menu_item.h"
#include "platform/plugin_bundle.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace moldra {

MOLDRA_DEFINE_CLASS(KNDynamicMenuItem, Object, 0,
    info.addAction("doAction:", actionOf(&KNDynamicMenuItem::doAction));)
MOLDRA_DEFINE_CLASS(KNDynamicMenuBuilder, Object, 0)

namespace {

const QString listName = QStringLiteral("DynamicMenuItems");
constexpr int wordsPerEntry = 5;
constexpr qsizetype longestWord = 255;

QString& addOnFolderOverride()
{
    static QString folder;
    return folder;
}

// A bundle name that stays inside the add-on folder.
bool isPlainBundleName(const QString& name)
{
    // "Manual.v2" passes; "a/b", "a..b" and ".hidden" do not.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QStringLiteral("..")) && !name.startsWith(u'.');
}

// Whether someone other than its owner may change what is at `path`.
bool writableByOthers(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false; // what does not exist is refused further on
    // Either bit is enough: mode 0775 counts as writable by others, 0755 does not. stat follows
    // symbolic links, so the target's mode is what counts.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The words of the list, five to an entry (see the header).
class ListReader {
public:
    explicit ListReader(const QByteArray& text) : text_(text) { }

    // The next word; false at the end of the text. `tooLong` tells a word
    // cut at its 256th character (the rest of it is skipped).
    bool nextWord(QString* word, bool* tooLong)
    {
        skipBlanksAndComments();
        if (at_ >= text_.size())
            return false;
        const qsizetype start = at_;
        while (at_ < text_.size() && !isBlank(text_[at_]))
            ++at_;
        // From here to the end of the line a '#' starts a word and no comment.
        lineHasWords_ = true;
        *tooLong = at_ - start > longestWord;
        *word = QString::fromUtf8(text_.constData() + start, *tooLong ? longestWord : at_ - start);
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

    // Stops at the next word or at the end of the text. Newlines count as blanks, so an entry may
    // spread over several lines, with comment lines between its words.
    void skipBlanksAndComments()
    {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                lineHasWords_ = false;
                ++at_;
            } else if (isBlank(c)) {
                ++at_;
            } else if (c == '#' && !lineHasWords_) {
                // A comment, up to the end of its line or of the file.
                while (at_ < text_.size() && text_[at_] != '\n')
                    ++at_;
            } else {
                return;
            }
        }
    }

    // Held by reference: the text must outlive the reader.
    const QByteArray& text_;
    qsizetype at_ = 0;
    bool lineHasWords_ = false;
};

} // namespace

void removeUnderscores(QString& text)
{
    text.replace(u'_', u' ');
}

// --- KNDynamicMenuItem ---------------------------------------------------------------------

KNDynamicMenuItem::KNDynamicMenuItem() = default;
KNDynamicMenuItem::~KNDynamicMenuItem() = default;

KNDynamicMenuItem* KNDynamicMenuItem::initForClassNamedActionMenuCell(const QString& name, const QString& action,
    MenuItem* cell)
{
    className_ = name;
    // An action that is empty or starts with '0' is stored as empty, and doAction then sends
    // "doAction:" instead. This lets a list entry, which must have all five words, leave its
    // action open.
    actionName_ = action.isEmpty() || action.startsWith(u'0') ? std::string() : action.toStdString();
    if (cell) {
        menuCell_ = std::static_pointer_cast<MenuItem>(cell->shared_from_this());
        cell->setTarget(this);
    }
    return this;
}

Object* KNDynamicMenuItem::getClassInstance()
{
    // Only success is remembered. After a failure the next call goes through all the checks again,
    // so a bundle installed meanwhile is found without a restart.
    if (classInstance_)
        return classInstance_.get();
    const QString folder = KNDynamicMenuBuilder::addOnFolder();
    const QString path = QDir(folder).filePath(className_ + QStringLiteral(".bundle"));
    QString refused;
    // The name is checked first because the later steps use it to build paths that they look up on
    // disk.
    if (!isPlainBundleName(className_)) {
        refused = QStringLiteral("the name is no plain bundle name");
    } else if (!QDir::isAbsolutePath(folder)) {
        // The folder, the bundle and the module file inside it are each checked; one that others
        // may write to is enough to refuse the add-on.
        refused = QStringLiteral("the add-on folder is no absolute path");
    } else if (writableByOthers(folder) || writableByOthers(path)
               || writableByOthers(QDir(path).filePath(className_ + QStringLiteral(".so")))) {
        refused = QStringLiteral("others than its owner may change it");
    } else {
        const PluginBundleLoad load = loadPluginBundle(path, QFileInfo(folder).canonicalFilePath(),
            QStringLiteral("the AddOns folder"), MOLDRA_ADD_ON_PLUGIN_IID);
        auto* plugin = qobject_cast<AddOnPlugin*>(load.instance);
        // The status is tested before the plugin pointer so that the log gives the specific
        // reason; the cast yields null whenever there is no instance.
        if (load.status == PluginBundleLoad::Status::NoCode)
            refused = QStringLiteral("it holds no module");
        else if (load.status == PluginBundleLoad::Status::Refused)
            refused = load.reason;
        else if (!plugin)
            refused = QStringLiteral("it does not offer the interface");
        else if (!plugin->principalClass().canCreate())
            refused = QStringLiteral("its class makes no instance");
        else
            classInstance_ = plugin->principalClass().create();
    }
    if (!classInstance_) {
        // No reason is set when create() itself returned nothing; then only the general message
        // below is logged.
        if (!refused.isEmpty())
            qCWarning(lcApp).noquote() << "Refused the add-on" << path << "-" << refused;
        qCWarning(lcApp).noquote() << stringWithFormat(QStringLiteral("KNDynamicMenuItem: couldn't load %s in %s"),
                                          className_, path);
    }
    return classInstance_.get();
}

void KNDynamicMenuItem::doAction(Object* sender)
{
    Object* instance = getClassInstance();
    if (!instance) {
        runAlert(QStringLiteral("Manual"),
            stringWithFormat(
                QStringLiteral("Missing bundle: %s. Try reinstalling a fresh online Manual from MX_Online_Manual.pkg"),
                className_),
            localizedString(QStringLiteral("kestrinLib"), QStringLiteral("OK")));
        return;
    }
    // The menu item always sends "doAction:" to this object; the action named in the list is sent
    // on to the add-on's instance here, with the original sender.
    const std::string action = actionName_.empty() ? std::string("doAction:") : actionName_;
    if (!instance->respondsToAction(action)) {
        qCWarning(lcApp).noquote() << "The add-on" << className_ << "does not answer"
                                   << QString::fromStdString(action);
        return;
    }
    instance->performAction(action, sender);
}

// --- KNDynamicMenuBuilder ------------------------------------------------------------------

KNDynamicMenuBuilder::KNDynamicMenuBuilder() = default;
KNDynamicMenuBuilder::~KNDynamicMenuBuilder() = default;

KNDynamicMenuBuilder* KNDynamicMenuBuilder::sharedInstance()
{
    // Never destroyed: its items are the targets of menu items.
    static auto* builder = new KNDynamicMenuBuilder;
    return builder;
}

QString KNDynamicMenuBuilder::addOnFolder()
{
    const QString& chosen = addOnFolderOverride();
    // An empty override means the default, a sibling of the program's folder: /opt/app/bin gives
    // /opt/app/AddOns.
    return chosen.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../AddOns"))
                            : chosen;
}

void KNDynamicMenuBuilder::setAddOnFolder(const QString& folder)
{
    addOnFolderOverride() = folder;
}

void KNDynamicMenuBuilder::loadDynamicMenuItems(Object*)
{
    const QString path = QDir(resourceDirectory()).filePath(listName);
    // The list is optional: without it nothing is added and nothing is logged.
    if (QFileInfo(path).isFile())
        parse(path);
}

void KNDynamicMenuBuilder::parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    // Empty files are not mapped and end the parse here, as does a failed mapping.
    uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (!mapped)
        return;
    // fromRawData does not copy, so the mapping must stay until the reader is done. The words
    // themselves are copies and may be kept after unmap.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size));
    ListReader reader(text);
    for (;;) {
        QString words[wordsPerEntry];
        int read = 0;
        int good = -1; // the words read before one that was too long
        bool tooLong = false;
        // Reading goes on past a word that is too long, so the whole entry is consumed and the
        // next one starts at its own first word.
        while (read < wordsPerEntry && reader.nextWord(&words[read], &tooLong)) {
            if (tooLong && good < 0)
                good = read;
            ++read;
        }
        // No word at all means that the list ended cleanly between two entries.
        if (read == 0)
            break;
        if (read == wordsPerEntry && good < 0) {
            allocateBundleMethodAttachPointMenuNameKeyEquiv(words[0], words[1], words[2], words[3], words[4]);
            continue;
        }
        // Logs how many words came before the first one that was too long: if the third word has
        // 300 bytes, the message says 2 and the entry is skipped.
        qCWarning(lcApp).noquote() << stringWithFormat(QStringLiteral("%s: read %d items, expected 5"), listName,
                                          good < 0 ? read : good);
        // Fewer than five words can only mean the end of the text; an entry skipped for a long
        // word lets the loop continue.
        if (read < wordsPerEntry)
            break;
    }
    file.unmap(mapped);
}

KNDynamicMenuItem* KNDynamicMenuBuilder::allocateBundleMethodAttachPointMenuNameKeyEquiv(const QString& bundle,
    const QString& action, const QString& attachPoint, const QString& title, const QString& key)
{
    Menu* menu = findMenuFor(attachPoint);
    if (!menu) {
        qCWarning(lcApp).noquote() << stringWithFormat(QStringLiteral("Couldn't add: %s %s %s %s %s"), bundle, action,
                                          attachPoint, title, key);
        return nullptr;
    }
    // Only the title loses its underscores, since words in the list cannot contain blanks:
    // "Open_Manual" is shown as "Open Manual". The key is passed on as read.
    QString shown = title;
    removeUnderscores(shown);
    MenuItem* cell = menu->addItemWithTitleActionKeyEquivalent(shown, "doAction:", key);
    auto item = std::make_shared<KNDynamicMenuItem>();
    item->initForClassNamedActionMenuCell(bundle, action, cell);
    // The builder's share keeps the item alive after this call; the caller gets a plain pointer
    // that it does not own.
    items_.push_back(item);
    return item.get();
}

Menu* KNDynamicMenuBuilder::findMenuFor(const QString& attachPoint) const
{
    if (!mainMenu_)
        return nullptr;
    if (attachPoint == u"main" || attachPoint == u"Main")
        return mainMenu_;
    QString path = attachPoint;
    // The path is matched against titles as shown: "Tools/Super_Text" looks for Tools in the main
    // menu, then for "Super Text" in its submenu.
    removeUnderscores(path);
    Menu* menu = mainMenu_;
    for (const QString& title : path.split(u'/')) {
        menu = subMenuForStartingAt(title, menu);
        // One missing step fails the whole path; menus are never created on the way.
        if (!menu)
            return nullptr;
    }
    return menu;
}

Menu* KNDynamicMenuBuilder::subMenuForStartingAt(const QString& title, Menu* menu)
{
    if (!menu)
        return nullptr;
    // Looks only at this menu's own items, not deeper. A matching title without a submenu is
    // passed over, so a later item of the same title can still be found.
    for (const auto& item : menu->itemArray())
        if (item->title() == title)
            if (Menu* submenu = menu->submenuOfItem(item.get()))
                return submenu;
    return nullptr;
}

} // namespace moldra
