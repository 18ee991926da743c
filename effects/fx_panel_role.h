// What the effect library (effects/fx_manager.h) asks of its panel, which
// the inspectors build: a floating panel holding a scrolled matrix of named
// previews, whose cells drag out as file names and take dropped files.
//
// The panel class registers itself under the name "FXPanel"; the manager
// makes it by that name, so the effect library reaches the panel only
// through this role.
#pragma once

namespace moldra {

class FXManager;
class Matrix;
class Panel;

class FXPanelRole {
public:
    virtual ~FXPanelRole() = default;

    // Builds the panel and its matrix, the manager its matrix's owner.
    virtual void loadInterface(FXManager& manager) = 0;
    virtual Panel* panel() const = 0;
    virtual Matrix* matrix() const = 0;
    // The matrix's row scrolled into view.
    virtual void scrollRowToVisible(int row) = 0;
};

} // namespace moldra
