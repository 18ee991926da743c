// What the fuzz targets of the application share: the application object
// they need, the seed files they write, and cutting the cycles of what an
// input made.
#pragma once

#include "canvas/graphic_view.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "webexport/html_record.h"

#include "platform/archive_objects.h"
#include "platform/user_defaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <set>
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

// Writes one seed of the corpus, or ends the program saying why not.
inline void writeSeedFile(const QString& folder, const QString& name, const QByteArray& data)
{
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Graphics, pages and records that an archive made point at each other
// would outlive the input that made them: cutting what a root reaches keeps
// a long fuzzing run's memory flat.
inline void breakCycles(ObjectPtr root)
{
    std::set<Object*> seen;
    std::vector<ObjectPtr> todo { std::move(root) };
    while (!todo.empty()) {
        ObjectPtr o = std::move(todo.back());
        todo.pop_back();
        if (!o || !seen.insert(o.get()).second)
            continue;
        if (auto graphic = std::dynamic_pointer_cast<Graphic>(o)) {
            todo.push_back(graphic->htmlRecord());
            graphic->setHtmlRecord(nullptr);
            if (auto group = std::dynamic_pointer_cast<Group>(o)) {
                todo.insert(todo.end(), group->subGraphics().begin(), group->subGraphics().end());
                group->setSubGraphics({});
            }
        } else if (auto page = std::dynamic_pointer_cast<GraphicView>(o)) {
            todo.insert(todo.end(), page->glist().begin(), page->glist().end());
            page->glist().clear();
        } else if (auto record = std::dynamic_pointer_cast<HTMLRecord>(o)) {
            todo.push_back(record->chapter());
            if (record->chapterList())
                todo.insert(todo.end(), record->chapterList()->begin(), record->chapterList()->end());
            record->setChapterList(nullptr);
            record->initForHREFAndCommentAndChapterAndSummary({}, {}, nullptr, {});
        } else if (auto array = std::dynamic_pointer_cast<ArrayObject>(o)) {
            for (ObjectPtr& e : array->elements())
                todo.push_back(std::move(e));
            array->elements().clear();
        } else if (auto dict = std::dynamic_pointer_cast<DictionaryObject>(o)) {
            for (auto& [key, value] : dict->entries())
                todo.push_back(std::move(value));
            dict->entries().clear();
        }
    }
}

} // namespace moldra
