// The Video tool module: <build>/Tools/Video.bundle/Video.so. Its principal
// class is Video; it brings VideoInspector and the movie screen that a
// video's archive holds.
#include "plugins/video/video.h"
#include "plugins/video/video_inspector.h"

#include "inspectors/tool_plugin.h"
#include "platform/movie/movie_screen.h"

#include <QObject>

namespace moldra {

class VideoToolPlugin : public QObject, public ToolPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MOLDRA_TOOL_PLUGIN_IID)
    Q_INTERFACES(moldra::ToolPlugin)
public:
    ClassInfo& principalClass() override
    {
        Video::registerDefaults();
        return Video::staticClassInfo();
    }
    QImage image() override { return Video::toolImage(); }
    QString imageName() override { return QStringLiteral("Video"); }
    ClassInfo* inspectorClass() override { return &VideoInspector::staticClassInfo(); }
    std::vector<ClassInfo*> archivedClasses() override { return { &MovieScreen::staticClassInfo() }; }
};

} // namespace moldra

#include "video_plugin.moc"
