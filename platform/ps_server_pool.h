// A small pool of PostScript servers shared by the whole application.
//
// Servers start lazily: the first request starts one and waits for it, and
// from then on the pool grows to its size in the background, one server
// after another, while requests go to the servers that already run (a
// render is split into no more bands than there are). No request waits for
// a server's start but the first, or one that finds none running. Every
// server gets the pool's prologue before its next job.
//
// A render large enough is split into horizontal bands rendered side by
// side on several servers and put together in one image (repeated renders
// of one view even out the bands' times); a render of a rectangle renders
// only the pixels it touches, into the caller's kept raster.
//
// Memory: each server may take an equal share of the pool's memory bound
// (setMemoryBound), so that all of them together stay under it whatever
// their jobs do; a server that still holds more than half its share after a
// job is ended and started afresh in the background.
//
// The pool may be used from several threads at once; each request blocks its
// caller until it is done.
#pragma once

#include "platform/ps_server_client.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace moldra {

class PSServerPool {
public:
    // min(ideal thread count, 8), at least 1.
    static int defaultSize();

    explicit PSServerPool(int size = defaultSize());
    ~PSServerPool();
    PSServerPool(const PSServerPool&) = delete;
    PSServerPool& operator=(const PSServerPool&) = delete;

    int size() const { return int(slots_.size()); }
    // How many servers run now (being started in the background does not
    // count).
    int runningServers() const;
    // Starts every server that does not run yet, side by side, and waits for
    // them; answers how many run then.
    int startServers();

    // Path of the server program; empty: PSServerClient::defaultServerPath().
    void setServerPath(const QString& path);
    // Time limit, in milliseconds, of a request that names none.
    void setDefaultTimeout(int milliseconds);
    // A render is split into bands only when each band gets at least this
    // many pixels (and is at least 24 points tall); 0 or less never splits.
    void setMinBandPixels(qint64 pixels);
    // At most this many bands (and no more than the pool's size).
    void setMaxBands(int bands);

    // The memory all servers together may hold, in bytes; by default half
    // the machine's memory, at most 8 GB. Each server's share is the bound
    // divided by the pool's size, between 512 MB and 2 GB; it takes effect
    // for servers started from then on.
    void setMemoryBound(qint64 bytes);
    qint64 memoryBound() const;
    // One server's share, in megabytes.
    int serverMemoryMB() const;
    // The memory the running servers hold now, together, in bytes.
    qint64 memoryInUse() const;

    // Sets the prologue of every server. The answer is that of one server
    // that ran it (one is started if none runs), so a prologue with an error
    // is reported here; the others take it before their next job.
    PSJobResult setPrologue(const QByteArray& text);
    QByteArray prologue() const;

    // Renders the job's window into a new image (see PSRenderJob); with a
    // `rect`, only those pixels are drawn, the rest is ground.
    PSRenderResult render(const PSRenderJob& job);

    // Renders into `target`, the caller's kept raster of the job's window:
    // only the pixels that `rect` touches (every pixel without one) change.
    // A null target becomes a window-sized image on the ground first. The
    // target must otherwise have the window's size and the job's format.
    PSJobResult renderInto(const PSRenderJob& job, QImage& target, QRect* changed = nullptr);

    // Runs `text` on any server; see PSServerClient::query.
    PSJobResult query(const QByteArray& text, bool withOperandStack = false, int timeoutMs = 0);

    // How many renders (render and renderInto, however many bands each is
    // split into) were asked of the pool since it was made.
    long long rendersAsked() const { return rendersAsked_.load(); }

private:
    struct Slot {
        std::unique_ptr<PSServerClient> client;
        quint64 prologueGeneration = 0;
        bool busy = false;
        // Being started in the background (busy too).
        bool starting = false;
        // Its server's process, as last seen with the lock held.
        qint64 pid = 0;
        // The geometry it rendered last, so that repeated renders of one
        // view keep going to servers whose page device is already set up.
        QRect lastWindow;
        double lastScale = 0;
        QSizeF lastPage;
    };

    // Waits for an idle server that runs; prefers one that last rendered
    // this geometry. Only when none runs or is coming does it hand out one
    // to be started by the caller.
    Slot& acquire(const PSRenderJob* geometry);
    // Ends the slot's server when it holds too much memory after a job, and
    // hands the slot back.
    void release(Slot& slot, const PSRenderJob* geometry);
    // With the lock held: starts the background growth unless it runs or
    // every server runs.
    void growLocked();
    // The background growth: starts the servers that do not run, one after
    // another.
    void grow();
    int runningServersLocked() const;
    int serverMemoryMBLocked() const;
    // Gives the slot's client the pool's settings; answers the prologue and
    // its generation.
    QByteArray configure(Slot& slot, quint64& generation);
    // Brings the server's settings and prologue up to date.
    void prepare(Slot& slot);
    // `seconds` receives the time the band took.
    PSJobResult renderBand(const PSRenderJob& band, const PSRasterTarget& target, QPoint at, QRect copyArea,
                           double* seconds = nullptr);
    // Where the bands of a split render begin and end: rows of `area`,
    // bands + 1 of them from 0 to its height.
    std::vector<int> bandEdges(const PSRenderJob& job, const QRect& area, int bands) const;

    // How long each band of the last split render took (its server's CPU
    // time where the system tells it). A view is rendered again and again,
    // and the graphics on it crowd some bands more than others; the next
    // render of the same area moves the edges so that the bands take about
    // as long as each other.
    struct BandTimes {
        QRect window;
        double scale = 0;
        QSizeF page;
        QRect area;
        std::vector<int> edges;
        std::vector<double> seconds;
    };

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::thread grower_;
    bool growing_ = false;
    bool stopping_ = false;
    qint64 memoryBound_ = 0;
    std::vector<Slot> slots_;
    QByteArray prologue_;
    quint64 prologueGeneration_ = 0;
    QString serverPath_;
    int defaultTimeout_ = 10000;
    // Even a damaged rectangle of 100 x 100 points at 100 % is split: its
    // render is what the user waits for after every edit.
    qint64 minBandPixels_ = 2500;
    int maxBands_ = 64;
    BandTimes lastBands_;
    std::atomic<long long> rendersAsked_ { 0 };
};

} // namespace moldra
