/*
 * Makes replacing the link records of graphics undoable: the change names its detail class, and
 * each detail swaps whole records on its graphic.
 */
#include "webexport/html_record_change.h"

#include "canvas/change_support.h"
#include "graphics/graphic.h"
#include "webexport/html_record.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(HTMLRecordChange, SimpleGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(HTMLRecordDetail, ChangeDetail, 0)

QString HTMLRecordChange::changeName() const
{
    return operationName("URL change");
}

const ClassInfo* HTMLRecordChange::changeDetailClass() const
{
    return &HTMLRecordDetail::staticClassInfo();
}

void HTMLRecordDetail::recordIt()
{
    before_ = graphic()->htmlRecord();
}

void HTMLRecordDetail::undoIt()
{
    // Only here is the edit's record read, so redoIt depends on an earlier undo.
    after_ = graphic()->htmlRecord();
    graphic()->setHtmlRecord(before_);
}

void HTMLRecordDetail::redoIt()
{
    graphic()->setHtmlRecord(after_);
}

} // namespace moldra
