#include "platform/ps_server_pool.h"

#include "platform/ps_server_protocol.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace moldra {

namespace {

// Largest window whose bands all render on the whole window (see
// renderInto): every server then keeps a raster of that size, twice over
// (its device and the shared buffer), 16 MB at this size.
constexpr qint64 kSharedWindowPixels = 4 * 1024 * 1024;

// Bands are at least this tall, in points. Most graphics are taller: a
// thinner band would be sent nearly all the graphics of its neighbours, and
// most of a band's time goes into its graphics.
constexpr double kMinBandPoints = 24;

constexpr qint64 kMegabyte = 1024 * 1024;
constexpr qint64 kDefaultMemoryBound = 8 * 1024 * kMegabyte;
// A server's share of the pool's memory. The largest window a server is
// asked for (psd_protocol::kMaxRasterPixels) takes 256 MB as the device's
// raster and as much again in the shared buffer, each with a quarter more
// room to grow, and the interpreter itself about 70 MB: 512 MB holds
// everything but that largest window, 2 GB was each server's cap before
// there was a pool-wide bound.
constexpr qint64 kMinServerMemoryMB = 512;
constexpr qint64 kMaxServerMemoryMB = 2048;

// CPU time a process has used so far, from the scheduler's account; -1
// where the system does not tell.
qint64 processCpuNanoseconds(qint64 pid)
{
    if (pid <= 0)
        return -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/schedstat", static_cast<long long>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return -1;
    text[got] = 0;
    char* end = nullptr;
    const long long nanoseconds = std::strtoll(text, &end, 10);
    return end != text ? nanoseconds : -1;
}

// The resident memory of a process, in bytes; 0 when none runs or the
// system does not tell.
qint64 processResidentBytes(qint64 pid)
{
    if (pid <= 0)
        return 0;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%lld/statm", static_cast<long long>(pid));
    return std::max<qint64>(psd_protocol::residentBytes(path), 0);
}

} // namespace

// A page split across servers gets faster with every core up to about
// eight; past that the graphics each band repeats eat the gain.
int PSServerPool::defaultSize() { return std::clamp(QThread::idealThreadCount(), 1, 8); }

PSServerPool::PSServerPool(int size)
{
    slots_.resize(std::size_t(std::max(size, 1)));
    for (Slot& slot : slots_)
        slot.client = std::make_unique<PSServerClient>();
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const qint64 half = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize / 2 : kDefaultMemoryBound;
    memoryBound_ = std::min(half, kDefaultMemoryBound);
}

PSServerPool::~PSServerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (grower_.joinable())
        grower_.join();
    // Ask every server to leave at once, then wait for them together.
    std::vector<std::thread> leaving;
    for (Slot& slot : slots_) {
        if (slot.client && slot.client->isRunning())
            leaving.emplace_back([client = slot.client.get()] { client->shutdown(); });
    }
    for (std::thread& thread : leaving)
        thread.join();
}

int PSServerPool::runningServersLocked() const
{
    // A busy slot's client belongs to its user: what it runs is not read
    // here. Busy and not being started, it runs a job.
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
        return !slot.starting && (slot.busy || slot.client->isRunning());
    }));
}

int PSServerPool::runningServers() const
{
    std::lock_guard lock(mutex_);
    return runningServersLocked();
}

int PSServerPool::startServers()
{
    std::vector<Slot*> starting;
    {
        std::unique_lock lock(mutex_);
        // What the background growth is starting now is waited for too.
        idle_.wait(lock, [this] {
            return std::none_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.starting; });
        });
        for (Slot& slot : slots_) {
            if (!slot.busy && !slot.client->isRunning()) {
                slot.busy = true;
                slot.starting = true;
                starting.push_back(&slot);
            }
        }
    }
    std::vector<std::thread> starters;
    for (Slot* slot : starting) {
        starters.emplace_back([this, slot] {
            prepare(*slot);
            slot->client->start();
        });
    }
    for (std::thread& starter : starters)
        starter.join();
    std::lock_guard lock(mutex_);
    for (Slot* slot : starting) {
        slot->busy = false;
        slot->starting = false;
        slot->pid = slot->client->processId();
    }
    idle_.notify_all();
    return runningServersLocked();
}

void PSServerPool::setMemoryBound(qint64 bytes)
{
    std::lock_guard lock(mutex_);
    memoryBound_ = std::max<qint64>(bytes, 0);
}

qint64 PSServerPool::memoryBound() const
{
    std::lock_guard lock(mutex_);
    return memoryBound_;
}

int PSServerPool::serverMemoryMB() const
{
    std::lock_guard lock(mutex_);
    return serverMemoryMBLocked();
}

int PSServerPool::serverMemoryMBLocked() const
{
    return int(std::clamp<qint64>(memoryBound_ / size() / kMegabyte, kMinServerMemoryMB, kMaxServerMemoryMB));
}

