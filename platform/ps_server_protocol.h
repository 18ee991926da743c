// The wire format between the application and a PostScript server
// (moldra-psd). Both sides include this header; it uses only the C++ library,
// so the server program needs nothing else of the platform layer.
//
// The application and one server talk over a connected Unix stream socket,
// which is the server's file descriptor 3. Every message is a frame: a
// FrameHeader followed by `length` bytes of payload. The application sends one
// request and waits for its reply; the server answers every request with
// exactly one reply of the same type. Both sides run on the same machine, so
// integers and reals are in the machine's own byte order.
//
// The server starts by sending a Hello frame once its interpreter is ready.
//
// Rasters do not travel through the socket: the server keeps the result of
// its last render in a shared memory buffer (a sealed memfd) and passes the
// buffer's file descriptor with SCM_RIGHTS, attached to the first byte of the
// render reply that first uses it. The application maps it read-only and
// copies out the pixels the reply names.
#pragma once

#include <cstdint>
#include <cstdio>
#include <type_traits>

#include <unistd.h>

namespace moldra::psd_protocol {

inline constexpr std::uint32_t kMagic = 0x4450534d; // "MSPD" in memory
inline constexpr std::uint32_t kVersion = 2;
// The file descriptor on which the server finds its socket.
inline constexpr int kSocketFd = 3;

// Limits both sides enforce before allocating anything.
inline constexpr std::uint64_t kMaxPayload = 256u * 1024u * 1024u;
inline constexpr std::int32_t kMaxRasterSide = 32768;
inline constexpr std::int64_t kMaxRasterPixels = 64ll * 1024 * 1024;

enum class MessageType : std::uint32_t {
    Hello = 1,       // server -> application, once: HelloPayload
    SetPrologue = 2, // payload: the prologue text; reply: ReplyPayload
    Render = 3,      // payload: RenderParams + job text; reply: ReplyPayload + RasterPayload
    Query = 4,       // payload: QueryParams + job text; reply: ReplyPayload
    Shutdown = 5,    // no payload; reply: ReplyPayload, then the server exits
};

struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t type; // MessageType
    std::uint64_t length;
};

struct HelloPayload {
    std::uint32_t version;
    std::int32_t pid;
    // Microseconds the server spent bringing up its interpreter.
    std::uint64_t initMicros;
};

enum RenderFlags : std::uint32_t {
    kRenderClip = 1u << 0,        // render only clip*, rounded out to whole pixels
    kRenderTransparent = 1u << 1, // transparent ground; alpha recovered from two passes
    kRenderAntialias = 1u << 2,   // TextAlphaBits and GraphicsAlphaBits 4
    // The job sets constant alpha (.setfillconstantalpha and
    // .setstrokeconstantalpha): it runs inside the transparency compositor.
    kRenderAlpha = 1u << 3,
};

// Geometry of a render. The page raster of a page at a scale has its origin
// at the page's top-left corner: page point (x, y) lies at raster pixel
// (x * scale, (pageHeight - y) * scale). A server renders the window of that
// raster given here; the window may be any part of it (a band, the visible
// part of a view) and need not lie inside the page.
struct RenderParams {
    double pageWidth;  // points
    double pageHeight; // points
    double scale;      // device pixels per point; 1 is 72 dpi
    std::int32_t windowX;
    std::int32_t windowY;
    std::int32_t windowWidth;
    std::int32_t windowHeight;
    // Page coordinates (points, y up) of the rectangle to render when
    // kRenderClip is set. Only the whole pixels it touches change; the rest of
    // the server's kept raster is left as the last render of the same
    // geometry and kind left it.
    double clipX;
    double clipY;
    double clipWidth;
    double clipHeight;
    std::uint32_t flags; // RenderFlags
    std::uint32_t reserved;
};

enum QueryFlags : std::uint32_t {
    // Also answer what the job left on the operand stack, one object per
    // line in the interpreter's "==" form, topmost first.
    kQueryOperandStack = 1u << 0,
};

struct QueryParams {
    std::uint32_t flags; // QueryFlags
    std::uint32_t reserved;
};

enum class ReplyStatus : std::int32_t {
    Ok = 0,
    // The job raised a PostScript error; errorName names it ("undefined"),
    // the command text the command that raised it.
    // What the job drew before the error is in the raster.
    PostScriptError = 1,
    // The request was malformed or out of range; nothing was run.
    BadRequest = 2,
    // The server could not get the memory or shared buffer the request needs.
    ResourceError = 3,
    // The interpreter is no longer usable (it quit, or its state could not be
    // restored). The server exits after sending this reply.
    Fatal = 4,
};

// Every reply's payload starts with this, followed by a RasterPayload for
// render replies whose status is Ok or PostScriptError, then errorNameLength
// bytes of error name (or of the reason for other failures), outputLength
// bytes of what the job printed, stackLength bytes of operand stack text and
// commandLength bytes of the command that raised the error.
struct ReplyPayload {
    std::int32_t status; // ReplyStatus
    std::uint32_t errorNameLength;
    std::uint32_t outputLength;
    std::uint32_t stackLength;
    std::uint32_t commandLength;
    std::uint32_t reserved;
};

enum class PixelFormat : std::uint32_t {
    // 32-bit words 0xffRRGGBB in machine order: QImage::Format_RGB32.
    Rgb32 = 1,
    // 32-bit words 0xAARRGGBB, colour premultiplied by alpha, in machine
    // order: QImage::Format_ARGB32_Premultiplied.
    Argb32Premultiplied = 2,
};

struct RasterPayload {
    std::uint32_t format; // PixelFormat
    // A new shared buffer's descriptor came with this reply; earlier
    // mappings are stale.
    std::uint32_t newBuffer;
    std::uint64_t bufferSize;
    // The raster is the request's window: width x height pixels, row y at
    // byte offset y * stride of the buffer.
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;
    // The pixels this render changed, in raster coordinates.
    std::int32_t changedX;
    std::int32_t changedY;
    std::int32_t changedWidth;
    std::int32_t changedHeight;
    // The server's resident memory after the job, in megabytes (-1: not
    // known), so that the application can replace a server that holds too
    // much without asking the system itself after every job.
    std::int32_t residentMB;
};

// The resident memory of a server process (its shared raster included), in
// bytes, from its "/proc/<pid>/statm"; -1 when the system does not tell.
// The server reports its own with every render; the application asks after
// other requests.
inline std::int64_t residentBytes(const char* statmPath)
{
    std::FILE* file = std::fopen(statmPath, "re");
    if (!file)
        return -1;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    return read == 2 ? std::int64_t(resident) * ::sysconf(_SC_PAGESIZE) : -1;
}

static_assert(std::is_trivially_copyable_v<FrameHeader> && sizeof(FrameHeader) == 16);
static_assert(sizeof(HelloPayload) == 16);
static_assert(sizeof(RenderParams) == 80);
static_assert(sizeof(QueryParams) == 8);
static_assert(sizeof(ReplyPayload) == 24);
static_assert(sizeof(RasterPayload) == 48);

} // namespace moldra::psd_protocol
