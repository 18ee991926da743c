// How the palettes and inspectors reach the pattern editor, which the
// application owns: through the provider it sets (none until then, and
// in programs without the editor).
#pragma once

#include <functional>
#include <memory>

namespace moldra {

class Graphic;
class Object;
class Pattern;

class PatternEditorRole {
public:
    virtual ~PatternEditorRole() = default;
    // Loads the editor with a copy of the pattern.
    virtual void editPattern(const std::shared_ptr<Pattern>& pattern) = 0;
    // The library's pattern the graphic uses, when it uses one; the editor
    // comes to the front either way.
    virtual void editPatternInGraphic(Graphic* graphic) = 0;
    virtual void orderFront(Object* sender) = 0;

    // The editor, made on first use; none without a provider.
    static PatternEditorRole* editor();
    static void setProvider(std::function<PatternEditorRole*()> provider);
};

} // namespace moldra
