// The part of a movie screen that decodes and plays, over Qt Multimedia.
// It lives in a module of its own (movie_playback.cpp, built as
// MoviePlayback.so beside the module that holds the movie screen) that is
// loaded when the first movie is: the Video tool module is loaded at every
// start of the program, and the media libraries with their dozens of
// dependencies would be loaded with it.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace moldra {

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;

    // Loads the movie at `path`, waiting in the event loop at most `waitMs`:
    // its natural size in pixels, or an empty size with the reason in `why`
    // (the player then holds no movie).
    virtual QSize load(const QString& path, int waitMs, QString* why) = 0;
    virtual bool isPlaying() const = 0;
    // Plays on, or from the start again once the movie reached its end.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Plays from the start until the first frame arrives (at most `waitMs`)
    // and pauses there.
    virtual void showFirstFrame(int waitMs) = 0;
    // Called with every frame the movie gives.
    virtual void setFrameHandler(std::function<void(const QImage&)> handler) = 0;
};

// A new player from the playback module beside the module this code is
// linked into (loaded now when it is not yet); null, with the reason in
// `why`, when the module cannot be loaded.
std::unique_ptr<MoviePlayer> newMoviePlayer(QString* why);

} // namespace moldra

// The playback module's one entry: a new player, owned by the caller.
extern "C" moldra::MoviePlayer* moldraNewMoviePlayer();
