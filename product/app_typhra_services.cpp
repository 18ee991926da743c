// The services the user's other programs call: a text block, a Super Text,
// graphics or a picture placed, a picture traced. The pasteboard comes from
// another program: text goes through the RTF and text readers, graphics
// through the graphics-list reader, pictures through the image readers, and
// each is read before a document is taken, so that data nobody can use
// makes no document and no undo step.
#include "product/app_typhra.h"

#include "canvas/create_graphics_change.h"
#include "canvas/graphic_view_kestrin.h"
#include "canvas/multiple_change.h"
#include "canvas/pasteboard_types.h"
#include "graphics/graphics_list.h"
#include "graphics/image.h"
#include "graphics/text_graphic.h"
#include "inspectors/typhra_controller.h"
#include "platform/archive_error.h"
#include "platform/pasteboard.h"
#include "platform/string_table.h"
#include "platform/window.h"
#include "product/app_delegate_moldra.h"
#include "product/document_typhra.h"
#include "product/service_tracer.h"

#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <memory>

namespace moldra {

using services::ServiceAnswer;
using services::ServiceDeclaration;

namespace {

// Tabular text: plain text whose columns are tabs.
constexpr const char* kTabularTextPboardType = "text/tab-separated-values";
// A Super Text lays out each character along its path: a line of text, not
// a document.
constexpr qsizetype longestSuperText = 1000;
// The Circle layout of the Super Text panel.
constexpr const char* textEffectLayout = "2";

QString type(const char* name)
{
    return QString::fromLatin1(name);
}

// A text graphic of the pasteboard's text of `textType`, or none when it
// holds no character.
std::shared_ptr<TextGraphic> textOfPasteboard(Pasteboard& pasteboard, const QString& textType)
{
    auto text = std::make_shared<TextGraphic>();
    if (textType == type(kTabularTextPboardType)) {
        // Tabular text is plain text whose columns are tabs.
        QMimeData plain;
        plain.setText(QString::fromUtf8(pasteboard.dataForType(textType)));
        if (!text->initWithPasteboard(&plain))
            return nullptr;
    } else {
        // Data given as RTF is RTF: anything else would come out as the
        // characters of its bytes.
        if (textType == type(kRTFPboardType) && !pasteboard.dataForType(textType).trimmed().startsWith("{\\rtf"))
            return nullptr;
        if (!text->initWithPasteboard(pasteboard.mimeData()))
            return nullptr;
    }
    if (text->stringValue().isEmpty())
        return nullptr;
    return text;
}

// Whether pasting the pasteboard on a page would place something: a
// graphics list that reads whole and holds graphics, else a picture an
// image can be made of.
bool holdsGraphicsOrPicture(Pasteboard& pasteboard)
{
    const QString list = type(kGraphicsListPboardType);
    if (pasteboard.includesType(list)) {
        try {
            return !graphicsListFromData(pasteboard.dataForType(list)).graphics.empty();
        } catch (const std::exception&) {
            return false;
        }
    }
    if (!pasteboard.holdsPicture())
        return false;
    const auto probe = std::make_shared<Image>();
    return probe->initWithPasteboard(pasteboard) != nullptr;
}

// The page answers its own questions while a service places on it: nothing
// a service does waits on the user.
class WithoutAsking {
public:
    explicit WithoutAsking(GraphicViewKestrin& page)
        : page_(page)
    {
        page_.setAnswersWithoutAsking(true);
    }
    ~WithoutAsking() { page_.setAnswersWithoutAsking(false); }
    WithoutAsking(const WithoutAsking&) = delete;
    WithoutAsking& operator=(const WithoutAsking&) = delete;