qint64 PSServerPool::memoryInUse() const
{
    std::vector<qint64> pids;
    {
        std::lock_guard lock(mutex_);
        for (const Slot& slot : slots_)
            pids.push_back(slot.pid);
    }
    qint64 total = 0;
    for (qint64 pid : pids)
        total += processResidentBytes(pid);
    return total;
}

void PSServerPool::setServerPath(const QString& path)
{
    std::lock_guard lock(mutex_);
    serverPath_ = path;
}

void PSServerPool::setDefaultTimeout(int milliseconds)
{
    std::lock_guard lock(mutex_);
    defaultTimeout_ = milliseconds;
}

void PSServerPool::setMinBandPixels(qint64 pixels)
{
    std::lock_guard lock(mutex_);
    minBandPixels_ = pixels;
}

void PSServerPool::setMaxBands(int bands)
{
    std::lock_guard lock(mutex_);
    maxBands_ = std::max(bands, 1);
}

QByteArray PSServerPool::prologue() const
{
    std::lock_guard lock(mutex_);
    return prologue_;
}

PSServerPool::Slot& PSServerPool::acquire(const PSRenderJob* geometry)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* best = nullptr;
        int bestScore = 0;
        bool coming = false;
        for (Slot& slot : slots_) {
            if (slot.busy) {
                coming = true;
                continue;
            }
            if (!slot.client->isRunning())
                continue;
            int score = 1;
            if (geometry && slot.lastWindow == geometry->effectiveWindow() && slot.lastScale == geometry->scale
                && slot.lastPage == geometry->pageSize)
                score = 2;
            if (score > bestScore) {
                best = &slot;
                bestScore = score;
            }
        }
        if (!best && !coming) {
            // Nothing runs and nothing comes free: the caller starts one.
            best = &*std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return !slot.busy; });
        }
        if (best)
            best->busy = true;
        growLocked();
        if (best)
            return *best;
        idle_.wait(lock);
    }
}

void PSServerPool::release(Slot& slot, const PSRenderJob* geometry)
{
    // A job may leave its server holding memory (a large raster, what it
    // stored in global VM); past half its share the server is ended, and
    // the background growth starts a fresh one. A render's reply tells the
    // server's memory; after other requests the system is asked.
    qint64 resident = slot.client->lastResidentBytes();
    if (resident < 0)
        resident = processResidentBytes(slot.client->processId());
    if (resident > qint64(serverMemoryMB()) * kMegabyte / 2)
        slot.client->kill();
    {
        std::lock_guard lock(mutex_);
        slot.busy = false;
        slot.pid = slot.client->processId();
        if (geometry) {
            slot.lastWindow = geometry->effectiveWindow();
            slot.lastScale = geometry->scale;
            slot.lastPage = geometry->pageSize;
        }
        growLocked();
    }
    idle_.notify_all();
}

void PSServerPool::growLocked()
{
    if (growing_ || stopping_)
        return;
    const bool missing = std::any_of(slots_.begin(), slots_.end(),
                                     [](const Slot& slot) { return !slot.busy && !slot.client->isRunning(); });
    if (!missing)
        return;
    // Only a thread that has finished can be here: growing_ is cleared as
    // its last step.
    if (grower_.joinable())
        grower_.join();
    growing_ = true;
    grower_ = std::thread([this] { grow(); });
}

void PSServerPool::grow()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto next = std::find_if(slots_.begin(), slots_.end(),
                                       [](const Slot& slot) { return !slot.busy && !slot.client->isRunning(); });
        if (next == slots_.end())
            break;
        Slot& slot = *next;
        slot.busy = true;
        slot.starting = true;
        lock.unlock();
        prepare(slot);
        const PSJobResult started = slot.client->start();
        lock.lock();
        slot.busy = false;
        slot.starting = false;
        slot.pid = slot.client->processId();
        idle_.notify_all();
        // A server that cannot start is tried again by a later request.
        if (!slot.client->isRunning())
            break;
        (void)started;
    }
    growing_ = false;
}

QByteArray PSServerPool::configure(Slot& slot, quint64& generation)
{
    std::lock_guard lock(mutex_);
    slot.client->setServerPath(serverPath_);
    slot.client->setDefaultTimeout(defaultTimeout_);
    slot.client->setMemoryLimitMB(serverMemoryMBLocked());
    generation = prologueGeneration_;
    return prologue_;
}

void PSServerPool::prepare(Slot& slot)
{
    quint64 generation = 0;
    const QByteArray text = configure(slot, generation);
    if (slot.prologueGeneration != generation) {
        slot.client->setPrologue(text);
        slot.prologueGeneration = generation;
    }
}

