// The document window's zoom accessory with page controls: beside the
// framework's zoom pop-up it shows the selected graphic's name (or a live
// read-out while a graphic is drawn), a previous-page button, the current
// page's number (editable: Return goes there), the number of pages and a
// next-page button. Every page action goes to the document that is the
// delegate of the accessory's window. It holds no export well.
//
// Widgets, named for tests: "GraphicNameField", "PageButtonMatrix" (column
// 0 previous, column 1 next), "PageNumberField", "TotalPagesField", and the
// framework accessory's own.
#pragma once

#include "framework/zoom_scroller_accessory.h"
#include "platform/matrix.h"
#include "platform/text_field.h"

#include <QLabel>
#include <QPointer>

namespace moldra {

class DocumentTyphra;

class ZoomMultiPageAccessory : public ZoomScrollerAccessory {
    MOLDRA_OBJECT(ZoomMultiPageAccessory)
public:
    ZoomMultiPageAccessory();
    ~ZoomMultiPageAccessory() override;

    // The document's zoom class: an accessory of this class for the scroll
    // view.
    static std::shared_ptr<ZoomAccessoryRole> newForScrollView(TiledScrollView* scrollView);

    // The framework's controls, then the page controls before them.
    bool loadNibFromZone() override;

    void updatePageNumber(int number);
    // Previous enabled above page 1, next below the last page; the fields
    // show the current page and the count.
    void updateButtons(Object* sender = nullptr);
    // The page field shows one less (at least 1) and the document goes to
    // the previous page; the canvas takes the keyboard.
    void decrementPage(Object* sender);
    void incrementPage(Object* sender);
    // The page typed into the field: an existing page is shown (below 1
    // page 1); past the last, the user is asked whether to add or to
    // duplicate the missing pages.
    void goDirectlyToPage(Object* sender);
    // Return in the page field goes to the page; other endings do nothing.
    void controlTextDidEndEditing(const Notification& notification) override;
    int validatedPageNumber(int number) const;
    void setSelectedGraphicName(const QString& name) override;
    // The canvas steps its selection, then takes the keyboard.
    void selectNext(Object* sender);
    void selectPrev(Object* sender);
    // No export well.
    Object* dataWell() const { return nullptr; }

    TextField* pageNumberField() const { return pageNumberField_; }
    QLabel* totalPagesField() const { return totalPagesField_; }
    Matrix* buttonMatrix() const { return buttonMatrix_; }
    QLabel* graphicNameField() const { return graphicNameField_; }

private:
    DocumentTyphra* document() const;
    void pageFieldEnded(Object* sender);

    QPointer<TextField> pageNumberField_;
    QPointer<QLabel> totalPagesField_;
    QPointer<Matrix> buttonMatrix_;
    QPointer<QLabel> graphicNameField_;
};

} // namespace moldra
