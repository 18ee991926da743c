#include "webexport/page_html_record.h"

#include "webexport/html_preferences.h"
#include "webexport/html_text.h"

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_html.h"
#include "framework/defaults_helpers.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/logging.h"
#include "platform/unarchiver.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(PageHtmlRecord, Object, 10)
MOLDRA_DEFINE_CLASS(PRecord, Object, 0)

namespace {

std::optional<QByteArray> optionalUtf8(const QString& text)
{
    return text.toUtf8();
}

QString fromOptionalUtf8(const std::optional<QByteArray>& bytes)
{
    return bytes ? QString::fromUtf8(*bytes) : QStringLiteral("");
}

int coalesceDefault()
{
    return std::max(0, KNGetDefaultIntValue(QStringLiteral("HTMLTableCoalesce")));
}

} // namespace

// --- PageHtmlRecord ------------------------------------------------------------

void PageHtmlRecord::initWithSettings(const Settings& s)
{
    useMasterRecord_ = false;
    userSetBody_ = false;
    useNavigationBar_ = s.navigationBar;
    useNavigationBarBelow_ = s.navigationBarBelow;
    gifsHaveAlpha_ = s.gifsAlpha;
    bgColorFromView_ = s.bgColorIsFromView;
    textTOC_ = s.textTOC;
    leftMargin_ = s.leftMargin;
    topMargin_ = s.topMargin;
    gridSize_ = s.gridSize < 0 ? 0 : s.gridSize;
    qFactor_ = s.factor < 1 ? 75 : s.factor;
    bgColor_ = s.bgColor;
    textColor_ = s.textColor;
    linkColor_ = s.linkColor;
    alinkColor_ = s.alinkColor;
    vlinkColor_ = s.vlinkColor;
    header_ = nilToEmpty(s.header);
    footer_ = nilToEmpty(s.footer);
    prefix_ = nilToEmpty(s.titlePrefix);
    imageURL_ = nilToEmpty(s.imageURL);
    calcBodyString();
}

bool PageHtmlRecord::centerTable() const
{
    return KNGetDefaultBoolValue(QStringLiteral("HTMLCenterTable"));
}

void PageHtmlRecord::setBGColor(const std::optional<Color>& color)
{
    bgColor_ = color;
    calcBodyString();
}

void PageHtmlRecord::setTheTextColor(const std::optional<Color>& color)
{
    textColor_ = color;
    calcBodyString();
}

void PageHtmlRecord::setLinkColor(const std::optional<Color>& color)
{
    linkColor_ = color;
    calcBodyString();
}

void PageHtmlRecord::setAlinkColor(const std::optional<Color>& color)
{
    alinkColor_ = color;
    calcBodyString();
}

void PageHtmlRecord::setVlinkColor(const std::optional<Color>& color)
{
    vlinkColor_ = color;
    calcBodyString();
}

void PageHtmlRecord::calcBodyString()
{
    if (!userSetBody_)
        bodyString_ = bodyStringForBGTextLinkAlinkVlinkImageURL(bgColor_, textColor_, linkColor_, alinkColor_,
            vlinkColor_, imageURL_);
}

QString PageHtmlRecord::bodyStringForBGTextLinkAlinkVlinkImageURL(const std::optional<Color>& bg,
    const std::optional<Color>& text, const std::optional<Color>& link, const std::optional<Color>& alink,
    const std::optional<Color>& vlink, const QString& url)
{
    auto value = [](const std::optional<Color>& c) { return colorStringFor(c ? &*c : nullptr); };
    const QString colours = QStringLiteral("BGCOLOR=\"%1\" TEXT=\"%2\" LINK=\"%3\" ALINK=\"%4\" VLINK=\"%5\">")
                                .arg(value(bg), value(text), value(link), value(alink), value(vlink));
    if (url.isEmpty())
        return QStringLiteral("<BODY ") + colours;
    return QStringLiteral("<BODY BACKGROUND=\"%1\" ").arg(htmlEscaped(url)) + colours;
}

void PageHtmlRecord::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("CCCCCCiii", useMasterRecord_, useNavigationBar_, gifsHaveAlpha_, bgColorFromView_,
        userSetBody_, useNavigationBarBelow_, textTOC_, leftMargin_, topMargin_);
    coder.encodeValuesOfObjCTypes("****ii*", optionalUtf8(header_), optionalUtf8(bodyString_), optionalUtf8(footer_),
        optionalUtf8(imageURL_), gridSize_, qFactor_, optionalUtf8(prefix_));
    coder.encodeColor(bgColor_);
    coder.encodeColor(textColor_);
    coder.encodeColor(vlinkColor_);
    coder.encodeColor(alinkColor_);
    coder.encodeColor(linkColor_);
}

