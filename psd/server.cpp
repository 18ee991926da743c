/*
 * Answers framed requests one at a time: run reads a frame, a handler passes the work to the
 * interpreter, and send packs the outcome into a reply. A render checks and applies the geometry,
 * runs the job once on white, or a second time on black for transparency, and copies the requested
 * area into a shared raster. That raster outlives the request, so clipped renders add up in it
 * until the geometry or the transparency changes. A fatal outcome is still reported before the
 * loop ends.
 */
#include "psd/server.h"

#include "psd/socket_io.h"

#include <cmath>
#include <cstring>

namespace moldra::psd {

using namespace psd_protocol;

namespace {

// Copies the object's bytes as they lie in memory, padding included, so it suits plain structs
// without pointers, and the reader must use the same layout.
template <typename T>
std::string bytesOf(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

bool finite(double v) { return std::isfinite(v); }

// Largest page side in points the server accepts (about 5.6 m).
constexpr double kMaxPageSide = 16000;
constexpr double kMaxScale = 64;
// How far the interpreter's clip reaches past the pixels a clipped render
// changes. Anti-aliased paths come out a little differently within a few
// pixels of a clip's edge (one pixel still left stray differences, eight
// left almost none), and a page put together from bands that are clipped
// renders must match a render in one piece.
constexpr int kClipMargin = 8;

} // namespace

// The interpreter is held by reference and must outlive the server. The descriptor is used but not
// closed here.
Server::Server(int socketFd, Interpreter& interpreter)
    : fd_(socketFd)
    , interpreter_(interpreter)
{
}

// A fatal outcome wins over everything else and carries only its reason; output and stack are
// dropped. Otherwise an empty error name is what leaves the status at Ok.
Server::Reply Server::fromOutcome(const RunOutcome& outcome) const
{
    Reply reply;
    if (outcome.fatal) {
        reply.status = ReplyStatus::Fatal;
        reply.errorName = outcome.fatalReason;
        return reply;
    }
    if (!outcome.errorName.empty())
        reply.status = ReplyStatus::PostScriptError;
    reply.errorName = outcome.errorName;
    reply.output = outcome.output;
    reply.stack = outcome.operandStack;
    reply.command = outcome.offendingCommand;
    return reply;
}

// The head holds the lengths of the four strings in the order in which they are appended. The
// raster block goes between the head and the first string, so changing the order here means
// changing the reader too.
bool Server::send(MessageType type, const Reply& reply, const std::string& raster, int passFd)
{
    ReplyPayload head{std::int32_t(reply.status), std::uint32_t(reply.errorName.size()),
                      std::uint32_t(reply.output.size()), std::uint32_t(reply.stack.size()),
                      std::uint32_t(reply.command.size()), 0};
    std::string payload = bytesOf(head);
    payload += raster;
    payload += reply.errorName;
    payload += reply.output;
    payload += reply.stack;
    payload += reply.command;
    return writeFrame(fd_, type, payload, passFd);
}

// Returns 0 after a shutdown request and also when no further frame can be read, and 1 when a
// handler asks to stop.
int Server::run()
{
    FrameHeader header{};
    std::string payload;
    while (readFrame(fd_, header, payload)) {
        bool goOn = true;
        switch (MessageType(header.type)) {
        case MessageType::SetPrologue:
            goOn = handlePrologue(payload);
            break;
        case MessageType::Query:
            goOn = handleQuery(payload);
            break;
        case MessageType::Render:
            goOn = handleRender(payload);
            break;
        case MessageType::Shutdown:
            send(MessageType::Shutdown, {});
            return 0;
        // The unknown type is echoed in the reply. Its payload has already been read in full, so
        // the stream is still in step and the loop can go on.
        default: {
            Reply reply;
            reply.status = ReplyStatus::BadRequest;
            reply.errorName = "unknown request";
            goOn = send(MessageType(header.type), reply);
        }
        }
        if (!goOn)
            return 1;
    }
    return 0;
}

// The reply is sent before the status is tested, so the application learns of a fatal error before
// the server ends. handleQuery follows the same order.
bool Server::handlePrologue(const std::string& payload)
{
    const Reply reply = fromOutcome(interpreter_.setPrologue(payload));
    return send(MessageType::SetPrologue, reply) && reply.status != ReplyStatus::Fatal;
}

bool Server::handleQuery(const std::string& payload)
{
    QueryParams params{};
    if (payload.size() < sizeof params) {
        Reply reply;
        reply.status = ReplyStatus::BadRequest;
        reply.errorName = "short query";
        return send(MessageType::Query, reply);
    }
    // Copied rather than cast, because the string's bytes need not be aligned for the struct. What
    // follows the struct is the program text, viewed in place, so the payload must stay unchanged
    // while the job runs.
    std::memcpy(&params, payload.data(), sizeof params);
    const std::string_view text(payload.data() + sizeof params, payload.size() - sizeof params);
    const auto mode = (params.flags & kQueryOperandStack) ? Interpreter::Mode::QueryWithStack : Interpreter::Mode::Query;
    const Reply reply = fromOutcome(interpreter_.runJob(text, mode, nullptr));
    return send(MessageType::Query, reply) && reply.status != ReplyStatus::Fatal;
}

bool Server::handleRender(const std::string& payload)
{
    Reply reply;
    RenderParams p{};
    if (payload.size() < sizeof p) {
        reply.status = ReplyStatus::BadRequest;
        reply.errorName = "short render request";
        return send(MessageType::Render, reply);
    }
    std::memcpy(&p, payload.data(), sizeof p);
    const std::string_view text(payload.data() + sizeof p, payload.size() - sizeof p);
    const bool clipped = p.flags & kRenderClip;
    const bool transparent = p.flags & kRenderTransparent;

    // The width is widened before the multiplication, so the pixel count cannot overflow int. The
    // window may start at most 16000 * 64 = 1,024,000 pixels from the origin, the extent of the
    // largest page at the largest scale. Clip values are checked only when the clip flag is set.
    const bool sane = finite(p.pageWidth) && finite(p.pageHeight) && finite(p.scale) && p.pageWidth > 0
        && p.pageHeight > 0 && p.pageWidth <= kMaxPageSide && p.pageHeight <= kMaxPageSide && p.scale > 0
        && p.scale <= kMaxScale && p.windowWidth > 0 && p.windowHeight > 0 && p.windowWidth <= kMaxRasterSide
        && p.windowHeight <= kMaxRasterSide
        && std::int64_t(p.windowWidth) * p.windowHeight <= kMaxRasterPixels
        && std::abs(double(p.windowX)) <= kMaxPageSide * kMaxScale
        && std::abs(double(p.windowY)) <= kMaxPageSide * kMaxScale
        && (!clipped
            || (finite(p.clipX) && finite(p.clipY) && finite(p.clipWidth) && finite(p.clipHeight) && p.clipWidth >= 0
                && p.clipHeight >= 0));
    if (!sane) {
        reply.status = ReplyStatus::BadRequest;
        reply.errorName = "render geometry out of range";
        return send(MessageType::Render, reply);
    }

    const DeviceGeometry geometry{p.pageWidth, p.pageHeight, p.scale, p.windowX, p.windowY,
                                  p.windowWidth, p.windowHeight, bool(p.flags & kRenderAntialias)};
    RunOutcome setup = interpreter_.setGeometry(geometry);
    if (setup.fatal) {
        send(MessageType::Render, fromOutcome(setup));
        return false;
    }
    // A refused geometry is not fatal: the request fails, the kept raster is left as it was and
    // the server goes on.
    if (!setup.errorName.empty()) {
        reply.status = ReplyStatus::ResourceError;
        reply.errorName = "the page device refused the geometry: " + setup.errorName;
        return send(MessageType::Render, reply);
    }

    // The kept raster starts on its ground whenever geometry or kind change.
    const int stride = p.windowWidth * 4;
    const std::size_t needed = std::size_t(stride) * std::size_t(p.windowHeight);
    bool newBuffer = false;
    if (buffer_.size() < needed) {
        // Room to grow, so that slightly larger windows keep the buffer (and
        // the application its mapping).
        std::string reason;
        // A window of 1000 by 1000 needs 4,000,000 bytes and gets 5,000,000, so it can grow to
        // 1250 rows at that width before the buffer is replaced.
        if (!buffer_.allocate(needed + needed / 4, reason)) {
            // The old buffer is released before a new one is tried, so the kept pixels are gone
            // even when the allocation fails.
            hasKept_ = false;
            reply.status = ReplyStatus::ResourceError;
            reply.errorName = reason;
            return send(MessageType::Render, reply);
        }
        newBuffer = true;
        hasKept_ = false;
    }
    const PixelRect whole{0, 0, p.windowWidth, p.windowHeight};
    if (!hasKept_ || !(keptGeometry_ == geometry) || keptTransparent_ != transparent) {
        // Without this fill, a clipped render would leave pixels of the former geometry around its
        // area. The ground is zero words for a transparent raster and opaque white otherwise.
        fillWords(buffer_.data(), stride, whole, transparent ? 0u : 0xffffffffu);
        keptGeometry_ = geometry;
        keptTransparent_ = transparent;
        hasKept_ = true;
    }

    // The pixels to render: the whole window, or the clip rounded out to
    // whole pixels. The interpreter's clip is kClipMargin pixels wider all
    // round so that the pixels inside come out as in a render of everything;
    // what it draws in the margin is never copied.
    PixelRect area = whole;
    double clip[4];
    if (clipped) {
        const double s = p.scale;
        // Keeps floating-point noise from adding a row or column: a right edge computed as
        // 10.0000000001 would round up to 11, but less the slack it gives 10.
        constexpr double slack = 1e-6;
        const double left = std::floor(p.clipX * s - p.windowX + slack);
        const double right = std::ceil((p.clipX + p.clipWidth) * s - p.windowX - slack);
        // Page coordinates run upwards and raster rows downwards, so the clip's upper edge gives
        // the first row. With a page height of 800, clipY 100, clipHeight 50, scale 2 and windowY
        // 0, the rows run from 1300 up to, but not including, 1400.
        const double top = std::floor((p.pageHeight - p.clipY - p.clipHeight) * s - p.windowY + slack);
        const double bottom = std::ceil((p.pageHeight - p.clipY) * s - p.windowY - slack);
        const int x0 = int(std::max(left, 0.0));
        const int y0 = int(std::max(top, 0.0));
        const int x1 = int(std::min(right, double(p.windowWidth)));
        const int y1 = int(std::min(bottom, double(p.windowHeight)));
        // A clip outside the window gives a width or height of zero or less, which isEmpty catches
        // below.
        area = {x0, y0, x1 - x0, y1 - y0};
        const int m = kClipMargin;
        // Turns the widened pixel area back into page points. For columns 100 to 200 at scale 2
        // and windowX 0, the clip starts at (100 - 8) / 2 = 46 and is (100 + 16) / 2 = 58 wide.
        clip[0] = (x0 - m + p.windowX) / s;
        clip[1] = p.pageHeight - (y1 + m + p.windowY) / s;
        clip[2] = (x1 - x0 + 2 * m) / s;
        clip[3] = (y1 - y0 + 2 * m) / s;
    }

    RasterPayload raster{};
    raster.format = std::uint32_t(transparent ? PixelFormat::Argb32Premultiplied : PixelFormat::Rgb32);
    // Stays set until one reply with the descriptor has gone out, not just for the request that
    // allocated the buffer.
    raster.newBuffer = (newBuffer || !bufferSent_) ? 1 : 0;
    raster.bufferSize = buffer_.size();
    raster.width = p.windowWidth;
    raster.height = p.windowHeight;
    raster.stride = stride;

    // With an empty area the job does not run at all, and the reply keeps its default Ok status
    // and empty strings.
    if (!area.isEmpty()) {
        // The ground reaches one pixel past the area where the window allows. The rest of the
        // device raster needs no fill, because only the area is copied out.
        const PixelRect ground{std::max(area.x - 1, 0), std::max(area.y - 1, 0),
                               std::min(area.x + area.width + 1, p.windowWidth) - std::max(area.x - 1, 0),
                               std::min(area.y + area.height + 1, p.windowHeight) - std::max(area.y - 1, 0)};
        const int passes = transparent ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            DeviceRaster device = interpreter_.raster();
            fillWords(device.data, device.stride, ground, pass == 0 ? 0xffffffffu : 0u);
            const auto compositor = !(p.flags & kRenderAlpha) ? Interpreter::Compositor::None
                : pass == 0                                   ? Interpreter::Compositor::OnWhite
                                                              : Interpreter::Compositor::OnBlack;
            RunOutcome outcome
                = interpreter_.runJob(text, Interpreter::Mode::Render, clipped ? clip : nullptr, compositor);
            if (outcome.fatal) {
                send(MessageType::Render, fromOutcome(outcome));
                return false;
            }
            // The second pass runs the same text again, so only the first one fills the reply;
            // otherwise its output would be reported twice.
            if (pass == 0)
                reply = fromOutcome(outcome);
            // The job may have replaced the page device, so the pointer and size taken before it
            // ran cannot be relied on.
            device = interpreter_.raster();
            if (!device.data || device.width != p.windowWidth || device.height != p.windowHeight) {
                // The job's own page device changes were undone, but the
                // raster went with them; the next render sets it up anew.
                RunOutcome none;
                none.fatal = true;
                none.fatalReason = "the page device was lost";
                send(MessageType::Render, fromOutcome(none));
                return false;
            }
            // The pass on white must come first: its copy in the shared buffer is what
            // combineWhiteBlack reads and then overwrites.
            if (pass == 0)
                copyOpaque(device.data, device.stride, buffer_.data(), stride, area);
            else
                combineWhiteBlack(device.data, device.stride, buffer_.data(), stride, area);
        }
    }
    raster.changedX = area.x;
    raster.changedY = area.y;
    raster.changedWidth = std::max(area.width, 0);
    raster.changedHeight = std::max(area.height, 0);
    const std::int64_t resident = residentBytes("/proc/self/statm");
    raster.residentMB = resident < 0 ? -1 : std::int32_t(resident / (1024 * 1024));

    // The descriptor travels only with a buffer the application has not received yet. bufferSent_
    // is set after a successful send, not before.
    const bool sent = send(MessageType::Render, reply, bytesOf(raster), raster.newBuffer ? buffer_.fd() : -1);
    if (sent && raster.newBuffer)
        bufferSent_ = true;
    return sent;
}

} // namespace moldra::psd
