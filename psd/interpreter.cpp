#include "psd/interpreter.h"

#include "platform/ps_server_protocol.h"

#include <ghostscript/gdevdsp.h>
#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <sys/mman.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace moldra::psd {

namespace {

// Output kept of one run: what a query may answer, and a rolling tail so that
// the wrapper's trailer survives a job that prints without end.
constexpr std::size_t kOutputCap = 16u * 1024 * 1024;
constexpr std::size_t kTailKeep = 1u * 1024 * 1024;

// 32-bit words 0x??RRGGBB in machine order, so rows convert to the raster
// formats of the protocol word by word.
constexpr unsigned int kDisplayFormat = unsigned(DISPLAY_COLORS_RGB) | unsigned(DISPLAY_DEPTH_8)
    | unsigned(DISPLAY_TOPFIRST) | unsigned(DISPLAY_ROW_ALIGN_DEFAULT)
    | (std::endian::native == std::endian::little ? unsigned(DISPLAY_UNUSED_LAST) | unsigned(DISPLAY_LITTLEENDIAN)
                                                  : unsigned(DISPLAY_UNUSED_FIRST) | unsigned(DISPLAY_BIGENDIAN));

Interpreter* self(void* handle) { return static_cast<Interpreter*>(handle); }

int displayOpen(void*, void*) { return 0; }
int displayPreclose(void*, void*) { return 0; }
int displayClose(void* handle, void*)
{
    self(handle)->onDeviceClosed();
    return 0;
}
// The application never asks for a raster larger than the protocol lets a
// window be (psd_protocol::kMaxRasterPixels, 64 megapixels, 256 MB); a page
// device any larger can only come from a job's own setpagedevice, and is
// refused before its memory is taken. The interpreter lets setpagedevice
// carry on without a device then, so the job is reported with a limitcheck
// when it ends.
bool deviceTooLarge(long long width, long long height)
{
    using namespace psd_protocol;
    return width > kMaxRasterSide || height > kMaxRasterSide || width * height > kMaxRasterPixels;
}

int displayPresize(void* handle, void*, int width, int height, int, unsigned int format)
{
    if (format != kDisplayFormat)
        return gs_error_rangecheck;
    if (deviceTooLarge(width, height)) {
        self(handle)->onDeviceRefused();
        return gs_error_limitcheck;
    }
    return 0;
}
int displaySize(void* handle, void*, int width, int height, int raster, unsigned int, unsigned char* image)
{
    self(handle)->onDeviceSize(width, height, raster, image);
    return 0;
}
int displaySync(void*, void*) { return 0; }
void* displayMemalloc(void* handle, void*, size_t size) { return self(handle)->allocateRaster(size); }
int displayMemfree(void* handle, void*, void* memory)
{
    self(handle)->releaseRaster(memory);
    return 0;
}
int displayPage(void*, void*, int, int) { return 0; }

display_callback makeCallbacks()
{
    display_callback callbacks{};
    callbacks.size = sizeof(display_callback);
    callbacks.version_major = DISPLAY_VERSION_MAJOR;
    callbacks.version_minor = DISPLAY_VERSION_MINOR;
    callbacks.display_open = displayOpen;
    callbacks.display_preclose = displayPreclose;
    callbacks.display_close = displayClose;
    callbacks.display_presize = displayPresize;
    callbacks.display_size = displaySize;
    callbacks.display_sync = displaySync;
    callbacks.display_page = displayPage;
    callbacks.display_memalloc = displayMemalloc;
    callbacks.display_memfree = displayMemfree;
    return callbacks;
}

display_callback gCallbacks = makeCallbacks();

int calloutHandler(void*, void* handle, const char* deviceName, int id, int size, void* data)
{
    if (!deviceName || std::strcmp(deviceName, "display") != 0)
        return gs_error_unknownerror;
    if (id != DISPLAY_CALLOUT_GET_CALLBACK || size < int(sizeof(gs_display_get_callback_t)))
        return gs_error_unknownerror;
    auto* get = static_cast<gs_display_get_callback_t*>(data);
    get->callback = &gCallbacks;
    get->caller_handle = handle;
    return 0;
}

int stdinNothing(void*, char*, int) { return 0; }
int stdoutCapture(void* handle, const char* text, int length) { return self(handle)->writeOutput(text, length); }
// The interpreter's own messages are not part of any answer.
int stderrDiscard(void*, const char*, int length) { return length; }

// Definitions made once at the base level. Every procedure is bound and
// refers to its helpers and to the slot array `moldra$S` by immediate
// evaluation, so nothing a job defines can change what the wrapper runs.
// The slot array keeps the save objects (0 the job's, 1 the prologue's) and
// the arguments of the call in progress (2 to 7); once the definitions are
// made its name is removed, so only these procedures reach it.
//
// A job that uses alpha runs inside the transparency compositor (slot 7 is
// then 1 or 0, else -1). The compositor is pushed before the job's save, so
// that neither the restore nor a grestoreall of the job takes it away, and
// popped after the restore, which composites what the job drew onto the
// device. It composites over a white page of its own, replacing what the
// device held; for the black pass of a transparent render (0) the clip is
// first painted black inside the compositor, so that the pass sees the
// colours over black as the alpha recovery expects.
//
// Definitions a job stores into global VM on purpose (globaldict, a global
// font) outlive its restore, as they do on any PostScript device: the
// wrapper does not undo them.
const char* const kBaseDefinitions = R"PS(
/moldra$S 8 array def
/moldra$errorname {
  { //$error /newerror get { //$error /errorname get } { /stop } ifelse
    //$error /newerror false put }
  { null } ifelse
} bind executeonly def
/moldra$text {
  dup type /stringtype ne {
    300 string { cvs } stopped { pop pop (--nostringval--) } if
  } if
  dup length 200 gt { 0 200 getinterval } if
} bind executeonly def
/moldra$report {
  {
    2 eq {
      (\n%%moldra-stack\n) print
      count 1 sub 0 1 3 -1 roll 1 sub { 1 add index //== exec } for
    } if
    dup dup null ne exch /stop ne and {
      (\n%%moldra-command ) print
      mark { //$error /command get //moldra$text exec print } stopped cleartomark
    } if
    (\n%%moldra-error ) print
    dup null eq { pop () } if //= exec
  } stopped pop
} bind executeonly def
/moldra$end {
  (\n%%moldra-end\n) print flush
} bind executeonly def
/moldra$job {
  //moldra$S 7 3 -1 roll put
  //moldra$S 2 3 -1 roll put
  //moldra$S 3 3 -1 roll put
  cvx //moldra$S 4 3 -1 roll put
  //moldra$S 7 get 0 ge { 0 .pushpdf14devicefilter } if
  //moldra$S 0 save put
  initgraphics
  //moldra$S 3 get dup null eq { pop } { aload pop rectclip } ifelse
  //moldra$S 7 get 0 eq { gsave 0 setgray clippath fill grestore } if
  //moldra$S 4 get stopped //moldra$errorname exec
  //moldra$S 2 get //moldra$report exec
  clear cleardictstack
  //moldra$S 0 get restore
  //moldra$S 7 get 0 ge { { .poppdf14devicefilter } stopped pop } if
  //moldra$end exec
} bind executeonly def
/moldra$unprologue {
  clear cleardictstack
  //moldra$S 1 get dup null eq { pop } { restore } ifelse
  null 0 //moldra$report exec
  //moldra$end exec
} bind executeonly def
/moldra$prologue {
  cvx //moldra$S 5 3 -1 roll put
  //moldra$S 1 save put
  //moldra$S 5 get stopped //moldra$errorname exec
  dup 0 //moldra$report exec
  null ne //moldra$S 6 3 -1 roll put
  clear cleardictstack
  //moldra$S 6 get { //moldra$S 1 get restore } if
  //moldra$end exec
} bind executeonly def
/moldra$setup {
  //moldra$S 5 3 -1 roll put
  { //moldra$S 5 get setpagedevice } stopped //moldra$errorname exec
  0 //moldra$report exec
  clear cleardictstack
  //moldra$end exec
} bind executeonly def
userdict /moldra$S undef
)PS";

const char* const kStackMarker = "\n%%moldra-stack\n";
const char* const kErrorMarker = "\n%%moldra-error ";
const char* const kCommandMarker = "\n%%moldra-command ";
const char* const kEndMarker = "\n%%moldra-end\n";

std::string formatNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

} // namespace

std::string quoteString(std::string_view bytes)
{
    std::string quoted;
    quoted.reserve(bytes.size() + bytes.size() / 16 + 2);
    quoted.push_back('(');
    for (char c : bytes) {
        switch (c) {
        case '\\': quoted += "\\\\"; break;
        case '(': quoted += "\\("; break;
        case ')': quoted += "\\)"; break;
        case '\r': quoted += "\\r"; break;
        default: quoted.push_back(c);
        }
    }
    quoted.push_back(')');
    return quoted;
}

Interpreter::Interpreter() = default;

Interpreter::~Interpreter()
{
    if (instance_) {
        if (initialized_)
            gsapi_exit(instance_);
        gsapi_delete_instance(instance_);
    }
    for (const RasterBlock& block : rasterBlocks_)
        ::munmap(block.data, block.size);
}

void* Interpreter::allocateRaster(std::size_t size)
{
    // Whatever asks, no raster beyond the largest device allowed (a row may
    // be padded, hence the slack of one row's worth per side).
    if (size > std::size_t(psd_protocol::kMaxRasterPixels) * 4 + std::size_t(psd_protocol::kMaxRasterSide) * 64) {
        onDeviceRefused();
        return nullptr;
    }
    RasterBlock* best = nullptr;
    for (RasterBlock& block : rasterBlocks_) {
        if (!block.inUse && block.size >= size && (!best || block.size < best->size))
            best = &block;
    }
    if (best) {
        best->inUse = true;
        return best->data;
    }
    // Blocks nobody uses and that are too small go back to the system; a new
    // one has room to grow, so that slightly larger windows reuse it.
    for (auto it = rasterBlocks_.begin(); it != rasterBlocks_.end();) {
        if (!it->inUse) {
            ::munmap(it->data, it->size);
            it = rasterBlocks_.erase(it);
        } else {
            ++it;
        }
    }
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t rounded = (size + size / 4 + page - 1) / page * page;
    void* data = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        return nullptr;
    rasterBlocks_.push_back({data, rounded, true});
    return data;
}

void Interpreter::releaseRaster(void* memory)
{
    for (RasterBlock& block : rasterBlocks_) {
        if (block.data == memory)
            block.inUse = false;
    }
}

bool Interpreter::start(std::string& reason)
{
    if (gsapi_new_instance(&instance_, this) < 0) {
        instance_ = nullptr;
        reason = "libgs refused a new instance";
        return false;
    }
    gsapi_set_stdio(instance_, stdinNothing, stdoutCapture, stderrDiscard);
    gsapi_register_callout(instance_, calloutHandler, this);
    gsapi_set_arg_encoding(instance_, GS_ARG_ENCODING_UTF8);

    const std::string format = "-dDisplayFormat=" + std::to_string(kDisplayFormat);
    std::vector<std::string> args = {
        "moldra-psd",
        "-dSAFER",
        "-dNOPAUSE",
        "-dNOPROMPT",
        "-dQUIET",
        "-sDEVICE=display",
        format,
        "-dDEVICEXRESOLUTION=72",
        "-dDEVICEYRESOLUTION=72",
        "-dDEVICEWIDTHPOINTS=8",
        "-dDEVICEHEIGHTPOINTS=8",
        "-dTextAlphaBits=4",
        "-dGraphicsAlphaBits=4",
        // The constant-alpha operators and the transparency compositor.
        "-dALLOWPSTRANSPARENCY",
    };
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    const int code = gsapi_init_with_args(instance_, int(argv.size()), argv.data());
    if (code < 0) {
        reason = "libgs did not start (code " + std::to_string(code) + ")";
        return false;
    }
    initialized_ = true;

    // SAFER still lets a job write and delete in the temporary folder; the
    // server writes no file at all.
    gsapi_purge_control_paths(instance_, GS_PERMIT_FILE_WRITING);
    gsapi_purge_control_paths(instance_, GS_PERMIT_FILE_CONTROL);

    if (!runTrusted(kBaseDefinitions, reason))
        return false;
    RunOutcome probe = runWrapped("moldra$unprologue\n", Mode::Render);
    if (probe.fatal) {
        reason = "the interpreter's wrapper does not work: " + probe.fatalReason;
        return false;
    }
    return true;
}

bool Interpreter::runTrusted(const char* text, std::string& reason)
{
    int exitCode = 0;
    const int code = gsapi_run_string(instance_, text, 0, &exitCode);
    if (code < 0) {
        reason = "interpreter error " + std::to_string(code) + " in the server's own definitions";
        return false;
    }
    return true;
}

RunOutcome Interpreter::setPrologue(std::string_view text)
{
    RunOutcome undo = runWrapped("moldra$unprologue\n", Mode::Render);
    if (undo.fatal)
        return undo;
    // Restoring the prologue's save also brings back the base device.
    hasGeometry_ = false;
    if (text.empty())
        return undo;
    return runWrapped(quoteString(text) + " moldra$prologue\n", Mode::Render);
}

RunOutcome Interpreter::setGeometry(const DeviceGeometry& geometry)
{
    if (hasGeometry_ && geometry == geometry_)
        return {};
    // The device is exactly the window. Its default matrix maps page point
    // (x, y) to window pixel (x * scale - originX, top - y * scale - originY),
    // top being the page's height in pixels rounded to 1/256 pixel. Both
    // translations are then whole multiples of the interpreter's fixed-point
    // step, so two windows of one page see every edge at exactly the same
    // place in the page raster and their pixels agree. The Install procedure
    // sets the matrix that setpagedevice makes the default, so jobs that use
    // initmatrix or defaultmatrix get it too.
    const double s = geometry.scale;
    const double resolution = 72.0 * s;
    const double top = std::round(geometry.pageHeight * s * 256.0) / 256.0;
    const int alphaBits = geometry.antialias ? 4 : 1;
    std::string text = "<< /PageSize [" + formatNumber(geometry.width / s) + " " + formatNumber(geometry.height / s)
        + "] /HWResolution [" + formatNumber(resolution) + " " + formatNumber(resolution)
        + "] /PageOffset [0 0] /Install { [" + formatNumber(s) + " 0 0 " + formatNumber(-s) + " "
        + std::to_string(-geometry.originX) + " " + formatNumber(top - geometry.originY)
        + "] setmatrix } bind /TextAlphaBits " + std::to_string(alphaBits) + " /GraphicsAlphaBits "
        + std::to_string(alphaBits) + " >> moldra$setup\n";
    hasGeometry_ = false;
    RunOutcome outcome = runWrapped(text, Mode::Render);
    if (outcome.fatal || !outcome.errorName.empty())
        return outcome;
    if (raster_.width != geometry.width || raster_.height != geometry.height || !raster_.data) {
        outcome.errorName = "rangecheck";
        return outcome;
    }
    geometry_ = geometry;
    hasGeometry_ = true;
    return outcome;
}

RunOutcome Interpreter::runJob(std::string_view text, Mode mode, const double* clip, Compositor compositor)
{
    std::string wrapper = quoteString(text);
    if (clip) {
        wrapper += " [" + formatNumber(clip[0]) + " " + formatNumber(clip[1]) + " " + formatNumber(clip[2]) + " "
            + formatNumber(clip[3]) + "]";
    } else {
        wrapper += " null";
    }
    const int ground = compositor == Compositor::OnWhite ? 1 : compositor == Compositor::OnBlack ? 0 : -1;
    wrapper += " " + std::to_string(int(mode)) + " " + std::to_string(ground) + " moldra$job\n";
    deviceRefused_ = false;
    RunOutcome outcome = runWrapped(wrapper, mode);
    if (!outcome.fatal && outcome.errorName.empty() && deviceRefused_)
        outcome.errorName = "limitcheck";
    return outcome;
}

RunOutcome Interpreter::runWrapped(const std::string& text, Mode mode)
{
    RunOutcome outcome;
    output_.clear();
    outputTail_.clear();
    outputTailStart_ = 0;
    outputTruncated_ = false;

    int exitCode = 0;
    const int code = gsapi_run_string_with_length(instance_, text.data(), unsigned(text.size()), 0, &exitCode);
    if (code < 0) {
        outcome.fatal = true;
        outcome.fatalReason = code == gs_error_Quit ? "the job ended the interpreter"
                                                    : "interpreter error " + std::to_string(code) + " outside the job";
        return outcome;
    }

    const std::string& all = outputTruncated_ ? outputTail_ : output_;
    const std::size_t end = all.rfind(kEndMarker);
    const std::size_t error = end == std::string::npos ? std::string::npos : all.rfind(kErrorMarker, end);
    if (error == std::string::npos) {
        outcome.fatal = true;
        outcome.fatalReason = "the job's report is missing";
        return outcome;
    }
    const std::size_t nameStart = error + std::strlen(kErrorMarker);
    std::string name = all.substr(nameStart, end - nameStart);
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    outcome.errorName = name;

    // An error comes with the command that raised it, printed just before
    // the error's name.
    std::size_t outputEnd = error;
    if (!name.empty() && name != "stop") {
        const std::size_t command = all.rfind(kCommandMarker, error);
        if (command != std::string::npos) {
            const std::size_t commandStart = command + std::strlen(kCommandMarker);
            outcome.offendingCommand = all.substr(commandStart, error - commandStart);
            outputEnd = command;
        }
    }
    if (mode == Mode::QueryWithStack) {
        const std::size_t stack = all.rfind(kStackMarker, outputEnd);
        if (stack != std::string::npos) {
            const std::size_t stackStart = stack + std::strlen(kStackMarker);
            outcome.operandStack = all.substr(stackStart, error - stackStart);
            outputEnd = stack;
        }
    }
    if (!outputTruncated_) {
        outcome.output = output_.substr(0, outputEnd);
    } else {
        // What was printed first and what was printed last: a job's final
        // words (a result it prints at its end) survive a flood before them.
        outcome.output = output_;
        const std::size_t skip = output_.size() > outputTailStart_ ? output_.size() - outputTailStart_ : 0;
        if (outputEnd > skip)
            outcome.output += all.substr(skip, outputEnd - skip);
    }

    return outcome;
}

void Interpreter::onDeviceSize(int width, int height, int stride, unsigned char* image)
{
    raster_ = {image, width, height, stride};
}

void Interpreter::onDeviceClosed() { raster_ = {}; }

int Interpreter::writeOutput(const char* text, int length)
{
    if (length <= 0)
        return 0;
    if (!outputTruncated_ && output_.size() + std::size_t(length) <= kOutputCap) {
        output_.append(text, std::size_t(length));
        return length;
    }
    if (!outputTruncated_) {
        outputTruncated_ = true;
        outputTailStart_ = output_.size() > kTailKeep ? output_.size() - kTailKeep : 0;
        outputTail_ = output_.substr(outputTailStart_);
    }
    outputTail_.append(text, std::size_t(length));
    if (outputTail_.size() > 2 * kTailKeep) {
        const std::size_t dropped = outputTail_.size() - kTailKeep;
        outputTail_.erase(0, dropped);
        outputTailStart_ += dropped;
    }
    return length;
}

} // namespace moldra::psd
