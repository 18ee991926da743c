// Pictures a test keeps for a developer to look at (when an environment
// variable asks for them): written into a new private folder of their own
// that outlives the test, its path printed, never at a fixed path where
// another user's file could stand.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace moldra::test {

inline void keepPictures(std::initializer_list<std::pair<QString, QImage>> pictures)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/moldra-kept-XXXXXX"));
    if (!folder.isValid())
        return;
    folder.setAutoRemove(false);
    for (const auto& [name, picture] : pictures)
        picture.save(folder.filePath(name));
    std::printf("pictures kept in %s\n", qPrintable(folder.path()));
}

} // namespace moldra::test
