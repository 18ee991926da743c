// A source window of the PostScript windows: a plain-text PostScript file
// the user edits, runs (in the output window, product/yap_output.h), gives
// an EPS header, copies as PostScript and makes a graphic of.
//
// Text and files: a file is read as the platform's 8-bit text (NextStep,
// platform/ps_encoding.h) and saved, run and pasted back in it, so a file's
// bytes go through a window unchanged. Only a regular file of at most
// largestFile is read; a file with a byte that stands for no character (NUL,
// 0xFE, 0xFF) is refused as unreadable, since it could not be saved back.
// A text holding a character the encoding lacks is neither saved ("Can't
// write file." with the reason) nor run (the output window's title says
// why): nothing is dropped on the way.
//
// Edited code is never lost unasked: closing an edited window, quitting,
// and opening or dropping a file into it first ask the close question
// ("%@ has changes. Save them?"), whose Save goes through savePS.
//
// Documents are alive while their window is open; the open ones are kept
// in a list of this class (openDocuments).
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window_delegate.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class MenuItem;
class PSText;
class Window;
class YapControl;

class YapDocument : public Object, public WindowDelegate {
    MOLDRA_OBJECT(YapDocument)
public:
    // Made with its window (new_), never by name.
    static constexpr bool neverMadeByName = true;

    // The largest file a window reads.
    static constexpr qint64 largestFile = 16 * 1024 * 1024;

    YapDocument();
    ~YapDocument() override;

    // new / init: a new source window, placed by the cascade, named "PS
    // untitled <n>", key and in front; none without widgets.
    static std::shared_ptr<YapDocument> new_();
    // init, keeping the controller, with the text first responder.
    static std::shared_ptr<YapDocument> initForController(YapControl* controller);
    // A new source window that loads the file; none when it cannot be read
    // (the new untitled window then stays open).
    static std::shared_ptr<YapDocument> newFromFile(const QString& path);

    // The open source windows, in the order they were made.
    static std::vector<std::shared_ptr<YapDocument>> openDocuments();
    // Some open source window holds edited code.
    static bool anyEdited();
    // Quitting with "Review Unsaved": every edited source window asks the
    // close question and closes; false when one was cancelled.
    static bool reviewEditedBeforeQuit();
    // Closes every source window without asking and starts naming and
    // placing from the beginning again.
    static void resetForTests();

    // The file's text in this window (newFromFile: / loadTextFromFile:):
    // this document, or none when the file cannot be read (nothing changes
    // then). Edited code is asked about first; a cancelled question also
    // answers none.
    YapDocument* loadTextFromFile(const QString& path);
    YapDocument* newFromFileInstance(const QString& path) { return loadTextFromFile(path); }
    enum class LoadResult { Loaded, Unreadable, Cancelled };
    LoadResult loadFile(const QString& path);

    Window* window() const { return window_.get(); }
    PSText* text() const { return text_; }
    YapControl* controller() const;
    void setController(YapControl* controller) { controller_ = controller; }
    // The code as the file holds it: lines end in "\n", no-break spaces kept.
    QString string() const;

    // --- Names ------------------------------------------------------------
    const QString& docName() const { return name_; }
    const QString& directory() const { return directory_; }
    // The directory joined with the name; "" while there is no name.
    QString filename();
    bool setNameAndDirectory(const QString& name, const QString& directory);
    // A null path changes nothing; otherwise its last component names the
    // document and the rest is its directory.
    bool setName(const QString& path);

    // --- Commands -----------------------------------------------------------
    void anotherWindow(Object* sender);
    void pasteIn(Object* sender);
    void orderCodeWindowFront(Object* sender);
    void makeDocFirstResponder();
    void openPS(Object* sender);
    void savePS(Object* sender);
    void savePSAs(Object* sender);
    // Writes the code to `path` atomically; on success the document takes
    // the path's name and is no longer edited. A failure is said in an
    // alert and leaves name and edited mark alone. Answers whether it was
    // written.
    bool saveDocument(const QString& path);
    // Closes the window as its close button does (asking about edits).
    void close(Object* sender);
    void clearAndExecute(Object* sender);
    void execute(Object* sender);
    void executeWithClear(bool flag);

    // --- EPS ----------------------------------------------------------------
    // The conformance test: an EPS header's first line, or the user's say.
    bool hasHeader();
    void copyToPS(Object* sender);
    void makeGraphic(Object* sender);
    void emitHeader(Object* sender);
    // The header, each value kept on its own comment line.
    QString emitHeaderToDateBBox(const QString& date, const Rect& bbox) const;

    // --- Find ---------------------------------------------------------------
    void findPanel(Object* sender);
    void orderFrontFindPanel(Object* sender);
    void findNext(Object* sender);
    void findPrevious(Object* sender);
    void enterSelection(Object* sender);
    void doFindSelection(Object* sender) { enterSelection(sender); }
    void jumpToSelection(Object* sender);

    bool validateMenuItem(MenuItem& item) override;
    void resetCursor(Object*) { }
    bool isSameAs(Object*) const { return false; }

    // --- Window delegate ------------------------------------------------------
    bool windowShouldClose(Window& sender) override;
    void windowWillClose(Window& sender) override;
    void windowDidResignKey(Window& sender) override;

    // Before edited code could be lost: the close question under `title`
    // ("%@ has changes. Save them?", Save / Don't Save / Cancel), whose Save
    // saves through savePS. True to go on: nothing was edited, an untitled
    // window holds no text, it was saved, or the user let the changes go.
    bool mayLoseEdits(const QString& title);

private:
    bool build();
    // The file's text, or none when it cannot be read as text.
    static std::optional<QString> readText(const QString& path);
    // Shows a text read from `path`: replaces the code and takes the name.
    void showLoadedText(const QString& text, const QString& path);
    // Make Graphic once the server drew the code: pasted into the front
    // drawing; or refused, saying why.
    void placeGraphic(const QString& code);
    void refuseGraphic(const QString& reason);
    // savePS with its answer: whether the code was saved.
    bool saveThroughPanelOrName(bool alwaysPanel);
    void textChanged();

    std::unique_ptr<Window> window_;
    PSText* text_ = nullptr;
    YapControl* controller_ = nullptr;
    QString name_;
    QString directory_;
    // The program replaces the text (a file loaded): no edit of the user's.
    bool loading_ = false;
};

} // namespace moldra
