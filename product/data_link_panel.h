// DataLinkPanel: Tools > Links…, the panel of the selected graphic's link:
// where its source lies, how it updates, and the buttons Update Now, Open
// Source, Break Link and Break All Links, the Show Links box, and below them
// the accessory the application installs (KNLinkAccessory).
//
// Breaking is one undoable step (canvas/break_links_change.h). The update
// mode is saved with the document, so choosing one marks it edited.
#pragma once

#include "canvas/links_panel_role.h"

#include "platform/object.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class QVBoxLayout;

namespace moldra {

class Panel;

class DataLinkPanel : public Object, public LinksPanelRole {
    MOLDRA_OBJECT(DataLinkPanel)
public:
    static constexpr bool neverMadeByName = true;

    DataLinkPanel();
    ~DataLinkPanel() override;
    // The one panel, made on first use (never freed); none without widgets.
    static DataLinkPanel* sharedInstance();

    void setLinkManagerIsMultiple(DataLink* link, DataLinkManager* manager, bool multiple, GraphicView* page) override;
    void updateForGraphic(Graphic* graphic) override;
    // The accessory goes below the panel's own controls (once).
    void addAccessoryView(QWidget* view);
    void orderFront();

    DataLink* link() const;
    Panel* panel() const { return panel_.get(); }

    void updateNow(Object* sender);
    void openSource(Object* sender);
    void breakLink(Object* sender);
    void breakAllLinks(Object* sender);
    void showLinks(Object* sender);
    void changeUpdateMode(int mode);

private:
    bool loadNib();
    void reload();
    // Breaks the links as one step of the page's document.
    void breakLinks(std::vector<std::shared_ptr<DataLink>> links, bool all);

    std::unique_ptr<Panel> panel_;
    QLabel* source_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QPushButton* updateNow_ = nullptr;
    QPushButton* openSource_ = nullptr;
    QPushButton* breakLink_ = nullptr;
    QPushButton* breakAllLinks_ = nullptr;
    QCheckBox* showLinks_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QWidget* accessory_ = nullptr;
    std::weak_ptr<Object> link_;
    std::weak_ptr<Object> manager_;
    bool multiple_ = false;
    QPointer<GraphicView> page_;
    QMetaObject::Connection pageGone_;
};

} // namespace moldra
