#include "product/app_delegate_moldra.h"
#include "product/app_typhra_texts.h"

#include "framework/build_variant.h"
#include "framework/defaults_helpers.h"
#include "framework/defaults_kn.h"
#include "framework/kv_error.h"
#include "framework/support_addresses.h"
#include "platform/notification_center.h"
#include "platform/qt_application.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"
#include "platform/window.h"

#include <memory>
#include <vector>

namespace moldra {

MOLDRA_DEFINE_CLASS(AppDelegateMoldra, AppDelegateKestrin, 0)

namespace {

// Process-wide: the launch runs once, whichever object asks for it.
bool initedFlag = false;
bool restInitedFlag = false;
bool startedByDoubleClickFlag = false;

// Tells the defaults that the launch opens no untitled document: a file
// opens instead.
void launchMakesNoUntitledDocument(AppTyphra* app)
{
    if (app && app->defaults())
        app->defaults()->dontNeedOne();
    else
        DefaultsKN::sharedInstance()->dontNeedOne();
}

} // namespace

AppDelegateMoldra::AppDelegateMoldra()
{
    // Becoming active is one of the events that start the launch.
    NotificationCenter::defaultCenter().addObserver(
        this, [this](const Notification& n) { applicationDidBecomeActive(n); },
        applicationDidBecomeActiveNotification());
    observingActivation_ = true;
}

AppDelegateMoldra::~AppDelegateMoldra()
{
    if (observingActivation_)
        NotificationCenter::defaultCenter().removeObserver(this, applicationDidBecomeActiveNotification());
}

QString AppDelegateMoldra::crashMessage()
{
    return appTexts::moldra("An Unexpected Error has occured - a program backtrace can be found in the Console. "
                      "Please submit it - with the steps required to reproduce it - to")
        + QStringLiteral(" <") + supportAddresses().crashReportEmail + QLatin1Char('>');
}

void AppDelegateMoldra::applicationWillFinishLaunching(const Notification&)
{
    KVError::setExceptionMessages(appTexts::moldra("Program Error"), crashMessage(),
        appTexts::kestrinLib(QStringLiteral("OK")));
    KVError::setup();
    KVError::catchAllExceptions(false);
    KVError::catchUncaughtExceptions(true);
}

void AppDelegateMoldra::applicationDidFinishLaunching(const Notification&)
{
    initApp(nullptr);
}

bool AppDelegateMoldra::saveForSessionEnd()
{
    AppTyphra* app = AppTyphra::shared();
    if (!app)
        return true;
    std::vector<std::shared_ptr<DocumentTyphra>> documents;
    const std::vector<Window*> list = app->windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (DocumentTyphra* document = documentTYInWindow(*it); document && document->isDirty())
            documents.push_back(std::static_pointer_cast<DocumentTyphra>(document->shared_from_this()));
    for (const std::shared_ptr<DocumentTyphra>& document : documents)
        document->emergencySave();
    return true;
}

void AppDelegateMoldra::applicationDidBecomeActive(const Notification&)
{
    initApp(this);
}

AppDelegateMoldra* AppDelegateMoldra::initApp(Object* sender)
{
    if (!initedFlag) {
        initedFlag = true;
        AppDelegateKestrin::applicationDidFinishLaunching(Notification {QString(), Application::shared(), {}});
    }
    // The Windows build always runs the whole launch.
    if (!sender && !buildVariant().isWindows() && KNGetDefaultBoolValue(QStringLiteral("DontActivate"))) {
        // The launch waits for activation, a file or a service request: the
        // services are offered now so that a request can come.
        if (AppTyphra* app = AppTyphra::shared())
            app->offerServicesOnce();
        return this;
    }
    if (restInitedFlag)
        return this;
    restInitedFlag = true;
    if (AppTyphra* app = AppTyphra::shared()) {
        // A file named on the command line is what the user came for: the
        // launch makes no untitled document beside it.
        if (!app->commandLineFilePaths().isEmpty())
            launchMakesNoUntitledDocument(app);
        app->applicationDidFinishLaunching(nullptr);
    }
    openCommandLineFiles();
    return this;
}

bool AppDelegateMoldra::applicationOpenFile(Object* application, const QString& path)
{
    const bool wasInited = initedFlag;
    AppTyphra* app = AppTyphra::shared();
    launchMakesNoUntitledDocument(app);
    startedByDoubleClickFlag = true;
    initApp(this);
    const bool opened = app && app->applicationOpenFile(application, path);
    // The launch left the pattern palette out because of the file; it comes
    // after the file.
    if (KNGetDefaultBoolValue(QStringLiteral("StartWithPatternPanel")) && !wasInited && app)
        app->patternPalette();
    return opened;
}

void AppDelegateMoldra::openCommandLineFiles()
{
    if (AppTyphra* app = AppTyphra::shared())
        app->openCommandLineFiles();
}

bool AppDelegateMoldra::startedByDoubleClick()
{
    return startedByDoubleClickFlag;
}

bool AppDelegateMoldra::inited()
{
    return initedFlag;
}

bool AppDelegateMoldra::restInited()
{
    return restInitedFlag;
}

void AppDelegateMoldra::setLaunchedForTests()
{
    initedFlag = true;
    restInitedFlag = true;
}

void AppDelegateMoldra::resetForTests()
{
    initedFlag = false;
    restInitedFlag = false;
    startedByDoubleClickFlag = false;
}

} // namespace moldra
