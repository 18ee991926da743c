// FXPanel: the effects panel the effect library (effects/fx_manager.h)
// shows: a floating panel 265 points wide with a scrolled matrix of named
// previews, three to a row. Built in code; made by name ("FXPanel") by the
// manager, which reaches it through FXPanelRole. It owns the matrix's
// drags for the manager.
#pragma once

#include "effects/fx_panel_role.h"

#include "inspectors/fx_matrix.h"

#include "platform/object.h"

#include <memory>

class QScrollArea;

namespace moldra {

class FXPanel : public Object, public FXPanelRole, public FXMatrixOwner {
    MOLDRA_OBJECT(FXPanel)
public:
    FXPanel();
    ~FXPanel() override;

    static constexpr int kColumns = 3;

    void loadInterface(FXManager& manager) override;
    Panel* panel() const override { return panel_.get(); }
    Matrix* matrix() const override { return matrix_; }
    void scrollRowToVisible(int row) override;

    // The interface's matrix replaced by the effects panel's own.
    void setMatrix(Matrix* laidOut);

    QString pasteboardType() const override;
    bool fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) override;
    bool copyFXFile(const QString& path) override;

private:
    FXManager* manager_ = nullptr;
    std::unique_ptr<Panel> panel_;
    QScrollArea* scroll_ = nullptr;
    FXMatrix* matrix_ = nullptr;
};

} // namespace moldra
