// One Ghostscript interpreter (libgs) drawing into a raster in memory.
//
// The interpreter always runs with SAFER and without any write or file
// control permission. Every piece of outside text (a prologue, a job) runs as
// a string object inside `stopped`, so an error, an unbalanced brace or a
// stray `stop` stays inside the job; a job runs between save and restore
// above the prologue, so nothing it defines reaches the next job. The save
// objects live only inside the wrapper's execute-only procedures, out of any
// job's reach. What the wrapper prints after the job (operand stack, error
// name, end mark) comes last in the output, so the job cannot hide it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace moldra::psd {

// The device raster: 32-bit words 0x??RRGGBB in machine order, top row first.
struct DeviceRaster {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// What running one piece of text answered.
struct RunOutcome {
    // The interpreter is beyond repair (it quit, or the state after the job
    // is not the state before it); the process should end.
    bool fatal = false;
    // Name of the PostScript error the text raised; empty when none.
    std::string errorName;
    // The command that raised it, as the interpreter writes it (at most 200
    // characters); empty when none.
    std::string offendingCommand;
    // What the text printed (flushed or not), without the wrapper's trailer.
    std::string output;
    // The operand stack the text left, topmost first, one object a line
    // (only when asked for).
    std::string operandStack;
    // Why the run was fatal, for the reply.
    std::string fatalReason;
};

// Geometry of the page device: the raster is `width` x `height` pixels, the
// window at (originX, originY) of the raster of a page of the given size at
// `scale` device pixels per point.
struct DeviceGeometry {
    double pageWidth = 0;
    double pageHeight = 0;
    double scale = 1;
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    bool antialias = true;

    bool operator==(const DeviceGeometry&) const = default;
};

class Interpreter {
public:
    Interpreter();
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Brings the interpreter up. Returns false with a reason when libgs
    // refuses; the object is then unusable.
    bool start(std::string& reason);

    // Replaces the prologue: the previous one is undone by restore, the new
    // text runs at the base level and stays under every later job.
    RunOutcome setPrologue(std::string_view text);

    // Installs the geometry unless it is already in force. On failure the
    // outcome carries the error; the raster is then unspecified.
    RunOutcome setGeometry(const DeviceGeometry& geometry);
    const DeviceGeometry& geometry() const { return geometry_; }
    bool hasGeometry() const { return hasGeometry_; }

    enum class Mode { Render = 0, Query = 1, QueryWithStack = 2 };
    // How a job meets the transparency compositor: not at all, or inside it
    // on its white page, or on a page painted black (the black pass of a
    // transparent render).
    enum class Compositor { None, OnWhite, OnBlack };
    // Runs a job between save and restore. `clip` (x, y, width, height in
    // default user space) is applied first when given.
    RunOutcome runJob(std::string_view text, Mode mode, const double* clip,
                      Compositor compositor = Compositor::None);

    // The device raster as it is now (valid until the next call).
    DeviceRaster raster() const { return raster_; }

    // Display device callbacks (static trampolines use these).
    void onDeviceSize(int width, int height, int stride, unsigned char* image);
    void onDeviceClosed();
    int writeOutput(const char* text, int length);
    // The device's raster memory. Setting up a page device allocates and
    // frees its raster each time, and fresh memory of a large raster costs
    // far more to fault in than the render itself; freed blocks are kept
    // and handed out again, so changing between windows of a view is cheap.
    // A block in use is never unmapped, however many devices there are.
    void* allocateRaster(std::size_t size);
    void releaseRaster(void* memory);
    // A page device was refused for its size (see interpreter.cpp): the
    // job that asked for it is reported with a limitcheck.
    void onDeviceRefused() { deviceRefused_ = true; }

private:
    // Runs trusted wrapper text and parses the trailer it prints.
    RunOutcome runWrapped(const std::string& text, Mode mode);
    bool runTrusted(const char* text, std::string& reason);

    struct RasterBlock {
        void* data;
        std::size_t size;
        bool inUse;
    };
    std::vector<RasterBlock> rasterBlocks_;

    void* instance_ = nullptr;
    bool initialized_ = false;
    DeviceRaster raster_;
    DeviceGeometry geometry_;
    bool hasGeometry_ = false;
    bool deviceRefused_ = false;

    // Captured standard output: the first part up to a cap, and a rolling
    // tail once the cap is passed, so that the trailer is never lost.
    std::string output_;
    std::string outputTail_;
    // Where outputTail_ starts in everything the run printed.
    std::size_t outputTailStart_ = 0;
    bool outputTruncated_ = false;
};

// A PostScript string literal of the bytes: every backslash and parenthesis
// escaped, and carriage returns written as \r so that line ends survive the
// extra scan unchanged.
std::string quoteString(std::string_view bytes);

} // namespace moldra::psd
