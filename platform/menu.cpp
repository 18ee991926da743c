/*
 * Keeps a list of items in step with the actions of one QMenu, so that position i in the list is
 * position i on screen. Every insertion, plain or submenu, goes through insertItem, which makes
 * the action, and refresh copies an item's title, enabled state and shortcuts to it. Before the
 * menu shows, update validates the items; when it hides, restoreForKeys enables the plain actions
 * again so that shortcuts still fire. A trigger or performActionForItemAtIndex ends in choose,
 * which validates once more before it sends the action.
 */
#include "platform/menu.h"

#include "platform/application.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(Menu, Object, 0)

namespace {

const char* const submenuAction = "submenuAction:";

// Qt reads "&" in a title as the mark of a mnemonic.
QString qtText(const QString& title)
{
    // Doubling keeps the character visible: "Cut & Paste" becomes "Cut && Paste", which Qt draws
    // with a single ampersand and no mnemonic.
    QString text = title;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The characters typed with Shift held on the common keyboard layouts.
bool typedWithShift(QChar c)
{
    return QStringView(u"~!@#$%^&*()_+{}|:\"<>?").contains(c);
}

// The shortcuts of a key equivalent, Ctrl standing for Command.
QList<QKeySequence> shortcutsFor(const QString& key)
{
    // An empty key gives an empty list, which also clears shortcuts the action had before.
    if (key.isEmpty())
        return {};
    if (key.size() == 1) {
        // A capital letter is typed with Shift.
        const char16_t lower = key[0].toLower().unicode();
        if (lower >= u'a' && lower <= u'z') {
            // Qt numbers the letter keys in a row from Key_A, so "z" gives offset 25 and Key_Z.
            // "z" becomes Ctrl+Z and "Z" becomes Ctrl+Shift+Z.
            const auto code = Qt::Key(Qt::Key_A + (lower - u'a'));
            return { key[0].isUpper() ? QKeySequence(Qt::CTRL | Qt::SHIFT | code) : QKeySequence(Qt::CTRL | code) };
        }
        // A shifted character: a key mapper that knows the layout offers
        // Ctrl and the character (Ctrl+}) among a key's readings, while a
        // key event alone carries the character with Shift (Ctrl+Shift+}),
        // as it does where no key mapper reads it (the offscreen platform,
        // events posted by other programs). The two never come from one key
        // press, so the item takes both. The key's plain character (]) is
        // not given Shift: Ctrl+Shift+] is another reading of Ctrl+}.
        if (typedWithShift(key[0])) {
            const auto code = Qt::Key(key[0].unicode());
            return { QKeySequence(Qt::CTRL | code), QKeySequence(Qt::CTRL | Qt::SHIFT | code) };
        }
    }
    // Digits, unshifted punctuation and key names end here: "1" is parsed as "Ctrl+1" and "PgDown"
    // as "Ctrl+PgDown".
    return { QKeySequence(QStringLiteral("Ctrl+") + key, QKeySequence::PortableText) };
}

} // namespace

Menu::Menu(const QString& title)
    : title_(title)
    , menu_(new QMenu(qtText(title)))
{
    // The QMenu is the context object of both connections, so they end with it.
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { update(); });
    QObject::connect(menu_, &QMenu::aboutToHide, menu_, [this] { restoreForKeys(); });
}

Menu::~Menu()
{
    // The actions made with menu_ as their parent go with it. A submenu's action belongs to the
    // submenu's own QMenu and stays until that Menu is released.
    delete menu_;
}

void Menu::setTitle(const QString& title)
{
    title_ = title;
    menu_->setTitle(qtText(title));
}

MenuItem* Menu::addItemWithTitleActionKeyEquivalent(const QString& title, std::string action, const QString& keyEquivalent)
{
    return insertItemWithTitleActionKeyEquivalentAtIndex(title, std::move(action), keyEquivalent, numberOfItems());
}

MenuItem* Menu::insertItemWithTitleActionKeyEquivalentAtIndex(
    const QString& title, std::string action, const QString& keyEquivalent, int index)
{
    auto item = std::make_shared<MenuItem>(title, std::move(action));
    item->setKeyEquivalent(keyEquivalent);
    return insertItem(std::move(item), index);
}

MenuItem* Menu::addSeparatorItem()
{
    return insertItem(MenuItem::separatorItem(), numberOfItems());
}

MenuItem* Menu::insertItem(std::shared_ptr<MenuItem> item, int index)
{
    // An index out of range is moved to the nearest end: with 3 items, -1 inserts first and 9
    // appends.
    index = std::clamp(index, 0, numberOfItems());
    MenuItem* raw = item.get();
    auto* action = new QAction(menu_);
    if (raw->isSeparatorItem()) {
        action->setSeparator(true);
    } else {
        action->setShortcutContext(Qt::ApplicationShortcut);
        // The handler holds a bare item pointer, so the action must not outlive the item;
        // removeItem deletes the action before it lets the item go.
        QObject::connect(action, &QAction::triggered, action, [this, raw] { choose(*raw); });
    }
    // Looked up before items_ grows, while the index still names the item that will follow the new
    // one. At the end there is none, and a null position makes QMenu append.
    QAction* before = index < numberOfItems() ? actionForItem(items_[size_t(index)].get()) : nullptr;
    menu_->insertAction(before, action);
    items_.insert(items_.begin() + index, std::move(item));
    actions_[raw] = action;
    refresh(*raw);
    return raw;
}

