/*
 * Builds an accessory view inside a temporary window, then detaches the view so that it can be put
 * into a panel. The base class's new_ runs loadNib and then freeWindow; the print accessory's
 * loadNib adds a checkbox to the view while it is still in the window. The checkbox is set from
 * the stored default when the view is asked for and writes the default on each click, so the
 * lasting state is in the default, not the widget.
 */
#include "product/panel_accessory.h"

#include "framework/defaults_helpers.h"

#include "platform/string_table.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(KNPanelAccessory, Object, 0)
MOLDRA_DEFINE_CLASS(PrintPanelAccessory, KNPanelAccessory, 0,
    info.addAction("changePrintFileName:", actionOf(&PrintPanelAccessory::changePrintFileName));)

namespace {

const QString printFileNameKey = QStringLiteral("PrintFileNameAndDate");

} // namespace

KNPanelAccessory::KNPanelAccessory() = default;

KNPanelAccessory::~KNPanelAccessory() = default;

void KNPanelAccessory::loadNib()
{
    window_ = std::make_unique<QWidget>();
    placeHolderView_ = std::make_unique<QWidget>(window_.get());
}

void KNPanelAccessory::freeWindow()
{
    // Both pointers own their widgets, and a QWidget deletes its children: the view must leave the
    // window before the window goes, or it would be deleted twice.
    if (placeHolderView_)
        placeHolderView_->setParent(nullptr);
    window_.reset();
}

QWidget* KNPanelAccessory::accessoryView()
{
    return placeHolderView_.get();
}

PrintPanelAccessory& PrintPanelAccessory::instance()
{
    // Kept for the life of the program.
    static auto* accessory = new std::shared_ptr<PrintPanelAccessory>(KNPanelAccessory::new_<PrintPanelAccessory>());
    return **accessory;
}

void PrintPanelAccessory::loadNib()
{
    KNPanelAccessory::loadNib();
    placeHolderView_->setObjectName(QStringLiteral("PrintPanelAccessory"));
    auto* layout = new QVBoxLayout(placeHolderView_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    printFileSwitch_ = new QCheckBox(
        localizedString(QStringLiteral("Moldra"), QStringLiteral("Print file name and date")), placeHolderView_.get());
    printFileSwitch_->setObjectName(QStringLiteral("PrintFileSwitch"));
    layout->addWidget(printFileSwitch_);
    // setChecked doesn't emit clicked, so refreshing the switch in accessoryView writes nothing
    // back to the default.
    QObject::connect(printFileSwitch_, &QCheckBox::clicked, printFileSwitch_, [this] { changePrintFileName(nullptr); });
}

QWidget* PrintPanelAccessory::accessoryView()
{
    if (printFileSwitch_)
        printFileSwitch_->setChecked(KNGetDefaultBoolValue(printFileNameKey));
    return KNPanelAccessory::accessoryView();
}

void PrintPanelAccessory::changePrintFileName(Object*)
{
    if (printFileSwitch_)
        KNWriteDefaultBoolValue(printFileNameKey, printFileSwitch_->isChecked());
}

} // namespace moldra
