// The tool cursors, and the temporary cursors chosen with modifier keys.
#include "framework/app_kestrin.h"

#include "platform/cursor.h"
#include "platform/string_table.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputEvent>
#include <QKeyEvent>
#include <QObject>

#include <mutex>

namespace moldra {

namespace {

// A cursor from the image of that name in the resources' cursor folder, with
// the hot spot in image pixels from the top-left corner. Without the image
// (or without a GUI to make pixmaps in) the nearest standard shape stands in.
const Cursor* makeCursor(const char* imageName, int hotX, int hotY, Qt::CursorShape fallback)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString stem = QFileInfo(QString::fromLatin1(imageName)).completeBaseName();
        const QString folder = resourceDirectory() + QStringLiteral("/cursors/");
        for (const char* extension : {".png", ".tiff"}) {
            const QString path = folder + stem + QLatin1String(extension);
            if (QFileInfo::exists(path))
                return new Cursor(Cursor::fromImageFile(path, Point(float(hotX), float(hotY))));
        }
    }
    return new Cursor(fallback);
}

// Made on first use and kept for the life of the process (never destroyed:
// the GUI may be gone by the time static objects are).
#define MOLDRA_APP_CURSOR(name, image, x, y, shape)                                   \
    const Cursor* AppKestrin::name()                                                  \
    {                                                                                 \
        static const Cursor* const cursor = makeCursor(image, x, y, shape);           \
        return cursor;                                                                \
    }

} // namespace

MOLDRA_APP_CURSOR(crossCursor, "cross.tiff", 7, 7, Qt::CrossCursor)
MOLDRA_APP_CURSOR(zoomInCursor, "zoomIn.tiff", 9, 9, Qt::CrossCursor)
MOLDRA_APP_CURSOR(zoomOutCursor, "zoomOut.tiff", 9, 9, Qt::CrossCursor)
MOLDRA_APP_CURSOR(handCursor, "hand.tiff", 7, 7, Qt::OpenHandCursor)
MOLDRA_APP_CURSOR(pencilCursor, "pencil.tiff", 0, 15, Qt::CrossCursor)
MOLDRA_APP_CURSOR(autoTraceCursor, "autoTraceCursor.tiff", 7, 7, Qt::CrossCursor)
MOLDRA_APP_CURSOR(questionCursor, "question.tiff", 7, 7, Qt::WhatsThisCursor)
MOLDRA_APP_CURSOR(horizCursor, "guideH.tiff", 7, 7, Qt::SplitVCursor)
MOLDRA_APP_CURSOR(vertCursor, "guideV.tiff", 7, 7, Qt::SplitHCursor)

#undef MOLDRA_APP_CURSOR

const Cursor* AppKestrin::arrowCursor()
{
    return &Cursor::arrowCursor();
}

namespace {

std::mutex cursorLookupMutex;
AppKestrin::GraphicClassCursor& graphicClassCursor()
{
    static AppKestrin::GraphicClassCursor lookup;
    return lookup;
}

} // namespace

void AppKestrin::setGraphicClassCursor(GraphicClassCursor lookup)
{
    std::lock_guard lock(cursorLookupMutex);
    graphicClassCursor() = std::move(lookup);
}

const Cursor* AppKestrin::cursor() const
{
    const Cursor* chosen = nullptr;
    switch (cursorPushed_) {
    case CursorNotPushed:
    case CursorToolPushed:
        if (const ClassInfo* tool = currentGraphic()) {
            GraphicClassCursor lookup;
            {
                std::lock_guard lock(cursorLookupMutex);
                lookup = graphicClassCursor();
            }
            if (lookup)
                chosen = lookup(*tool);
        }
        break;
    case CursorZoomOutPushed:
        chosen = zoomOutCursor();
        break;
    case CursorZoomInPushed:
        chosen = zoomInCursor();
        break;
    default:
        break;
    }
    return chosen ? chosen : arrowCursor();
}

void AppKestrin::modifiersChanged(ModifierFlags modifiers)
{
    if (modifiers & ControlKeyFlag) {
        Object* document = currentDocument();
        if (modifiers & ShiftKeyFlag) {
            cursorPushed_ = (modifiers & AlternateKeyFlag) ? CursorZoomOutPushed : CursorZoomInPushed;
            if (document)
                document->performAction("resetCursor", nullptr);
        } else if (!(modifiers & AlternateKeyFlag) && currentGraphic()) {
            cursorPushed_ = CursorArrowPushed;
            if (document)
                document->performAction("resetCursor", nullptr);
        }
    } else if (cursorPushed_ != CursorNotPushed) {
        cursorPushed_ = CursorNotPushed;
        if (Object* document = currentDocument())
            document->performAction("resetCursor", nullptr);
    }
}

void AppKestrin::sendEvent(const QInputEvent& event)
{
    Qt::KeyboardModifiers modifiers = event.modifiers();
    // Pressing or releasing a modifier key reports the state from before the
    // key on some systems; the key itself says what the state is now. Control
    // is the key Qt calls Meta (platform/event.h).
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        Qt::KeyboardModifier changed = Qt::NoModifier;
        switch (static_cast<const QKeyEvent&>(event).key()) {
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R: changed = Qt::MetaModifier; break;
        case Qt::Key_Shift: changed = Qt::ShiftModifier; break;
        case Qt::Key_Alt: changed = Qt::AltModifier; break;
        default: break;
        }
        if (changed != Qt::NoModifier)
            modifiers.setFlag(changed, event.type() == QEvent::KeyPress);
    }
    modifiersChanged(modifierFlagsFromQt(modifiers));
}

namespace {

// Sees every mouse and key event once, where the window system hands it to a
// top-level window, before any widget does.
class ModifierCursorFilter : public QObject {
public:
    explicit ModifierCursorFilter(AppKestrin& app) : app_(app) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            app_.sendEvent(static_cast<const QInputEvent&>(*event));
            break;
        default:
            break;
        }
        return false;
    }

private:
    AppKestrin& app_;
};

} // namespace

void AppKestrin::installModifierCursorFilter()
{
    QCoreApplication* qt = QCoreApplication::instance();
    if (!qt || eventFilter_)
        return;
    eventFilter_ = std::make_unique<ModifierCursorFilter>(*this);
    qt->installEventFilter(eventFilter_.get());
}

} // namespace moldra