MenuItem* Menu::addSubmenu(const std::shared_ptr<Menu>& submenu)
{
    MenuItem* item = addItemWithTitleActionKeyEquivalent(submenu ? submenu->title() : QString(), submenuAction, {});
    setSubmenuForItem(submenu, item);
    return item;
}

void Menu::setSubmenuForItem(const std::shared_ptr<Menu>& submenu, MenuItem* item)
{
    // An item that is not in this menu, null included, is left untouched.
    const int index = indexOfItem(item);
    if (index < 0)
        return;
    QAction* old = actionForItem(item);
    // Asked before submenus_ changes, since the entry there tells who owns the shown action:
    // without a submenu this menu made it, with one it is the submenu's menuAction and must not be
    // deleted here.
    const bool ownAction = !submenuOfItem(item);
    QAction* replacement;
    if (submenu) {
        replacement = submenu->qmenu()->menuAction();
        submenus_[item] = submenu;
        item->setTarget(submenu.get());
        item->setAction(submenuAction);
    } else {
        submenus_.erase(item);
        item->setTarget(nullptr);
        replacement = new QAction(menu_);
        replacement->setShortcutContext(Qt::ApplicationShortcut);
        QObject::connect(replacement, &QAction::triggered, replacement, [this, item] { choose(*item); });
    }
    menu_->insertAction(old, replacement);
    menu_->removeAction(old);
    if (ownAction)
        delete old;
    actions_[item] = replacement;
    refresh(*item);
}

Menu* Menu::submenuOfItem(const MenuItem* item) const
{
    auto it = submenus_.find(item);
    return it == submenus_.end() ? nullptr : it->second.get();
}

void Menu::removeItem(MenuItem* item)
{
    const int index = indexOfItem(item);
    if (index < 0)
        return;
    QAction* action = actionForItem(item);
    menu_->removeAction(action);
    // A submenu's action is owned by its QMenu, so it is only taken out of this menu. The test
    // needs the submenus_ entry, which is why the maps are cleared afterwards.
    if (!submenuOfItem(item))
        delete action;
    actions_.erase(item);
    submenus_.erase(item);
    items_.erase(items_.begin() + index);
}

MenuItem* Menu::itemAtIndex(int index) const
{
    return index >= 0 && index < numberOfItems() ? items_[size_t(index)].get() : nullptr;
}

MenuItem* Menu::itemWithTag(int tag) const
{
    for (const auto& item : items_)
        if (item->tag() == tag && !item->isSeparatorItem())
            return item.get();
    return nullptr;
}

MenuItem* Menu::itemWithTitle(const QString& title) const
{
    for (const auto& item : items_)
        if (item->title() == title && !item->isSeparatorItem())
            return item.get();
    return nullptr;
}

int Menu::indexOfItem(const MenuItem* item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return int(i);
    return -1;
}

QAction* Menu::actionForItem(const MenuItem* item) const
{
    auto it = actions_.find(item);
    return it == actions_.end() ? nullptr : it->second;
}

void Menu::update()
{
    Application* app = Application::shared();
    for (const auto& item : items_) {
        if (item->isSeparatorItem())
            continue;
        // A submenu item skips validation and can be opened even when nothing inside it is
        // enabled.
        if (submenuOfItem(item.get()))
            item->setEnabled(true);
        else if (app)
            app->updateMenuItem(*item);
        else
            item->setEnabled(item->target() && item->target()->respondsToAction(item->action()) && item->target()->validateMenuItem(*item));
        // Comes after validation because a validator may have changed the title as well as the
        // enabled state.
        refresh(*item);
    }
}

void Menu::refresh(MenuItem& item)
{
    QAction* action = actionForItem(&item);
    if (!action || item.isSeparatorItem())
        return;
    action->setText(qtText(item.title()));
    action->setEnabled(item.isEnabled());
    // A submenu's action only opens a menu, so a key equivalent set on its item is not installed.
    if (!submenuOfItem(&item))
        action->setShortcuts(shortcutsFor(item.keyEquivalent()));
}

// Qt does not fire the shortcut of a disabled action. An Undo item greyed while the menu was open
// would otherwise ignore Ctrl+Z after there is something to undo. Only the QAction changes; the
// item keeps its last validated state.
void Menu::restoreForKeys()
{
    for (const auto& item : items_)
        if (!submenuOfItem(item.get()) && !item->isSeparatorItem())
            if (QAction* action = actionForItem(item.get()))
                action->setEnabled(true);
}

bool Menu::choose(MenuItem& item)
{
    if (submenuOfItem(&item) || item.isSeparatorItem())
        return false;
    Application* app = Application::shared();
    if (!app)
        return false;
    // The validation also keeps the item alive: a receiver may remove it.
    const std::shared_ptr<MenuItem> keep = std::static_pointer_cast<MenuItem>(item.shared_from_this());
    // Needed although update ran before showing: a shortcut arrives without the menu opening, and
    // its action is enabled whatever the item's state.
    if (!app->updateMenuItem(item))
        return false;
    return app->sendAction(item.action(), item.target(), &item);
}

bool Menu::performActionForItemAtIndex(int index)
{
    MenuItem* item = itemAtIndex(index);
    return item && choose(*item);
}

QMenuBar* Menu::createMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    // The bar gets the entries present at this call and shares their actions, so later title
    // changes show in it, while items inserted later do not appear.
    for (const auto& item : items_)
        if (QAction* action = actionForItem(item.get()))
            bar->addAction(action);
    return bar;
}

} // namespace moldra
