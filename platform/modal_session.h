// Modal runs of a window: while one runs, only that window (and what it
// opens) takes input; the rest of the application waits.
//
//   runModalForWindow     shows the window and runs a nested event loop until
//                         stopModal, stopModalWithCode or abortModal; answers
//                         the code.
//   beginModalSessionForWindow / runModalSession / endModalSession
//                         the same, step by step, for a long operation that
//                         keeps its window responsive: each runModalSession
//                         handles the events waiting at that moment and
//                         answers RunContinuesResponse while the session runs,
//                         or the code it was stopped with.
//
// stopModal, stopModalWithCode and abortModal act on the innermost run or
// session (they may be called from anywhere on the event loop's thread: a
// button of the window, a timer). A modal window that leaves the screen while
// its run is still going aborts the run, so that no loop is left waiting for
// a window nobody can reach.
//
// The answers are the classic ones.
#pragma once

namespace moldra {

class Window;

enum ModalResponse : int {
    RunStoppedResponse = -1000,
    RunAbortedResponse = -1001,
    RunContinuesResponse = -1002,
};

// A session between begin and end; made and freed by these functions.
class ModalSession;

int runModalForWindow(Window& window);

ModalSession* beginModalSessionForWindow(Window& window);
// RunAbortedResponse for a session that is not running (ended, or never
// begun).
int runModalSession(ModalSession* session);
// Ends the session and frees it; ending a session inside it ends the inner
// ones too. Nothing happens for a session that is not running.
void endModalSession(ModalSession* session);

void stopModal();
void stopModalWithCode(int code);
void abortModal();

// The window of the innermost modal run or session, or none.
Window* modalWindow();

} // namespace moldra