void PageHtmlRecord::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    // Versions compare as unsigned numbers, as the layouts were told apart.
    const unsigned version = unsigned(coder.versionForClassName("PageHtmlRecord").value_or(0));
    unsigned char flags[7] = {};
    if (version <= 6) {
        if (version <= 5)
            coder.decodeValuesOfObjCTypes("CCCCC", flags[0], flags[1], flags[2], flags[3], flags[4]);
        else
            coder.decodeValuesOfObjCTypes("CCCCCC", flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
        textTOC_ = 0;
        leftMargin_ = 10;
        topMargin_ = 10;
    } else if (version <= 8) {
        coder.decodeValuesOfObjCTypes("CCCCCCC", flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], flags[6]);
        textTOC_ = std::int32_t(static_cast<signed char>(flags[6]));
        leftMargin_ = 10;
        topMargin_ = 10;
    } else {
        coder.decodeValuesOfObjCTypes("CCCCCCiii", flags[0], flags[1], flags[2], flags[3], flags[4], flags[5], textTOC_,
            leftMargin_, topMargin_);
    }
    useMasterRecord_ = flags[0];
    useNavigationBar_ = flags[1];
    gifsHaveAlpha_ = flags[2];
    bgColorFromView_ = flags[3];
    userSetBody_ = flags[4];
    useNavigationBarBelow_ = flags[5];

    std::optional<QByteArray> header, body, footer, url, prefix;
    qFactor_ = 75;
    if (version <= 4)
        coder.decodeValuesOfObjCTypes("****i", header, body, footer, url, gridSize_);
    else if (version <= 7)
        coder.decodeValuesOfObjCTypes("****ii", header, body, footer, url, gridSize_, qFactor_);
    else
        coder.decodeValuesOfObjCTypes("****ii*", header, body, footer, url, gridSize_, qFactor_, prefix);
    header_ = fromOptionalUtf8(header);
    bodyString_ = fromOptionalUtf8(body);
    footer_ = fromOptionalUtf8(footer);
    imageURL_ = fromOptionalUtf8(url);
    prefix_ = fromOptionalUtf8(prefix);
    if (version <= 9)
        gridSize_ = coalesceDefault();
    else if (gridSize_ < 0)
        gridSize_ = 0;

    bgColor_ = coder.decodeColor();
    textColor_ = coder.decodeColor();
    vlinkColor_ = coder.decodeColor();
    alinkColor_ = coder.decodeColor();
    linkColor_ = coder.decodeColor();
}

// --- PRecord -------------------------------------------------------------------

void PRecord::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("@", std::shared_ptr<const Object>(pRecord_));
}

void PRecord::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    coder.decodeValuesOfObjCTypes("@", pRecord_);
}

// --- PageHtmlManager -------------------------------------------------------------

PageHtmlManager::PageHtmlManager(PageList pages)
    : pages_(std::move(pages))
    , masterRecord_(HTMLPreferences::defaultPageRecord())
{
}

void PageHtmlManager::setMasterRecord(std::shared_ptr<PageHtmlRecord> record)
{
    if (record)
        masterRecord_ = std::move(record);
}

std::shared_ptr<PageHtmlRecord> PageHtmlManager::recordForView(const GraphicViewKestrin* page) const
{
    const std::shared_ptr<PageHtmlRecord> own = page ? page->html().pageHtmlRecord() : nullptr;
    return own && !own->useMaster() ? own : masterRecord_;
}

std::shared_ptr<PageHtmlRecord> PageHtmlManager::recordForPage(int index) const
{
    const std::vector<GraphicViewKestrin*> pages = pages_ ? pages_() : std::vector<GraphicViewKestrin*>();
    return recordForView(index >= 0 && index < int(pages.size()) ? pages[size_t(index)] : nullptr);
}

void PageHtmlManager::setRecordForPage(std::shared_ptr<PageHtmlRecord> record, int index)
{
    const std::vector<GraphicViewKestrin*> pages = pages_ ? pages_() : std::vector<GraphicViewKestrin*>();
    if (index >= 0 && index < int(pages.size()))
        pages[size_t(index)]->html().setPageHtmlRecord(std::move(record));
}

void PageHtmlManager::readVars(Unarchiver& coder)
{
    std::shared_ptr<ArrayObject> list;
    std::shared_ptr<PageHtmlRecord> master;
    coder.decodeValuesOfObjCTypes("@@", list, master);
    std::vector<std::shared_ptr<PRecord>> records;
    for (const ObjectPtr& element : ArrayObject::elementsOf(list)) {
        auto record = std::dynamic_pointer_cast<PRecord>(element);
        if (!record)
            throw ArchiveError(ArchiveErrorKind::UnexpectedClass,
                element ? "a page record list holds a " + element->className() : std::string("a page record list holds nil"),
                coder.offset());
        records.push_back(std::move(record));
    }
    pRecordList_ = std::move(records);
    setMasterRecord(std::move(master));
    reestablishPageRecords();
}

void PageHtmlManager::reestablishPageRecords()
{
    const std::vector<GraphicViewKestrin*> pages = pages_ ? pages_() : std::vector<GraphicViewKestrin*>();
    if (pages.size() != pRecordList_.size())
        qCWarning(lcDocuments, "Wrong count unarchiving pageRecords: %d versus %d", int(pages.size()),
            int(pRecordList_.size()));
    const size_t count = std::min(pages.size(), pRecordList_.size());
    for (size_t i = 0; i < count; ++i)
        pages[i]->html().setPageHtmlRecord(pRecordList_[i]->pRecord());
}

} // namespace moldra
