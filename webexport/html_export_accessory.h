// HTMLExportAccessory: the export save panel's accessory: the export style
// (tag 0 every page in one file, tag 2 a file per page) and the empty-cell
// method, kept in the defaults "HTMLStyle" and "HTMLEmptyMethod".
#pragma once

#include <QPointer>
#include <QWidget>

class QButtonGroup;

namespace moldra {

class DocumentTyphra;

class HTMLExportAccessory {
public:
    // `newFor:`: the shared accessory, set for the document.
    static HTMLExportAccessory& newFor(DocumentTyphra* document);

    // The view the save panel shows (the accessory keeps it).
    QWidget* accessoryView();
    // One page: style 2 chosen and style 0 disabled.
    void setDoc(DocumentTyphra* document);
    void loadDefaults();
    void saveDefaults();
    // The chosen style; 2 when nothing is chosen.
    int htmlExportType() const;
    int outputMethod() const;

private:
    HTMLExportAccessory();
    void loadNib();

    QPointer<QWidget> view_;
    QButtonGroup* styles_ = nullptr;
    QButtonGroup* methods_ = nullptr;
    DocumentTyphra* document_ = nullptr;
};

} // namespace moldra
