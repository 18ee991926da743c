/*
 * Fills panels of read-only fields from an image graphic; data runs one way, from graphic to
 * controls. The base makeInterface creates the content widget and the form, and each subclass
 * calls it first and then appends its own rows to that form. takeValuesFromTYG is layered in the
 * same way: the base writes size, scales and link, then the subclass adds what it reads from the
 * representation or the bitmap. The field pointers are set only when the controls are built, so
 * each level tests isLoaded before it writes.
 */
#include "inspectors/image_inspectors.h"

#include "graphics/image.h"

#include "platform/string_table.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace moldra {

MOLDRA_DEFINE_CLASS(ImageInspector, InspectorGV, 0)
MOLDRA_DEFINE_CLASS(EPSImageInspector, ImageInspector, 0)
MOLDRA_DEFINE_CLASS(TIFFImageInspector, ImageInspector, 0)

namespace {

// Six significant digits without trailing zeros: 612 gives "612", 33.333333 gives "33.3333", and
// 1234567 switches to "1.23457e+06".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

// The field becomes a child of content_, which must therefore exist already; Qt deletes the field
// together with it.
QLineEdit* ImageInspector::field(const char* name)
{
    auto* edit = new QLineEdit(content_);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

QWidget* ImageInspector::makeInterface()
{
    content_ = new QWidget;
    form_ = new QFormLayout(content_);
    // into must point at an array of at least two pointers, as both elements are overwritten. The
    // row layout gets its parent when addRow hands it to the form.
    const auto pair = [&](const char* a, const char* b, QLineEdit** into, const QString& label) {
        auto* row = new QHBoxLayout;
        into[0] = field(a);
        into[1] = field(b);
        row->addWidget(into[0]);
        row->addWidget(into[1]);
        form_->addRow(label, row);
    };
    pair("widthHeightForm0", "widthHeightForm1", widthHeight_, QStringLiteral("Size:"));
    pair("scaleForm0", "scaleForm1", scale_, QStringLiteral("Scale %:"));
    linkForm_ = field("linkForm");
    form_->addRow(QStringLiteral("Linked to:"), linkForm_);
    // The row starts hidden; takeValuesFromTYG shows it when a linked image arrives.
    form_->setRowVisible(linkForm_, false);
    return content_;
}

bool ImageInspector::canInspect(Graphic* graphic)
{
    return graphic && graphic->isKindOf("Image");
}

void ImageInspector::takeValuesFromTYG(Graphic* graphic)
{
    // The cast gives null for a null graphic as well as for one of another class, so the test
    // below covers both.
    auto* image = dynamic_cast<Image*>(graphic);
    if (!isLoaded() || !image)
        return;
    const Size size = image->image() ? image->image()->size() : Size();
    widthHeight_[0]->setText(number(size.width));
    widthHeight_[1]->setText(number(size.height));
    // The graphic holds factors and the panel shows percentages: 0.5 appears as 50.
    scale_[0]->setText(number(image->xscale() * 100));
    scale_[1]->setText(number(image->yscale() * 100));
    const bool linked = image->link() != nullptr;
    // An unlinked image clears the text too, so the hidden row does not hold on to an earlier file
    // name.
    linkForm_->setText(linked ? image->linkSourceFilename() : QString());
    form_->setRowVisible(linkForm_, linked);
}

QWidget* EPSImageInspector::makeInterface()
{
    // This call has to come first, because field and addRow below use the content_ and form_ it
    // creates.
    QWidget* view = ImageInspector::makeInterface();
    descriptionField_ = field("descriptionField");
    form_->addRow(QStringLiteral("Kind:"), descriptionField_);
    return view;
}

void EPSImageInspector::takeValuesFromTYG(Graphic* graphic)
{
    ImageInspector::takeValuesFromTYG(graphic);
    // The base may have returned early without saying so, hence the same tests again before
    // descriptionField_ is used.
    auto* image = dynamic_cast<Image*>(graphic);
    if (!isLoaded() || !image)
        return;
    const ImageRep* rep = image->image() ? image->image()->bestRepresentation() : nullptr;
    // No representation gives an empty field; any representation that is not a bitmap is shown as
    // EPS.
    descriptionField_->setText(!rep ? QString() : rep->isBitmap() ? QStringLiteral("Bitmap") : QStringLiteral("EPS"));
}

QWidget* TIFFImageInspector::makeInterface()
{
    QWidget* view = ImageInspector::makeInterface();
    auto* bits = new QHBoxLayout;
    bppBpr_[0] = field("bppBprForm0");
    bppBpr_[1] = field("bppBprForm1");
    bits->addWidget(bppBpr_[0]);
    bits->addWidget(bppBpr_[1]);
    form_->addRow(QStringLiteral("Bits/pixel, bytes/row:"), bits);
    auto* planes = new QHBoxLayout;
    const char* names[3] = { "npBppSppForm0", "npBppSppForm1", "npBppSppForm2" };
    for (int i = 0; i < 3; ++i) {
        npBppSpp_[i] = field(names[i]);
        planes->addWidget(npBppSpp_[i]);
    }
    form_->addRow(QStringLiteral("Planes, bytes/plane, samples:"), planes);
    colorSpacePop_ = field("colorSpacePop");
    form_->addRow(QStringLiteral("Colour space:"), colorSpacePop_);
    compressionPop_ = field("compressionPop");
    form_->addRow(QStringLiteral("Compression:"), compressionPop_);
    hasAlphaSwitch_ = new QCheckBox(QStringLiteral("Alpha"), content_);
    hasAlphaSwitch_->setObjectName(QStringLiteral("hasAlphaSwitch"));
    // Disabling the box stops clicks only; setChecked from code still changes it.
    hasAlphaSwitch_->setEnabled(false);
    form_->addRow(QString(), hasAlphaSwitch_);
    return view;
}

void TIFFImageInspector::takeValuesFromTYG(Graphic* graphic)
{
    ImageInspector::takeValuesFromTYG(graphic);
    auto* image = dynamic_cast<Image*>(graphic);
    if (!isLoaded() || !image || !image->image())
        return;
    const BitmapImageRep* bitmap = image->image()->bitmap();
    if (!bitmap)
        return;
    const BitmapLayout& l = bitmap->layout();
    hasAlphaSwitch_->setChecked(l.hasAlpha);
    bppBpr_[0]->setText(QString::number(l.bitsPerPixel()));
    bppBpr_[1]->setText(QString::number(l.bytesPerRow()));
    npBppSpp_[0]->setText(QString::number(l.numberOfPlanes()));
    npBppSpp_[1]->setText(QString::number(l.bytesPerPlane()));
    npBppSpp_[2]->setText(QString::number(l.samplesPerPixel));
    colorSpacePop_->setText(l.colorSpace);
    // The name comes first, then the factor with six fixed decimals: code 5 with factor 0 shows
    // "LZW 0.000000".
    compressionPop_->setText(QStringLiteral("%1 %2")
                                 .arg(localizedNameForTIFFCompressionType(l.compression))
                                 .arg(double(l.compressionFactor), 0, 'f', 6));
}

QString TIFFImageInspector::localizedNameForTIFFCompressionType(int code)
{
    // Codes 3 and 4 share one label, so the panel does not tell them apart. Only the default goes
    // through the string table; the other names are fixed.
    switch (code) {
    case 3:
    case 4: return QStringLiteral("CCITT Fax");
    case 5: return QStringLiteral("LZW");
    case 6: return QStringLiteral("JPEG");
    case 32766: return QStringLiteral("NeXT");
    case 32773: return QStringLiteral("Pack Bits");
    case 32865: return QStringLiteral("Old JPEG");
    default: return localizedString(QStringLiteral("Moldra"), QStringLiteral("None"), QString());
    }
}

} // namespace moldra