PSJobResult PSServerPool::setPrologue(const QByteArray& text)
{
    {
        std::lock_guard lock(mutex_);
        prologue_ = text;
        ++prologueGeneration_;
    }
    Slot& slot = acquire(nullptr);
    quint64 generation = 0;
    const QByteArray current = configure(slot, generation);
    // A server that runs answers for the prologue at once; otherwise one is
    // started, which sends it.
    PSJobResult result = slot.client->setPrologue(current);
    if (!slot.client->isRunning())
        result = slot.client->start();
    slot.prologueGeneration = generation;
    release(slot, nullptr);
    return result;
}

PSJobResult PSServerPool::query(const QByteArray& text, bool withOperandStack, int timeoutMs)
{
    Slot& slot = acquire(nullptr);
    prepare(slot);
    PSJobResult result = slot.client->query(text, withOperandStack, timeoutMs);
    release(slot, nullptr);
    return result;
}

PSJobResult PSServerPool::renderBand(const PSRenderJob& band, const PSRasterTarget& target, QPoint at, QRect copyArea,
                                     double* seconds)
{
    Slot& slot = acquire(&band);
    prepare(slot);
    const qint64 pid = slot.client->processId();
    const qint64 cpuBefore = processCpuNanoseconds(pid);
    const auto start = std::chrono::steady_clock::now();
    PSJobResult result = slot.client->renderInto(band, target, at, nullptr, copyArea);
    if (seconds) {
        // The server's own time, where the system tells it, is not swayed by
        // other work on the machine as the time it took is.
        const qint64 cpuAfter = slot.client->processId() == pid ? processCpuNanoseconds(pid) : -1;
        *seconds = cpuBefore >= 0 && cpuAfter >= cpuBefore
            ? double(cpuAfter - cpuBefore) / 1e9
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    release(slot, result.ok() || result.status == PSJobStatus::PostScriptError ? &band : nullptr);
    return result;
}

std::vector<int> PSServerPool::bandEdges(const PSRenderJob& job, const QRect& area, int bands) const
{
    const int height = area.height();
    std::vector<int> edges(std::size_t(bands) + 1);
    for (int i = 0; i <= bands; ++i)
        edges[std::size_t(i)] = int(qint64(height) * i / bands);
    std::lock_guard lock(mutex_);
    const BandTimes& last = lastBands_;
    if (bands < 2 || last.edges.size() != edges.size() || last.seconds.size() + 1 != edges.size())
        return edges;
    if (last.window != job.effectiveWindow() || last.scale != job.scale || last.page != job.pageSize
        || last.area != area)
        return edges;
    // The time of each band spread evenly over its rows; each edge moves
    // halfway towards where the running total reaches its equal share, so
    // that a band that was slow by chance does not throw the split about.
    double total = 0;
    for (double seconds : last.seconds)
        total += seconds;
    if (!(total > 0))
        return edges;
    std::size_t band = 0;
    double before = 0; // time of the bands above `band`
    for (int i = 1; i < bands; ++i) {
        const double share = total * i / bands;
        while (band + 1 < last.seconds.size() && before + last.seconds[band] < share) {
            before += last.seconds[band];
            ++band;
        }
        const int top = last.edges[band];
        const int rows = last.edges[band + 1] - top;
        const double fraction = last.seconds[band] > 0 ? (share - before) / last.seconds[band] : 0.5;
        const double balanced = top + std::clamp(fraction, 0.0, 1.0) * rows;
        const int edge = int(std::lround((balanced + last.edges[std::size_t(i)]) / 2));
        // Every band keeps at least one row.
        edges[std::size_t(i)] = std::clamp(edge, edges[std::size_t(i) - 1] + 1, height - (bands - i));
    }
    return edges;
}

PSRenderResult PSServerPool::render(const PSRenderJob& job)
{
    PSRenderResult rendered;
    QImage image;
    QRect changed;
    static_cast<PSJobResult&>(rendered) = renderInto(job, image, &changed);
    rendered.image = image;
    rendered.changed = changed;
    return rendered;
}

PSJobResult PSServerPool::renderInto(const PSRenderJob& job, QImage& target, QRect* changed)
{
    ++rendersAsked_;
    PSJobResult refused;
    refused.status = PSJobStatus::BadRequest;
    const QRect window = job.effectiveWindow();
    if (!(job.pageSize.width() > 0) || !(job.pageSize.height() > 0) || !(job.scale > 0) || window.isEmpty()) {
        refused.message = QStringLiteral("The render has no page or an empty window.");
        return refused;
    }
    if (window.width() > psd_protocol::kMaxRasterSide || window.height() > psd_protocol::kMaxRasterSide
        || qint64(window.width()) * window.height() > psd_protocol::kMaxRasterPixels) {
        refused.message = QStringLiteral("A raster of %1 x %2 pixels is too large.").arg(window.width()).arg(window.height());
        return refused;
    }
    if (target.isNull()) {
        target = QImage(window.size(), job.imageFormat());
        if (target.isNull()) {
            refused.message = QStringLiteral("No memory for a raster of %1 x %2 pixels.").arg(window.width()).arg(window.height());
            return refused;
        }
        target.fill(job.transparent ? 0u : 0xffffffffu);
    } else if (target.size() != window.size() || target.format() != job.imageFormat()) {
        refused.message = QStringLiteral("The target image does not match the render's window and format.");
        return refused;
    }

    const QRect area = job.pixelsToRender();
    if (changed)
        *changed = area;
    if (area.isEmpty())
        return {};

    qint64 minBandPixels;
    int maxBands;
    {
        std::lock_guard lock(mutex_);
        minBandPixels = minBandPixels_;
        maxBands = job.maxBands > 0 ? std::min(job.maxBands, maxBands_) : maxBands_;
    }
    const qint64 pixels = qint64(area.width()) * area.height();
    qint64 bands = minBandPixels > 0 ? pixels / minBandPixels : 1;
    bands = std::min(bands, qint64(area.height() / job.scale / kMinBandPoints));
    // Only the servers that run take bands: none waits for a server's start.
    const qint64 servers = std::max(runningServers(), 1);
    bands = std::clamp<qint64>(bands, 1, std::min<qint64>({servers, qint64(maxBands), qint64(area.height())}));

    // While the window's raster is small enough for every server to hold one
    // (a view, a page at ordinary zoom), every band renders the job's whole
    // window clipped to its own rows, as a render of a rectangle does. The
    // device is then the same for all bands and for a render in one piece, so
    // the interpreter rounds every coordinate alike and the bands' pixels are
    // those of one render; and a server's page device stays as it is from one
    // render of a view to the next. A larger window is split into windows of
    // their own, which bound each server's memory but are offset from each
    // other, so that here and there a pixel differs by a step of
    // anti-aliasing. Such a band reaches eight pixels past its own rows, as
    // clipped renders do, because paths are anti-aliased a little differently
    // near a device's edge.
    //
    // Either way a band asks only for the graphics that meet its own rows:
    // most of its time goes into graphics whether they land on its pixels or
    // not. The copied rows of the bands never overlap, so they fill one image
    // without a lock; bits() is taken here, once, to detach it.
    const bool shareWindow = qint64(window.width()) * window.height() <= kSharedWindowPixels;
    const PSRasterTarget raw{target.bits(), target.bytesPerLine(), target.size(), target.format()};
    const QRect local(QPoint(0, 0), window.size());
    constexpr int overlap = 8;
    struct Part {
        PSRenderJob job;
        QPoint at;
        QRect copyArea;
    };
    std::vector<Part> parts;
    const std::vector<int> edges = bandEdges(job, area, int(bands));
    for (qint64 i = 0; i < bands; ++i) {
        const int top = edges[std::size_t(i)];
        const int bottom = edges[std::size_t(i) + 1];
        const QRect own(area.x(), area.y() + top, area.width(), bottom - top);
        Part part{job, QPoint(0, 0), own};
        if (bands > 1 && shareWindow) {
            part.job.rect = job.pageArea(own);
        } else if (bands > 1) {
            const QRect reach = own.adjusted(-overlap, -overlap, overlap, overlap) & local;
            part.at = reach.topLeft();
            part.copyArea = QRect(own.topLeft() - reach.topLeft(), own.size());
            part.job.rect.reset();
            part.job.window = reach.translated(window.topLeft());
            if (job.postScriptForArea) {
                part.job.postScriptForArea = [ask = job.postScriptForArea,
                                              ownArea = job.pageArea(own)](const QRectF&) { return ask(ownArea); };
            }
        }
        parts.push_back(part);
    }
    std::vector<PSJobResult> results(parts.size());
    std::vector<double> seconds(parts.size());
    const auto renderPart = [&](std::size_t i) {
        results[i] = renderBand(parts[i].job, raw, parts[i].at, parts[i].copyArea, &seconds[i]);
    };
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < parts.size(); ++i)
        helpers.emplace_back(renderPart, i);
    renderPart(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (bands > 1 && std::all_of(results.begin(), results.end(), [](const PSJobResult& r) { return r.ok(); })) {
        std::lock_guard lock(mutex_);
        lastBands_ = {window, job.scale, job.pageSize, area, edges, seconds};
    }

    // A failure of the server outweighs a PostScript error, which every band
    // of one job raises alike.
    for (const PSJobResult& result : results) {
        if (result.status != PSJobStatus::Ok && result.status != PSJobStatus::PostScriptError)
            return result;
    }
    for (const PSJobResult& result : results) {
        if (result.status == PSJobStatus::PostScriptError)
            return result;
    }
    return results.front();
}

} // namespace moldra
