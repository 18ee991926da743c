// One step over a document's HTML settings: whether it takes part in the
// web export, its master record and each page's own record. The records are
// replaced, never edited in place, by the commands that record this step,
// so the step keeps the records themselves: undo puts back those of before,
// redo those of after, and the current page is redrawn (its table preview
// follows the records).
#pragma once

#include "product/page_change.h"

#include <memory>
#include <vector>

namespace moldra {

class PageHtmlRecord;

class HTMLSettingsChange : public PageChange {
    MOLDRA_OBJECT(HTMLSettingsChange)
public:
    HTMLSettingsChange() = default;
    // `name` is the key of the step's name in the table "Moldra".
    HTMLSettingsChange(DocumentTyphra* document, const char* name);

    QString changeName() const override;
    void saveBeforeChange() override;
    void saveAfterChange() override;
    void undoChange() override;
    void redoChange() override;

private:
    struct Settings {
        bool isHTML = false;
        std::shared_ptr<PageHtmlRecord> master;
        std::vector<std::shared_ptr<PageHtmlRecord>> pages;
    };
    Settings read() const;
    void write(const Settings& settings);

    const char* name_ = "";
    Settings before_;
    Settings after_;
};

} // namespace moldra
