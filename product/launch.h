// Moldra's start, as the program runs it: the application object made and
// set up, its delegate's crash reporter installed before launching
// finishes, and the launch itself once the event loop runs (or at the first
// activation, when the user asked to wait for it). The program's main and
// the start-up benchmark share it, so that what is timed is what starts.
#pragma once

#include <functional>

namespace moldra {

class AppTyphra;

// Runs Moldra in this process until it quits; answers the exit status (1
// when the application cannot be set up). `launched`, when given, is called
// on the event loop right after the launch the event loop starts has run,
// so the untitled document's window, when the launch made one, is in front.
int runMoldra(int argc, char** argv, const std::function<void(AppTyphra&)>& launched = {});

} // namespace moldra
