// The product's application delegate: the crash and exception reporter, and
// the once-only launch. The framework's part of launching runs at the first
// of: launching finished, the application became active, a file was opened
// from outside, a service request; the heavy launch waits for one of the
// last three when the default "DontActivate" is set.
#pragma once

#include "framework/app_delegate_kestrin.h"

#include <QString>

namespace moldra {

class AppDelegateMoldra : public AppDelegateKestrin {
    MOLDRA_OBJECT(AppDelegateMoldra)
public:
    AppDelegateMoldra();
    ~AppDelegateMoldra() override;

    // The texts of the crash and exception alert, then the reporter:
    // uncaught exceptions reported, raised ones only when uncaught.
    void applicationWillFinishLaunching(const Notification& notification) override;
    // initApp with none.
    void applicationDidFinishLaunching(const Notification& notification) override;
    // initApp with this delegate.
    void applicationDidBecomeActive(const Notification& notification);
    // A file opened from outside: no untitled start-up document, the launch
    // (when it has not run), then the file. Answers whether it opened.
    bool applicationOpenFile(Object* application, const QString& path);
    // The framework's part of launching once; unless `sender` is none and
    // "DontActivate" is set, the heavy launch and the command line's files,
    // once per process. Answers this delegate.
    AppDelegateMoldra* initApp(Object* sender);
    void openCommandLineFiles() override;
    // The session ends without questions: every document with unsaved
    // changes is saved by its emergency save (a never-saved one as
    // SAVED_<n>.moldra in the home folder). The session may end.
    bool saveForSessionEnd() override;
    void noFilesWereOpened() override { }
    static bool startedByDoubleClick();

    // The crash alert's message.
    static QString crashMessage();

    // Tests only: the process-wide flags back to NO; or, for tests about
    // something else than the launch, the launch counted as done.
    static void resetForTests();
    static void setLaunchedForTests();
    static bool inited();
    static bool restInited();

private:
    bool observingActivation_ = false;
};

} // namespace moldra
