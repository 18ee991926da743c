// ImportLinkCopyAcc: the accessory of the Import panel: whether the chosen
// files are linked (a non-zero tag) or copied (0) into the page.
#pragma once

#include <QWidget>

class QButtonGroup;

namespace moldra {

class ImportLinkCopyAcc {
public:
    static ImportLinkCopyAcc& sharedInstance();
    QWidget* accessoryView() const { return view_; }
    bool isLink() const;
    // The choice, as the user's click makes it (for tests).
    void setLink(bool link);

private:
    ImportLinkCopyAcc();
    QWidget* view_ = nullptr; // never destroyed: the panel may show it at exit
    QButtonGroup* linkOrCopyMatrix_ = nullptr;
};

} // namespace moldra
