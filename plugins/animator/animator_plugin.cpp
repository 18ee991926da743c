// The module's plug-in object: what the application asks of the Animator
// module once it has checked it.

#include "plugins/animator/animator.h"
#include "product/animator_plugin.h"

#include <QObject>

namespace moldra {

class AnimatorModule : public QObject, public AnimatorPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MOLDRA_ANIMATOR_PLUGIN_IID)
    Q_INTERFACES(moldra::AnimatorPlugin)
public:
    ClassInfo& principalClass() override { return Animator::staticClassInfo(); }
    ObjectPtr sharedInstance() override { return Animator::sharedInstance(); }
};

} // namespace moldra

#include "animator_plugin.moc"
