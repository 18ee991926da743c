// A small pool of PostScript servers shared by the whole application.
//
// Servers start lazily, the first time a request finds no idle one running,
// up to the pool's size. Every server gets the pool's prologue before its
// next job. A render large enough is split into horizontal bands rendered
// side by side on several servers and put together in one image (repeated
// renders of one view even out the bands' times); a render of a rectangle
// renders only the pixels it touches, into the caller's kept raster.
//
// The pool may be used from several threads at once; each request blocks its
// caller until it is done.
#pragma once

#include "platform/ps_server_client.h"

#include <condition_variable>
#include <memory>
#include <mutex>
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
    // How many servers run now.
    int runningServers() const;

    // Path of the server program; empty: PSServerClient::defaultServerPath().
    void setServerPath(const QString& path);
    // Time limit, in milliseconds, of a request that names none.
    void setDefaultTimeout(int milliseconds);
    // A render is split into bands only when each band gets at least this
    // many pixels (and is at least 24 points tall); 0 or less never splits.
    void setMinBandPixels(qint64 pixels);
    // At most this many bands (and no more than the pool's size).
    void setMaxBands(int bands);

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

private:
    struct Slot {
        std::unique_ptr<PSServerClient> client;
        quint64 prologueGeneration = 0;
        bool busy = false;
        // The geometry it rendered last, so that repeated renders of one
        // view keep going to servers whose page device is already set up.
        QRect lastWindow;
        double lastScale = 0;
        QSizeF lastPage;
    };

    // Waits for an idle server; prefers one that runs (and one that last
    // rendered this geometry), and starts no more servers than it must.
    Slot& acquire(const PSRenderJob* geometry);
    void release(Slot& slot, const PSRenderJob* geometry);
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
};

} // namespace moldra
