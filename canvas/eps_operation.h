// Marks the time during which a page is written as an EPS file.
//
// The canvas's trailer hook ends the page with showpage only in EPS output:
// a print job ends each sheet itself, and the screen must never get one.
// Whoever writes an EPS file (the EPS writers of the page and its selection)
// keeps one of these alive while the print operation runs. Scopes nest.
#pragma once

namespace moldra {

class EPSOperationScope {
public:
    EPSOperationScope();
    ~EPSOperationScope();
    EPSOperationScope(const EPSOperationScope&) = delete;
    EPSOperationScope& operator=(const EPSOperationScope&) = delete;

    // True while a scope is alive on this thread.
    static bool isActive();
};

} // namespace moldra
