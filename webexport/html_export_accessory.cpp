/*
 * Holds two radio button choices for the export save panel and moves them between the defaults and
 * the panel. One shared object is built on first use and set again for each document, which
 * rereads the defaults and then limits the export style by the page count. The getters read the
 * checked button's tag, with a fallback when nothing is checked, and saveDefaults writes what the
 * getters answer.
 */
#include "webexport/html_export_accessory.h"

#include "product/document_typhra.h"

#include "framework/defaults_helpers.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace moldra {

HTMLExportAccessory& HTMLExportAccessory::newFor(DocumentTyphra* document)
{
    static HTMLExportAccessory* shared = new HTMLExportAccessory();
    shared->setDoc(document);
    return *shared;
}

HTMLExportAccessory::HTMLExportAccessory()
{
    loadNib();
    loadDefaults();
}

void HTMLExportAccessory::loadNib()
{
    view_ = new QWidget();
    view_->setObjectName(QStringLiteral("HTMLExportAccessory"));
    auto* layout = new QHBoxLayout(view_);
    auto group = [this, layout](const char* title, QButtonGroup*& buttons,
                     std::initializer_list<std::pair<int, const char*>> choices, const char* name) {
        auto* box = new QGroupBox(QString::fromLatin1(title), view_);
        box->setObjectName(QString::fromLatin1(name));
        auto* column = new QVBoxLayout(box);
        buttons = new QButtonGroup(box);
        for (const auto& [tag, text] : choices) {
            auto* button = new QRadioButton(QString::fromLatin1(text), box);
            button->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(tag));
            // The button's id is the value kept in the defaults, so a changed tag would change
            // what a stored choice means.
            buttons->addButton(button, tag);
            column->addWidget(button);
        }
        layout->addWidget(box);
    };
    group("Export", styles_, { { 0, "All pages in one file" }, { 2, "One file per page" } }, "htmlTypeMatrix");
    group("Empty cells", methods_, { { 0, "Spacer images" }, { 1, "Empty cells" } }, "outputMethodMatrix");
}

QWidget* HTMLExportAccessory::accessoryView()
{
    return view_;
}

void HTMLExportAccessory::loadDefaults()
{
    // A stored number with no button, such as 1 for the style, finds none and leaves the present
    // choice as it was.
    if (QAbstractButton* style = styles_->button(KNGetDefaultIntValue(QStringLiteral("HTMLStyle"))))
        style->setChecked(true);
    if (QAbstractButton* method = methods_->button(KNGetDefaultIntValue(QStringLiteral("HTMLEmptyMethod"))))
        method->setChecked(true);
}

void HTMLExportAccessory::saveDefaults()
{
    KNWriteDefaultIntValue(QStringLiteral("HTMLStyle"), htmlExportType());
    KNWriteDefaultIntValue(QStringLiteral("HTMLEmptyMethod"), outputMethod());
}

void HTMLExportAccessory::setDoc(DocumentTyphra* document)
{
    document_ = document;
    loadDefaults();
    const bool several = document && document->numberPages() >= 2;
    if (QAbstractButton* oneFile = styles_->button(0))
        oneFile->setEnabled(several);
    // Runs after loadDefaults, which may have checked style 0: a document of one page, or none
    // given, ends with style 2 checked. Disabling a button does not uncheck it.
    if (!several)
        styles_->button(2)->setChecked(true);
}

int HTMLExportAccessory::htmlExportType() const
{
    const int tag = styles_ ? styles_->checkedId() : -1;
    return tag < 0 ? 2 : tag;
}

int HTMLExportAccessory::outputMethod() const
{
    const int tag = methods_ ? methods_->checkedId() : -1;
    return tag < 0 ? 0 : tag;
}

} // namespace moldra
