// What readers of files repair instead of refusing. A damaged document still
// opens: a number that cannot be drawn is replaced, a colour component that
// is no number becomes 0, a layout number out of range becomes the plain
// layout, an identifier out of range is given a new one. Each reader notes
// what it repaired and in which object; whoever opened the file collects the
// notes in a ReadRepairs and tells the user once, after the whole file was
// read.
//
//   ReadRepairs repairs;                 // collects on this thread
//   ObjectPtr root = Unarchiver::unarchiveObjectWithData(data);
//   if (!repairs.empty()) ...            // one alert
#pragma once

#include <array>
#include <set>

namespace moldra {

class Object;

enum class RepairKind {
    Geometry,   // numbers of the geometry not finite or too large to draw
    Colour,     // colour components that were no numbers
    Layout,     // a layout number out of its range
    Identifier, // an identifier out of range, renumbered
    LeftOut,    // something that could not be kept was left out
    MissingFile, // a file it named (an older page's template image) could not be read
};
inline constexpr int kRepairKinds = 6;

class ReadRepairs {
public:
    // Collects what is noted on this thread while it lives; an inner scope
    // collects alone what is noted while it lives.
    ReadRepairs();
    ~ReadRepairs();
    ReadRepairs(const ReadRepairs&) = delete;
    ReadRepairs& operator=(const ReadRepairs&) = delete;

    bool empty() const;
    // The objects repaired in this way, each once.
    const std::set<const Object*>& subjects(RepairKind kind) const { return subjects_[std::size_t(kind)]; }

    // Notes that `subject` was repaired; nothing while no scope collects.
    static void note(const Object* subject, RepairKind kind);
    // Notes it for the object whose reading is under way (the innermost
    // object the unarchiver is reading): a value read inside it.
    static void noteInObjectBeingRead(RepairKind kind);
    // Notes it for the object that holds the one being read (a colour
    // object's graphic).
    static void noteInHolderOfObjectBeingRead(RepairKind kind);

    // Kept by the unarchiver while it reads an object's body.
    class Reading {
    public:
        explicit Reading(const Object* object);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;
    };

private:
    std::array<std::set<const Object*>, kRepairKinds> subjects_;
    ReadRepairs* outer_;
};

} // namespace moldra
