// Cutting the links of the HTML link records, which graphics and the
// animation parameter files carry, for the fuzz targets' breakCycles.
#pragma once

#include "webexport/html_record.h"

#include "platform/archive_objects.h"

#include <vector>

namespace moldra {

// Cuts an HTML record's chapter and chapter list, putting them on `todo`;
// answers whether `o` is an HTML record.
inline bool cutHTMLRecordLinks(const ObjectPtr& o, std::vector<ObjectPtr>& todo)
{
    auto record = std::dynamic_pointer_cast<HTMLRecord>(o);
    if (!record)
        return false;
    todo.push_back(record->chapter());
    if (record->chapterList())
        todo.insert(todo.end(), record->chapterList()->begin(), record->chapterList()->end());
    record->setChapterList(nullptr);
    record->initForHREFAndCommentAndChapterAndSummary({}, {}, nullptr, {});
    return true;
}

} // namespace moldra
