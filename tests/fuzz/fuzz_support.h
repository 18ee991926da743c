// What the fuzz targets share: writing their seeds when asked instead of
// fuzzing. Needs nothing but Qt Core, so the targets of the platform use it
// as well as those of the application.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>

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

} // namespace moldra
