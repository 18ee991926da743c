// Start-up: the application object's set-up, the heavy launch behind the
// splash window, and the files named on the command line.
#include "product/app_typhra.h"
#include "product/app_typhra_texts.h"
#include "product/document_typhra.h"

#include "canvas/layer_inspector.h"

#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/kn_dynamic_menu_builder.h"
#include "framework/splash_time_monitor.h"
#include "inspectors/tool_manager.h"
#include "inspectors/typhra_controller.h"
#include "product/app_delegate_moldra.h"
#include "product/defaults_mx.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace moldra {

namespace {

void logLine(const char* text)
{
    qCWarning(lcApp, "%s", text);
}

} // namespace

AppKestrin* AppTyphra::init()
{
    if (!AppKestrin::init()) {
        logLine("Died in AppKestrin init");
        return nullptr;
    }
    getDefaults();
    // Tool plug-ins load before any document is read: a document may hold
    // graphics of their classes.
    ToolManager::sharedInstance();
    buildMainMenu();
    // Add-ons' items join the menus once they exist; no add-on loads
    // before its item is chosen.
    KNDynamicMenuBuilder* addOns = KNDynamicMenuBuilder::sharedInstance();
    addOns->setMainMenu(mainMenu_.get());
    addOns->loadDynamicMenuItems(this);
    installMenuBarFilter();
    return this;
}

void AppTyphra::getDefaults()
{
    DefaultsMX::registerDefaults();
    setDefaults(DefaultsMX::sharedInstance());
}

void AppTyphra::getDelegate()
{
    installDelegate(std::make_shared<AppDelegateMoldra>());
}

void AppTyphra::applicationDidFinishLaunching(Object*)
{
    float p = 0.0f;
    std::shared_ptr<SplashTimeMonitor> splash = SplashTimeMonitor::new_();
    splash->setWindowTitle(appTexts::moldra("Moldra Load Process"));
    splash->beginTiming(this);
    auto step = [&splash](float fraction, const char* title) {
        if (splash)
            splash->nextStepTitle(fraction, appTexts::moldra(title));
    };

    if (KNGetDefaultBoolValue(QStringLiteral("StartWithColorPanel"))) {
        step(p, "Loading Color Panel...");
        orderFrontColorPicker(this);
    }

    step(p, "Loading Useful Art...");
    buildEffectsListsDone(splash.get(), &p);
    p += 0.08f;

    step(p, "Loading Inspector...");
    if (!inspector())
        TyphraController::create(splash.get(), &p);
    p += 0.1f;

    step(p, "Just about done...");
    if (defaults())
        defaults()->finalInit(this);

    if (KNGetDefaultBoolValue(QStringLiteral("StartWithInspector")))
        if (Object* controller = inspector())
            controller->performAction("orderFront:", this);

    if (KNGetDefaultBoolValue(QStringLiteral("StartWithPatternPanel")) && !AppDelegateMoldra::startedByDoubleClick()) {
        try {
            step(p, "Loading Patterns...");
            patternPalette();
        } catch (const std::exception&) {
            splash->endTiming(this);
            splash.reset();
            logLine("Difficulty Loading Patterns: Choose 'Tools->Patterns...' You have created a pattern which "
                    "doesn't want to load");
        }
        p += 0.1f;
    }

    if (KNGetDefaultBoolValue(QStringLiteral("LoadLayersPanelOnLaunch"))) {
        p = 1.0f;
        step(p, "Loading Layer Panel...");
        QXPanelOwner::instance<LayerInspector>()->orderFront(documentTYInWindow(mainWindow()));
    }

    if (splash)
        splash->endTiming(this);
    // Offered already when the launch waited for a request.
    offerServicesOnce();
}

QStringList AppTyphra::commandLineArguments() const
{
    return argumentsForTests_ ? *argumentsForTests_ : QCoreApplication::arguments();
}

void AppTyphra::openCommandLineFiles()
{
    for (const QString& path : commandLineFilePaths())
        documentFromFile(path);
}

void AppTyphra::openCommandLineFiles(const QStringList& arguments)
{
    for (const QString& path : commandLineFilePaths(arguments))
        documentFromFile(path);
}

QStringList AppTyphra::commandLineFilePaths() const
{
    // The Windows build opens no files named on the command line.
    if (buildVariant().isWindows())
        return {};
    return commandLineFilePaths(commandLineArguments());
}

QStringList AppTyphra::commandLineFilePaths(const QStringList& arguments)
{
    // Every path is made absolute before anything opens, against the folder
    // the program started in.
    const QString program = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).canonicalFilePath();
    QStringList paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo info(arguments.at(i));
        if (arguments.at(i).isEmpty() || !info.exists())
            continue; // option words and their values
        if (!program.isEmpty() && info.canonicalFilePath() == program)
            continue;
        paths.append(info.absoluteFilePath());
    }
    return paths;
}

} // namespace moldra
