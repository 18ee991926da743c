// The template panels' accessory views. OpenTemplateAccessory, below the
// New From Template panel: two radio buttons choose the personal template
// folder (tag 0) or the shared one (tag 1), and "New Empty Document" skips
// the template for a plain new document. SaveTemplateAccessory, below the
// Save To Template panel: the same folder choice, kept apart from the open
// panel's. The folder chosen is applied before every run of the panel and
// at once while it runs.
#pragma once

#include "platform/object.h"

#include <QPointer>

class QButtonGroup;
class QWidget;

namespace moldra {

class SavePanel;

class OpenTemplateAccessory : public Object {
    MOLDRA_OBJECT(OpenTemplateAccessory)
public:
    OpenTemplateAccessory();
    ~OpenTemplateAccessory() override;

    // The instance the New From Template panel shows, made on first use.
    static OpenTemplateAccessory& instance();

    QWidget* accessoryView();
    // 0 the personal folder, 1 the shared one.
    int pathTag() const;
    // The panel running with the accessory shows the chosen folder.
    void changeTemplatePath(Object* sender);
    // The panel's folder set from the choice, before the panel runs; false
    // (said to the user) when there is no template folder to show.
    bool updatePath(SavePanel& panel);
    // No template: the application opens a plain new document, and the
    // panel stops.
    void justOpenANewOne(Object* sender);

protected:
    // Builds the view; the open accessory also offers the plain document.
    void loadNib(bool offersPlainDocument);
    QString chosenFolder() const;
    // The chosen folder; when it does not exist the user is told, and a
    // shared choice falls back to the personal folder.
    QString existingChosenFolder();

private:
    QPointer<QWidget> accView_;
    QButtonGroup* pathMatrix_ = nullptr; // owned by the view
};

class SaveTemplateAccessory : public OpenTemplateAccessory {
    MOLDRA_OBJECT(SaveTemplateAccessory)
public:
    SaveTemplateAccessory();
    // The instance the Save To Template panel shows, made on first use.
    static SaveTemplateAccessory& instance();
};

} // namespace moldra
