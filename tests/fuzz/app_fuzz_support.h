// Graphics, pages and records that an archive made point at each other
// would outlive the input that made them: cutting what a root reaches keeps
// a long fuzzing run's memory flat.
#pragma once

#include "canvas/graphic_view.h"
#include "graphics/graphic.h"
#include "graphics/group.h"
#include "webexport/html_record.h"

#include "platform/archive_objects.h"

#include <set>
#include <vector>

namespace moldra {

// Cycles an input made would outlive it; cut what the root reaches.
inline void breakCycles(ObjectPtr root)
{
    std::set<Object*> seen;
    std::vector<ObjectPtr> todo { std::move(root) };
    while (!todo.empty()) {
        ObjectPtr o = std::move(todo.back());
        todo.pop_back();
        if (!o || !seen.insert(o.get()).second)
            continue;
        if (auto graphic = std::dynamic_pointer_cast<Graphic>(o)) {
            todo.push_back(graphic->htmlRecord());
            graphic->setHtmlRecord(nullptr);
            if (auto group = std::dynamic_pointer_cast<Group>(o)) {
                todo.insert(todo.end(), group->subGraphics().begin(), group->subGraphics().end());
                group->setSubGraphics({});
            }
        } else if (auto page = std::dynamic_pointer_cast<GraphicView>(o)) {
            todo.insert(todo.end(), page->glist().begin(), page->glist().end());
            page->glist().clear();
        } else if (auto record = std::dynamic_pointer_cast<HTMLRecord>(o)) {
            todo.push_back(record->chapter());
            if (record->chapterList())
                todo.insert(todo.end(), record->chapterList()->begin(), record->chapterList()->end());
            record->setChapterList(nullptr);
            record->initForHREFAndCommentAndChapterAndSummary({}, {}, nullptr, {});
        } else if (auto array = std::dynamic_pointer_cast<ArrayObject>(o)) {
            for (ObjectPtr& e : array->elements())
                todo.push_back(std::move(e));
            array->elements().clear();
        } else if (auto dict = std::dynamic_pointer_cast<DictionaryObject>(o)) {
            for (auto& [key, value] : dict->entries())
                todo.push_back(std::move(value));
            dict->entries().clear();
        }
    }
}

} // namespace moldra
