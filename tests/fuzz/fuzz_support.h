// What the fuzz targets share: writing their seeds when asked instead of
// fuzzing, and cutting the cycles of what an input made. Needs nothing but
// the platform, so its targets use it as well as those of the application.
#pragma once

#include "platform/archive_objects.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace moldra {

// Writes one seed of the corpus, or ends the program saying why not.
inline void writeSeedFile(const QString& folder, const QString& name, const QByteArray& data)
{
    QFile file(folder + "/" + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder>, a target writes its seed corpus
// there with `writeSeeds` (the folder made first) and exits; otherwise this
// does nothing and the target fuzzes.
template <class WriteSeeds>
void writeSeedsWhenAsked(WriteSeeds writeSeeds)
{
    const QByteArray folder = qgetenv("MOLDRA_WRITE_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    const QString path = QString::fromLocal8Bit(folder);
    QDir().mkpath(path);
    writeSeeds(path);
    std::exit(0);
}

// Objects an archive made point at each other would outlive the input that
// made them: cutting what a root reaches keeps a long fuzzing run's memory
// flat. `cutLinks(object, todo)` cuts the links of an object of the target's
// own classes, putting what they held on `todo`, and answers whether it
// knew the object; arrays and dictionaries are cut here.
template <class CutLinks>
void breakCyclesWith(ObjectPtr root, CutLinks cutLinks)
{
    std::set<Object*> seen;
    std::vector<ObjectPtr> todo { std::move(root) };
    while (!todo.empty()) {
        ObjectPtr o = std::move(todo.back());
        todo.pop_back();
        if (!o || !seen.insert(o.get()).second || cutLinks(o, todo))
            continue;
        if (auto array = std::dynamic_pointer_cast<ArrayObject>(o)) {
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
