// The art-library menus: where their folders are, filling them in the
// launch, and the demo that opens the application's art.
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"
#include "product/document_pages.h"
#include "product/art_library_menu.h"

#include "framework/defaults_helpers.h"
#include "framework/shared_library.h"
#include "framework/splash_time_monitor.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QDir>
#include <QFileInfo>

namespace moldra {

// The first answer, even an empty one, stands for the life of the object, so a folder made or
// removed later goes unnoticed.
QString AppTyphra::imageDirectory()
{
    if (imageDirectory_)
        return *imageDirectory_;
    const QString library = libraryDirectory();
    QString folder;
    if (!library.isEmpty() && QDir::isAbsolutePath(library)) {
        folder = QDir(library).filePath(QStringLiteral("MoldraImages"));
        // A plain file of that name fails both tests, so the answer is empty rather than a path
        // that can hold no art.
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
            folder.clear();
    }
    // Kept as answered: a folder that could not be made is not offered
    // later as if it were there.
    imageDirectory_ = folder;
    return folder;
}

// Nothing is kept or created here: each call reads the setting and the disk again, and the setting
// wins over the shared folder.
QString AppTyphra::localDirectory()
{
    const QString group = KNGetDefaultStringValue(QStringLiteral("GroupArtDirectory"));
    if (somethingAtPath(group))
        return group;
    const QString shared = QDir(sharedLibraryFolder()).filePath(QStringLiteral("Kestrin/Moldra/MoldraImages"));
    if (QFileInfo::exists(shared))
        return shared;
    return {};
}

// None is allowed: the code that fills the menu and saveToPanelEff both test the pointer before
// using it.
void AppTyphra::setUserEffects(std::shared_ptr<Effects> effects)
{
    userEffects_ = std::move(effects);
}

void AppTyphra::setCannedEffects(std::shared_ptr<Effects> effects)
{
    cannedEffects_ = std::move(effects);
}

void AppTyphra::buildEffectsListsDone(SplashTimeMonitor* splash, float* progress)
{
    const QString group = localDirectory();
    const QString user = imageDirectory();
    const QString image = QStringLiteral("moldraImage");
    const QString document = QStringLiteral("moldra");
    // Clip art is placed in the front document, while tutorials and manual pages open as untitled
    // copies, so saving one cannot overwrite the original.
    const Effects::OpenAction readImage = [this](const QString& path) { readImageFromFile(path); };
    const Effects::OpenAction openDocument = [this](const QString& path) { openDocFromFile(path); };
    // The splash gets the value from before the increment: entering with 0.50, the two steps show
    // 0.50 and 0.55 and leave 0.60 for the caller. `splash` may be none, `progress` may not.
    auto step = [splash, progress](const char* title) {
        if (splash)
            splash->nextStepTitle(*progress, appTexts::moldra(title));
        *progress += 0.05f;
    };

    if (cannedEffects_)
        cannedEffects_->buildEffectsListInKindUsing(this, QStringLiteral("MoldraImages"), image, readImage);
    step("Loading Tutorial Art...");
    if (tutorialEffects_)
        tutorialEffects_->buildEffectsListInKindUsing(this, QStringLiteral("Tutorials"), document, openDocument);
    if (manualEffects_)
        manualEffects_->buildEffectsListInKindUsing(this, QStringLiteral("Manual"), document, openDocument);
    step("Loading User Art...");
    // An empty path means there is no such folder, and the menu is then left unfilled.
    if (userEffects_ && !user.isEmpty())
        userEffects_->buildEffectsListInKindUsing(this, user, image, readImage);
    if (groupEffects_ && !group.isEmpty())
        groupEffects_->buildEffectsListInKindUsing(this, group, image, readImage);
}

void AppTyphra::autoLoadEffects(Object*)
{
    const QString art = QDir(resourceDirectory()).filePath(QStringLiteral("MoldraImages"));
    const ObjectPtr opened = QFileInfo::exists(QDir(art).filePath(QStringLiteral("Demo.moldra")))
        ? openFile(art, QStringLiteral("Demo.moldra"))
        : nullptr;
    // A missing demo and one that failed to open both give none here, and both go on to the clip
    // art below.
    if (auto* demo = dynamic_cast<DocumentTyphra*>(opened.get())) {
        demo->pages().animatePagesWithTime(KNGetDefaultIntValue(QStringLiteral("DemoTimeInterval")));
        return;
    }
    // Made before the art is opened, because readImageFromFile places graphics in the front
    // document, which could otherwise be one the user is working on.
    newDocument(this);
    if (cannedEffects_)
        cannedEffects_->openAll(this);
}

} // namespace moldra
