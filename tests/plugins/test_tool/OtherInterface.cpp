// A Qt plug-in that offers some other interface: the tool manager must
// refuse it without running its code.
#include <QObject>
#include <QtPlugin>

#include <cstdlib>

class OtherInterfacePlugin : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.example.NotATool/1.0")
public:
    OtherInterfacePlugin()
    {
        // Made only when someone loads the module anyway.
        std::abort();
    }
};

#include "OtherInterface.moc"
