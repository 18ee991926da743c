/*
 * Builds a two-button choice once and answers it through the button group's ids, where 0 is Copy
 * and 1 is Link.
 */
#include "product/import_link_copy_acc.h"

#include "product/app_typhra_texts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace moldra {

ImportLinkCopyAcc& ImportLinkCopyAcc::sharedInstance()
{
    static ImportLinkCopyAcc* instance = new ImportLinkCopyAcc();
    return *instance;
}

ImportLinkCopyAcc::ImportLinkCopyAcc()
{
    view_ = new QWidget();
    view_->setObjectName(QStringLiteral("ImportLinkCopyAcc"));
    auto* layout = new QHBoxLayout(view_);
    linkOrCopyMatrix_ = new QButtonGroup(view_);
    auto* copy = new QRadioButton(appTexts::moldra(QStringLiteral("Copy")));
    copy->setObjectName(QStringLiteral("ImportCopy"));
    auto* link = new QRadioButton(appTexts::moldra(QStringLiteral("Link")));
    link->setObjectName(QStringLiteral("ImportLink"));
    linkOrCopyMatrix_->addButton(copy, 0);
    // isLink and setLink depend on these ids; addWidget below gives the buttons their parent.
    linkOrCopyMatrix_->addButton(link, 1);
    layout->addWidget(copy);
    layout->addWidget(link);
    // A choice must be checked from the start: with none, checkedId is -1, which isLink would
    // answer as a link.
    copy->setChecked(true);
}

bool ImportLinkCopyAcc::isLink() const
{
    return linkOrCopyMatrix_->checkedId() != 0;
}

void ImportLinkCopyAcc::setLink(bool link)
{
    // The group is exclusive by default, so checking one button clears the other.
    linkOrCopyMatrix_->button(link ? 1 : 0)->setChecked(true);
}

} // namespace moldra
