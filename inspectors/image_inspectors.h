// The image inspectors: read-only facts of an image graphic. The base shows
// the picture's natural size, the scales and, for a linked image, its file;
// "EPSImage" adds the kind of its representation, "TIFFImage" the layout of
// its bitmap (bits, bytes, planes, samples, colour space, alpha,
// compression). They change nothing and record nothing.
//
// Controls (object names as the fields): widthHeightForm0/1, scaleForm0/1,
// linkForm (shown only for a linked image), descriptionField, bppBprForm0/1,
// npBppSppForm0/1/2, colorSpacePop, compressionPop, hasAlphaSwitch.
#pragma once

#include "inspectors/inspector.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace moldra {

class ImageInspector : public InspectorGV {
    MOLDRA_OBJECT(ImageInspector)
public:
    bool canInspect(Graphic* graphic) override;
    void takeValuesFromTYG(Graphic* graphic) override;
    void loadValuesIntoTYG(Graphic*) override { }

    QLineEdit* linkForm() const { return linkForm_; }

protected:
    QWidget* makeInterface() override;
    QLineEdit* field(const char* name);
    QWidget* content_ = nullptr;
    QFormLayout* form_ = nullptr;

private:
    QLineEdit* widthHeight_[2] {};
    QLineEdit* scale_[2] {};
    QLineEdit* linkForm_ = nullptr;
};

class EPSImageInspector : public ImageInspector {
    MOLDRA_OBJECT(EPSImageInspector)
public:
    QString inspectorName() const override { return QStringLiteral("Image Inspector"); }
    void takeValuesFromTYG(Graphic* graphic) override;

protected:
    QWidget* makeInterface() override;

private:
    QLineEdit* descriptionField_ = nullptr;
};

class TIFFImageInspector : public ImageInspector {
    MOLDRA_OBJECT(TIFFImageInspector)
public:
    QString inspectorName() const override { return QStringLiteral("TIFF Image Inspector"); }
    void takeValuesFromTYG(Graphic* graphic) override;
    // The name of a TIFF compression code; "None" (from the table "Moldra")
    // for 1 and any code it does not know.
    static QString localizedNameForTIFFCompressionType(int code);

protected:
    QWidget* makeInterface() override;

private:
    QLineEdit* bppBpr_[2] {};
    QLineEdit* npBppSpp_[3] {};
    QLineEdit* colorSpacePop_ = nullptr;
    QLineEdit* compressionPop_ = nullptr;
    QCheckBox* hasAlphaSwitch_ = nullptr;
};

} // namespace moldra
