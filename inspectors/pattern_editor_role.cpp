/*
 * Keeps the one function through which the pattern editor is found; it is asked anew at each call
 * of editor().
 */
#include "inspectors/pattern_editor_role.h"

namespace moldra {

namespace {

std::function<PatternEditorRole*()>& provider()
{
    static std::function<PatternEditorRole*()> made;
    return made;
}

} // namespace

PatternEditorRole* PatternEditorRole::editor()
{
    return provider() ? provider()() : nullptr;
}

void PatternEditorRole::setProvider(std::function<PatternEditorRole*()> made)
{
    provider() = std::move(made);
}

} // namespace moldra
