#include "painter/ps_paint_kept.h"

#include <QByteArray>
#include <QHash>

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace moldra {

namespace {

// The hash a reading is kept under, of every byte of its PostScript: a
// render looks up each graphic's reading, kept or not, so a page's text is
// hashed whole on every render; XXH3 reads it several words at a time. The
// bytes are compared anyway where hashes meet.
std::uint64_t textHash(QByteArrayView text, std::uint64_t seed)
{
    return XXH3_64bits_withSeed(text.data(), std::size_t(text.size()), seed);
}

struct KeptReading {
    QByteArray prefix, text;
    QTransform device;
    std::optional<QRect> area;
    PSPaintKept::Reading reading;
    std::size_t bytes = 0;
    // When it was last kept or found. A thread that finds it holds the
    // shared lock and the entry as a constant, and sets this atomically.
    mutable std::uint64_t used = 0;
};

// Whether the entry's reading is the one a reading of the same PostScript
// under the same transform would make for `area`, within that area.
bool keptReadingHolds(const KeptReading& entry, const std::optional<QRect>& area)
{
    if (entry.area == area)
        return true;
    if (entry.reading.cutToDrawnArea)
        return false;
    if (!entry.reading.leftOutOfDrawnArea)
        return true;
    // Glyphs were left out, or curves left coarse, outside the entry's
    // area alone: it holds for areas within it.
    return !entry.area || (area && entry.area->contains(*area));
}

std::size_t keptBytesOf(const QPainterPath& path)
{
    return std::size_t(path.elementCount()) * sizeof(QPainterPath::Element);
}

// About what a list holds: its marks, their paths and pictures (a run's
// shown picture among them), and each clip once where it starts.
std::size_t keptBytesOf(const PSPaintList& list)
{
    std::size_t bytes = sizeof(PSPaintList);
    const PSPaintClip* lastClip = nullptr;
    for (const PSPaintMark& mark : list.marks()) {
        bytes += sizeof(PSPaintMark) + keptBytesOf(mark.path);
        if (mark.picture)
            bytes += std::size_t(mark.picture->sizeInBytes());
        if (mark.shownRun)
            bytes += sizeof(PSPaintMark::ShownRun) + std::size_t(mark.shownRun->picture.sizeInBytes());
        if (mark.clip && mark.clip.get() != lastClip) {
            lastClip = mark.clip.get();
            bytes += sizeof(PSPaintClip) + keptBytesOf(lastClip->path);
        }
    }
    return bytes;
}

class KeptReadings {
public:
    std::optional<PSPaintList> find(std::uint64_t hash, QByteArrayView prefix, QByteArrayView text,
        const QTransform& device, const std::optional<QRect>& area, bool* found)
    {
        // Shared: the threads that read a page's graphics look their
        // readings up side by side (one lock taken in turn cost two threads
        // more than one thread's whole lookups).
        std::shared_lock lock(mutex_);
        *found = false;
        const auto bucket = entries_.constFind(hash);
        if (bucket == entries_.cend())
            return std::nullopt;
        for (const KeptReading& entry : *bucket) {
            if (entry.device == device && keptReadingHolds(entry, area) && entry.text == text && entry.prefix == prefix) {
                std::atomic_ref(entry.used).store(++clock_, std::memory_order_relaxed);
                *found = true;
                return entry.reading.marks;
            }
        }
        return std::nullopt;
    }

    void keep(std::uint64_t hash, KeptReading&& entry)
    {
        entry.bytes = sizeof(KeptReading) + std::size_t(entry.prefix.size() + entry.text.size())
            + (entry.reading.marks ? keptBytesOf(*entry.reading.marks) : 0);
        // A reading that would push out much of the rest is not kept.
        if (entry.bytes > PSPaintKept::kMaxBytes / 4)
            return;
        std::lock_guard lock(mutex_);
        std::vector<KeptReading>& bucket = entries_[hash];
        // A reading of the same PostScript under the same transform stands
        // in for the one kept before (for another drawn area); past the
        // bound on readings of one PostScript, the one used longest ago
        // goes.
        const auto superseded = std::find_if(bucket.begin(), bucket.end(), [&](const KeptReading& kept) {
            return kept.device == entry.device && kept.text == entry.text && kept.prefix == entry.prefix;
        });
        if (superseded != bucket.end())
            forget(bucket, superseded);
        else if (bucket.size() >= PSPaintKept::kMaxReadingsOfOneText)
            forget(bucket, std::min_element(bucket.begin(), bucket.end(),
                               [](const KeptReading& a, const KeptReading& b) { return a.used < b.used; }));
        entry.used = ++clock_;
        bytes_ += entry.bytes;
        bucket.push_back(std::move(entry));
        if (bytes_ > PSPaintKept::kMaxBytes)
            forgetOldest();
    }

    void clear()
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
        bytes_ = 0;
    }

    std::size_t bytes()
    {
        std::lock_guard lock(mutex_);
        return bytes_;
    }

private:
    void forget(std::vector<KeptReading>& bucket, std::vector<KeptReading>::iterator entry)
    {
        bytes_ -= entry->bytes;
        bucket.erase(entry);
    }

    // Forgets the readings used longest ago, down to three quarters of the
    // bound: a page of readings slightly past it does not forget one at
    // each reading.
    void forgetOldest()
    {
        std::vector<std::pair<std::uint64_t, std::size_t>> uses; // when used, bytes
        for (const std::vector<KeptReading>& bucket : std::as_const(entries_)) {
            for (const KeptReading& entry : bucket)
                uses.emplace_back(entry.used, entry.bytes);
        }
        std::sort(uses.begin(), uses.end());
        std::size_t left = bytes_;
        std::uint64_t keptFrom = 0;
        for (const auto& [used, bytes] : uses) {
            if (left <= PSPaintKept::kMaxBytes / 4 * 3)
                break;
            left -= bytes;
            keptFrom = used + 1;
        }
        for (auto bucket = entries_.begin(); bucket != entries_.end();) {
            std::erase_if(*bucket, [&](const KeptReading& entry) {
                if (entry.used >= keptFrom)
                    return false;
                bytes_ -= entry.bytes;
                return true;
            });
            bucket = bucket->empty() ? entries_.erase(bucket) : std::next(bucket);
        }
    }

    std::shared_mutex mutex_;
    // By the hash of their text. (A table of a power of two of slots: a
    // bucket of std::unordered_map is found by dividing by a prime, and its
    // chain walked dividing again at each node, which a page's thousand
    // lookups a render felt.)
    QHash<std::uint64_t, std::vector<KeptReading>> entries_;
    std::size_t bytes_ = 0;
    std::atomic<std::uint64_t> clock_ = 0;
};

KeptReadings& keptReadings()
{
    static KeptReadings readings;
    return readings;
}

} // namespace

std::optional<PSPaintList> PSPaintKept::marksOf(QByteArrayView prefix, QByteArrayView text,
    const QTransform& deviceFromUser, std::optional<QRect> drawnArea, const std::function<Reading()>& read)
{
    const std::uint64_t hash = textHash(text, textHash(prefix, 0));
    bool found = false;
    std::optional<PSPaintList> marks = keptReadings().find(hash, prefix, text, deviceFromUser, drawnArea, &found);
    if (found)
        return marks;
    KeptReading entry { prefix.toByteArray(), text.toByteArray(), deviceFromUser, drawnArea, read() };
    marks = entry.reading.marks;
    keptReadings().keep(hash, std::move(entry));
    return marks;
}

void PSPaintKept::clear()
{
    keptReadings().clear();
}

std::size_t PSPaintKept::bytes()
{
    return keptReadings().bytes();
}

} // namespace moldra
