// Graphic: the operations that HTML export adds to every graphic: its link
// and export record, typed.

#include "graphics/graphic.h"

#include "webexport/html_record.h"

namespace moldra {

std::shared_ptr<HTMLRecord> Graphic::htmlRecord() const
{
    return std::dynamic_pointer_cast<HTMLRecord>(htmlRecord_);
}

void Graphic::setHtmlRecord(std::shared_ptr<HTMLRecord> record)
{
    htmlRecord_ = std::move(record);
}

} // namespace moldra
