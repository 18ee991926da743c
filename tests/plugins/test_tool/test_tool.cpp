// A tool plug-in for the tests: a rectangle class named MOLDRA_TEST_TOOL_CLASS
// with an image of its own, named after the class unless
// MOLDRA_TEST_TOOL_IMAGE_NAME says otherwise. With MOLDRA_TEST_TOOL_INSPECTOR
// it offers an inspector class of that name, and with
// MOLDRA_TEST_TOOL_INSPECTOR_BASE that class's base instead of InspectorGV.
#include "graphics/rectangle.h"
#include "inspectors/inspector.h"
#include "inspectors/tool_plugin.h"

#include <QObject>
#include <QPainter>

#ifndef MOLDRA_TEST_TOOL_CLASS
#error "MOLDRA_TEST_TOOL_CLASS names the tool's class"
#endif

#define MOLDRA_STRING_OF(x) #x
#define MOLDRA_STRING(x) MOLDRA_STRING_OF(x)
#define MOLDRA_DEFINE_TOOL(Class) MOLDRA_DEFINE_CLASS_INFO(Class, Rectangle, 1)

namespace moldra {

class MOLDRA_TEST_TOOL_CLASS : public Rectangle {
    MOLDRA_OBJECT(MOLDRA_TEST_TOOL_CLASS)
};

MOLDRA_DEFINE_TOOL(MOLDRA_TEST_TOOL_CLASS)

#ifdef MOLDRA_TEST_TOOL_INSPECTOR
#ifndef MOLDRA_TEST_TOOL_INSPECTOR_BASE
#define MOLDRA_TEST_TOOL_INSPECTOR_BASE InspectorGV
#endif
class MOLDRA_TEST_TOOL_INSPECTOR : public MOLDRA_TEST_TOOL_INSPECTOR_BASE {
    MOLDRA_OBJECT(MOLDRA_TEST_TOOL_INSPECTOR)
};
#define MOLDRA_DEFINE_INSPECTOR(Class, Base) MOLDRA_DEFINE_CLASS_INFO(Class, Base, 0)
MOLDRA_DEFINE_INSPECTOR(MOLDRA_TEST_TOOL_INSPECTOR, MOLDRA_TEST_TOOL_INSPECTOR_BASE)
#endif

class TestToolPlugin : public QObject, public ToolPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MOLDRA_TOOL_PLUGIN_IID)
    Q_INTERFACES(moldra::ToolPlugin)
public:
    ClassInfo& principalClass() override { return MOLDRA_TEST_TOOL_CLASS::staticClassInfo(); }

    QImage image() override
    {
        QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawRect(QRect(4, 4, 15, 15));
        painter.drawLine(4, 4, 19, 19);
        return image;
    }

#ifdef MOLDRA_TEST_TOOL_INSPECTOR
    ClassInfo* inspectorClass() override { return &MOLDRA_TEST_TOOL_INSPECTOR::staticClassInfo(); }
#endif

    QString imageName() override
    {
#ifdef MOLDRA_TEST_TOOL_IMAGE_NAME
        return QStringLiteral(MOLDRA_TEST_TOOL_IMAGE_NAME);
#else
        return QStringLiteral(MOLDRA_STRING(MOLDRA_TEST_TOOL_CLASS));
#endif
    }
};

} // namespace moldra

#include "test_tool.moc"
