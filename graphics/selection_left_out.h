// While one of these lives, graphics archive as unselected: two archives of
// the same graphics then compare equal whatever was selected, since a
// selection changes nothing a graphic shows.
#pragma once

namespace moldra {

class SelectionLeftOutOfArchives {
public:
    SelectionLeftOutOfArchives();
    ~SelectionLeftOutOfArchives();
    SelectionLeftOutOfArchives(const SelectionLeftOutOfArchives&) = delete;
    SelectionLeftOutOfArchives& operator=(const SelectionLeftOutOfArchives&) = delete;
    static bool isOn();

private:
    bool was_;
};

} // namespace moldra
