// What the fuzz targets of the application share: the application object
// they need, their start (seeds written when asked), and cutting the cycles
// of what an input made.
#pragma once

#include "canvas/graphic_view.h"
#include "graphics/graphic.h"
#include "graphics/group.h"

#include "platform/archive_objects.h"
#include "platform/user_defaults.h"

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/html_record_links.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

namespace moldra {

// The application object, on no screen (pages are widgets), and user
// defaults in a store of the target's own, never the user's; answers that
// store's folder.
inline QTemporaryDir& startFuzzApplication(const char* name)
{
    static QTemporaryDir store;
    static int argc = 1;
    static QByteArray program(name);
    static char* argv[] = { program.data(), nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    UserDefaults::useStorageFile(store.path() + "/defaults.ini");
    return store;
}

// Alerts (a refused save, a font that is missing) are answered with their
// default button as soon as they show, so that no input waits for a user.
inline void answerAlerts()
{
    class Answerer : public QObject {
    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("AlertPanel"))
                if (auto* button = watched->findChild<QAbstractButton*>(QStringLiteral("AlertDefaultButton")))
                    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
            return false;
        }
    };
    static Answerer answerer;
    qApp->installEventFilter(&answerer);
}

// How a target treats the alerts its inputs bring up.
enum class FuzzAlerts {
    Shown, // left to show as they would
    Answered, // each is answered with its default button (answerAlerts)
};

// What LLVMFuzzerInitialize of an application target does: starts the
// application as `name`, has its alerts answered if asked, runs `prepare`
// on the target's store (what its inputs need besides), and then writes
// the seeds instead of fuzzing when asked (writeSeedsWhenAsked).
template <class WriteSeeds>
void startFuzzTarget(const char* name, FuzzAlerts alerts, WriteSeeds writeSeeds,
    const std::function<void(QTemporaryDir& store)>& prepare = {})
{
    QTemporaryDir& store = startFuzzApplication(name);
    if (alerts == FuzzAlerts::Answered)
        answerAlerts();
    if (prepare)
        prepare(store);
    writeSeedsWhenAsked(writeSeeds);
}

// Cuts the cycles of graphics, pages and their link records (see the
// breakCyclesWith of fuzz_support.h).
inline void breakCycles(ObjectPtr root)
{
    breakCyclesWith(std::move(root), [](const ObjectPtr& o, std::vector<ObjectPtr>& todo) {
        if (auto graphic = std::dynamic_pointer_cast<Graphic>(o)) {
            todo.push_back(graphic->htmlRecord());
            graphic->setHtmlRecord(nullptr);
            if (auto group = std::dynamic_pointer_cast<Group>(o)) {
                todo.insert(todo.end(), group->subGraphics().begin(), group->subGraphics().end());
                group->setSubGraphics({});
            }
            return true;
        }
        if (auto page = std::dynamic_pointer_cast<GraphicView>(o)) {
            todo.insert(todo.end(), page->glist().begin(), page->glist().end());
            page->glist().clear();
            return true;
        }
        return cutHTMLRecordLinks(o, todo);
    });
}

} // namespace moldra
