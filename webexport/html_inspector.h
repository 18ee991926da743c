// The "URL Inspector": the link of the selected graphics — none, a page of
// this document, or an address — with its comment (the ALT text) and an
// alternate image address. Every control applies what the panel shows to
// the whole selection at once, as one "URL change" step; the link switch
// off removes the links.
//
// Controls (object names as the fields): hasHTMLRecordSwitch,
// thisDocOrURLMatrix (tag 0 a page of this document, 1 an address),
// pageNumField, urlField, commentField, altImageURLField. The page field
// takes 1 to the document's page count; any other number is refused and
// the field shows the link's page again.
#pragma once

#include "inspectors/inspector.h"

#include <memory>

namespace moldra {

class Button;
class HTMLRecord;
class NumberField;
class TextField;

class HTMLInspector : public InspectorGV {
    MOLDRA_OBJECT(HTMLInspector)
public:
    HTMLInspector();
    ~HTMLInspector() override;

    QString inspectorName() const override { return QStringLiteral("URL Inspector"); }
    // The graphic's link: a page number of 0 shows as 1.
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic*) override { }

    // Enables the controls that the switch and the matrix leave in use.
    void updateUI(Object* sender);
    // The link the panel shows; none with the switch off.
    std::shared_ptr<HTMLRecord> htmlRecord() const;
    // The panel's link to every selected graphic, one step.
    void updateHTMLRecord(Object* sender);

    Button* hasHTMLRecordSwitch() const { return hasHTMLRecordSwitch_; }
    Matrix* thisDocOrURLMatrix() const { return thisDocOrURLMatrix_; }
    NumberField* pageNumField() const { return pageNumField_; }
    TextField* urlField() const { return urlField_; }
    TextField* commentField() const { return commentField_; }
    TextField* altImageURLField() const { return altImageURLField_; }

protected:
    QWidget* makeInterface() override;

private:
    // The page count of the inspected page's document; 1 without one.
    int pageCount() const;

    Button* hasHTMLRecordSwitch_ = nullptr;
    Matrix* thisDocOrURLMatrix_ = nullptr;
    NumberField* pageNumField_ = nullptr;
    TextField* urlField_ = nullptr;
    TextField* commentField_ = nullptr;
    TextField* altImageURLField_ = nullptr;
    int shownPage_ = 1;
    // The address the shown graphics link to, put back when one a page may
    // not link to is typed.
    QString shownAddress_;
};

} // namespace moldra
