// What the document tests share: a plain archivable view that records a
// mark for every click (an undoable change), a document that saves the base
// layout the framework reads, and a fixture with the application, the
// registered defaults and a temporary folder for document folders.
#pragma once

#include "canvas/change.h"
#include "framework/app_kestrin.h"
#include "framework/document_kestrin.h"
#include "platform/responder.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sys/fsuid.h>
#include <unistd.h>

class QAbstractButton;

namespace moldra::test {

// A page of `marks` clicks. Archived as its size and its marks.
class MarkView : public QWidget, public Responder {
    MOLDRA_OBJECT(MarkView)
public:
    MarkView();

    int marks = 0;
    // Set when a view is read while the application says a document loads.
    static inline bool loadingSeen = false;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    // A click adds a mark as one undoable change.
    void mousePressEvent(QMouseEvent* event) override;
};

// One mark more; undo takes it away.
class AddMarkChange : public Change {
public:
    explicit AddMarkChange(MarkView& view) : view_(&view) { }
    QString changeName() const override { return QStringLiteral("Mark"); }
    void undoChange() override;
    void redoChange() override;

private:
    MarkView* view_;
};

// Saves the base layout: "i" version, @ print settings, the window's content
// rectangle, @ view, into <name>.moldra/document.moldra, atomically. Its view
// is a MarkView; a subclass may name another archivable view class.
class SavingDocument : public DocumentKestrin {
    MOLDRA_OBJECT(SavingDocument)
public:
    using DocumentKestrin::DocumentKestrin;

    const ClassInfo* viewClass() const override;
    bool saveDocument() override;

    MarkView* markView() const { return dynamic_cast<MarkView*>(view()); }

    int saves = 0;
    int failedSaves = 0;
};

// The archive SavingDocument writes, for its view.
QByteArray baseArchive(const Object& view, const PrintInfo& printInfo, const Rect& windowRect);

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString& name) const;
    // Clicks the view of the document (a real mouse press): one mark.
    void clickView(SavingDocument& document);
    // Presses the alert's button named `buttonName` with a real click, and
    // keeps the alert's title and message.
    void answerAlert(const char* buttonName);
    // The same for alerts that come one after the other.
    void answerAlerts(std::vector<const char*> buttonNames);
    // Types `name` into the running save panel and presses Return.
    void answerSavePanel(const QString& name);
    void cancelSavePanel();

    // What the last alert answered by answerAlert showed.
    QString alertTitle;
    QString alertMessage;
    std::vector<QString> alertButtons;
    int alertsAnswered = 0;
    // The waits for panels that never came end with the test.
    QObject modalWaits;

    QTemporaryDir temp;
    // Fails the test and closes any modal panel that nobody answers for
    // ten seconds, so that a test never waits for ever.
    std::unique_ptr<QTimer> watchdog;
    QPointer<QWidget> waitingModal;
    int waitedMs = 0;
    std::unique_ptr<AppKestrin> app;
    Application* previous = nullptr;
};

// Permissions bind root too while this lives: the thread's file-system user
// becomes "nobody" (folders it must reach are opened to everybody first).
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser()
    {
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~AsUnprivilegedUser()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
    }
};

// Replaces the proposed name in the running save panel with `name`, typed,
// then presses Return; a whole path goes to its folder first.
void typeIntoSavePanel(QWidget* dialog, const QString& name);

// The visible button titles of an alert, default first.
std::vector<QString> alertButtonTitles(QWidget* alert);
QString alertText(QWidget* alert);

} // namespace moldra::test
