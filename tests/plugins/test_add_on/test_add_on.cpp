// An add-on for the tests of the run-time menus. It logs when its module is
// loaded, when its one instance is made and each action it receives with
// the title of the menu item that sent it:
//   "TestAddOn: module loaded", "TestAddOn: made",
//   "TestAddOn: doAction: <title>", "TestAddOn: sayHello: <title>".
#include "framework/add_on_plugin.h"
#include "platform/menu_item.h"
#include "platform/object.h"

#include <QObject>
#include <QtDebug>

namespace moldra {

namespace {

QString titleOf(Object* sender)
{
    auto* item = dynamic_cast<MenuItem*>(sender);
    return item ? item->title() : QStringLiteral("(no item)");
}

} // namespace

class TestAddOn : public Object {
    MOLDRA_OBJECT(TestAddOn)
public:
    TestAddOn() { qInfo("TestAddOn: made"); }
    void doAction(Object* sender) { qInfo().noquote() << "TestAddOn: doAction:" << titleOf(sender); }
    void sayHello(Object* sender) { qInfo().noquote() << "TestAddOn: sayHello:" << titleOf(sender); }
};

MOLDRA_DEFINE_CLASS_INFO(TestAddOn, Object, 0,
    info.addAction("doAction:", actionOf(&TestAddOn::doAction));
    info.addAction("sayHello:", actionOf(&TestAddOn::sayHello));)

class TestAddOnPlugin : public QObject, public AddOnPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MOLDRA_ADD_ON_PLUGIN_IID)
    Q_INTERFACES(moldra::AddOnPlugin)
public:
    TestAddOnPlugin() { qInfo("TestAddOn: module loaded"); }
    ClassInfo& principalClass() override { return TestAddOn::staticClassInfo(); }
};

} // namespace moldra

#include "test_add_on.moc"