    bool readSelectionFromPasteboard(Pasteboard& pasteboard) { return page_.readSelectionFromPasteboard(pasteboard); }

private:
    GraphicViewKestrin& page_;
};

// A request that placed nothing leaves no document behind.
void closeIfMade(DocumentTyphra& document, bool made)
{
    if (made)
        if (Window* window = document.window())
            window->close();
}

// A new text shows whole: in the middle of the visible part of the page,
// or from its top left when it is larger.
void moveIntoView(Graphic& text, const Rect& visible)
{
    if (isEmptyRect(visible))
        return;
    const Rect box = text.bounds();
    const float x = box.width() < visible.width() ? visible.minX() + std::floor((visible.width() - box.width()) / 2)
                                                   : visible.minX();
    const float y = box.height() < visible.height()
        ? visible.minY() + std::floor((visible.height() - box.height()) / 2)
        : visible.maxY() - box.height();
    const Point offset(x - box.minX(), y - box.minY());
    text.moveBy(&offset);
}

void runLaunch(AppTyphra& app)
{
    if (auto* delegate = dynamic_cast<AppDelegateMoldra*>(app.delegate()))
        delegate->initApp(&app);
}

} // namespace

QString newTextType(const QStringList& types)
{
    for (const char* name : { kRTFPboardType, kTabularTextPboardType, kStringPboardType })
        if (includesType(types, type(name)))
            return type(name);
    return QString();
}

const std::vector<ServiceDeclaration>& AppTyphra::serviceDeclarations()
{
    static const std::vector<ServiceDeclaration> declarations {
        { QStringLiteral("createTextBlock"), QStringLiteral("Moldra/New Text Block"),
            { type(kRTFPboardType), type(kTabularTextPboardType), type(kStringPboardType) }, QString() },
        { QStringLiteral("textEffect"), QStringLiteral("Moldra/New Super Text"), { type(kStringPboardType) },
            QString::fromLatin1(textEffectLayout) },
        { QStringLiteral("getEPS"), QStringLiteral("Moldra/Place Graphics"),
            QStringList { type(kGraphicsListPboardType) } + imagePasteboardTypes(), QString() },
        { QStringLiteral("autotrace"), QStringLiteral("Moldra/Autotrace Image"), imagePasteboardTypes(), QString() },
    };
    return declarations;
}

QString AppTyphra::servicesBusName()
{
    return QStringLiteral("org.moldra.Moldra");
}

services::Registration AppTyphra::registerServicesProvider()
{
    const services::Registration registration = services::registerServicesProvider(servicesBusName(),
        serviceDeclarations(), [](const ServiceDeclaration& declaration, Pasteboard& pasteboard) {
            // The application that answers is the one running when the
            // request comes.
            AppTyphra* app = AppTyphra::shared();
            if (!app)
                return ServiceAnswer::notAvailable(QStringLiteral("The program is not running."));
            const ServiceAnswer answer = app->performServiceUserData(declaration.message, pasteboard, declaration.userData);
            // The caller hears back once the result is on the screen.
            if (answer.result == ServiceAnswer::Result::Done)
                if (Window* window = app->mainWindow())
                    window->display();
            return answer;
        });
    offersServices_ = registration == services::Registration::Offered;
    servicesTried_ = true;
    return registration;
}

void AppTyphra::offerServicesOnce()
{
    if (!servicesTried_)
        registerServicesProvider();
}

ServiceAnswer AppTyphra::performServiceUserData(const QString& message, Pasteboard& pasteboard, const QString& userData)
{
    if (message == QLatin1String("createTextBlock"))
        return createTextBlockUserDataError(pasteboard, userData);
    if (message == QLatin1String("textEffect"))
        return textEffectUserDataError(pasteboard, userData);
    if (message == QLatin1String("getEPS"))
        return getEPSUserDataError(pasteboard, userData);
    if (message == QLatin1String("autotrace"))
        return autotraceUserDataError(pasteboard, userData);
    return ServiceAnswer::notAvailable(QStringLiteral("No such service."));
}

DocumentTyphra* AppTyphra::serviceDocument(bool deselect, bool* made)
{
    const std::vector<Window*> before = windows();
    Window* window = topDocument();
    DocumentTyphra* document = documentTYInWindow(window);
    if (made)
        *made = document && std::find(before.begin(), before.end(), window) == before.end();
    if (!document || !document->currentPage())
        return nullptr;
    window->makeKeyAndOrderFront();
    if (deselect)
        document->currentPage()->deselectAll(this);
    document->setCurrentGraphic(nullptr);
    return document;
}

ServiceAnswer AppTyphra::createTextBlockUserDataError(Pasteboard& pasteboard, const QString&)
{
    runLaunch(*this);
    const QString textType = newTextType(pasteboard.types());
    if (textType.isEmpty())
        return ServiceAnswer::noUsableData(QStringLiteral("The pasteboard holds no text."));
    const std::shared_ptr<TextGraphic> text = textOfPasteboard(pasteboard, textType);
    if (!text)
        return ServiceAnswer::noUsableData(QStringLiteral("The text cannot be read."));
    DocumentTyphra* document = serviceDocument(false);
    if (!document)
        return ServiceAnswer::notAvailable(QStringLiteral("No document can take the text."));
    GraphicViewKestrin* page = document->currentPage();
    moveIntoView(*text, page->visibleRect());
    CreateGraphicsChange::insertRecorded(page, text);
    return ServiceAnswer::done();
}

ServiceAnswer AppTyphra::textEffectUserDataError(Pasteboard& pasteboard, const QString& userData)
{
    runLaunch(*this);
    const QString text = QString::fromUtf8(pasteboard.dataForType(type(kStringPboardType)));
    if (text.isEmpty())
        return ServiceAnswer::noUsableData(QStringLiteral("The pasteboard holds no text."));
    if (text.size() > longestSuperText)
        return ServiceAnswer::noUsableData(
            QStringLiteral("A Super Text holds at most %1 characters.").arg(longestSuperText));
    auto* controller = dynamic_cast<TyphraController*>(typhraController());
    if (!controller)
        return ServiceAnswer::notAvailable(QStringLiteral("The Super Text panel cannot be made."));
    DocumentTyphra* document = serviceDocument(true);
    if (!document)
        return ServiceAnswer::notAvailable(QStringLiteral("No document can take the Super Text."));
    if (!controller->createNewTextEffectWithIn(userData, text, document->currentPage()))
        return ServiceAnswer::notAvailable(QStringLiteral("The Super Text cannot be made."));
    return ServiceAnswer::done();
}

ServiceAnswer AppTyphra::getEPSUserDataError(Pasteboard& pasteboard, const QString&)
{
    runLaunch(*this);
    if (!holdsGraphicsOrPicture(pasteboard))
        return ServiceAnswer::noUsableData(QStringLiteral("The pasteboard holds no graphics or picture that can be read."));
    bool made = false;
    DocumentTyphra* document = serviceDocument(true, &made);
    if (!document)
        return ServiceAnswer::notAvailable(QStringLiteral("No document can take the graphics."));
    GraphicViewKestrin* page = document->currentPage();
    const bool placed = WithoutAsking(*page).readSelectionFromPasteboard(pasteboard);
    page->cleanUpDirt(this);
    if (!placed) {
        closeIfMade(*document, made);
        return ServiceAnswer::noUsableData(QStringLiteral("Nothing on the pasteboard could be placed."));
    }
    return ServiceAnswer::done();
}

ServiceAnswer AppTyphra::autotraceUserDataError(Pasteboard& pasteboard, const QString&)
{
    runLaunch(*this);
    // Without a tracer nothing is placed either.
    if (const QString missing = startTracerOnDocument(nullptr); !missing.isEmpty())
        return ServiceAnswer::notAvailable(missing);
    if (!holdsGraphicsOrPicture(pasteboard))
        return ServiceAnswer::noUsableData(QStringLiteral("The pasteboard holds no picture that can be read."));
    bool made = false;
    DocumentTyphra* document = serviceDocument(true, &made);
    if (!document)
        return ServiceAnswer::notAvailable(QStringLiteral("No document can take the picture."));
    GraphicViewKestrin* page = document->currentPage();
    // The picture placed and its paths are one step; a trace that places no
    // path takes the picture away again and leaves no step.
    const auto change = std::make_shared<MultipleChange>(
        localizedString(QStringLiteral("Moldra"), QStringLiteral("Autotrace"), QStringLiteral("Autotrace")));
    change->startChangeIn(page);
    QString failed = QStringLiteral("The picture cannot be placed.");
    if (WithoutAsking(*page).readSelectionFromPasteboard(pasteboard))
        failed = startTracerOnDocument(document);
    if (!failed.isEmpty()) {
        change->undoChange();
        change->disable();
    }
    change->endChange();
    page->cleanUpDirt(this);
    if (!failed.isEmpty()) {
        closeIfMade(*document, made);
        return ServiceAnswer::notAvailable(failed);
    }
    return ServiceAnswer::done();
}

} // namespace moldra
