// The HTML export settings of a document (its master record) or of one page:
// header and footer, the title prefix, the BODY tag and its colours, a
// background image address, navigation bars, the kind of table of contents,
// table margins and grid, JPEG quality and the GIF transparency flag.
//
// PageHtmlManager keeps a document's master record and answers the record
// that applies to each page; PRecord is the wrapper in which documents of
// document version 5 kept the pages' records.
#pragma once

#include "platform/color.h"
#include "platform/object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class Archiver;
class DocumentTyphra;
class GraphicViewKestrin;
class Unarchiver;

class PageHtmlRecord : public Object {
    MOLDRA_OBJECT(PageHtmlRecord)
public:
    // A record as an archive makes it, before initWithCoder.
    PageHtmlRecord() = default;

    struct Settings {
        QString header, footer, titlePrefix, imageURL;
        std::optional<Color> bgColor, textColor, linkColor, alinkColor, vlinkColor;
        int textTOC = 1;
        bool navigationBar = true;
        bool navigationBarBelow = false;
        bool bgColorIsFromView = false;
        bool gifsAlpha = true;
        int leftMargin = 10;
        int topMargin = 10;
        int gridSize = 3;
        int factor = 75;
    };
    // The designated initialiser: a negative grid becomes 0, a quality below
    // 1 becomes 75; the body string is computed.
    void initWithSettings(const Settings& settings);

    const QString& header() const { return header_; }
    const QString& footer() const { return footer_; }
    const QString& bodyString() const { return bodyString_; }
    const QString& pageTitlePrefix() const { return prefix_; }
    const QString& imageURL() const { return imageURL_; }
    const std::optional<Color>& bgColor() const { return bgColor_; }
    const std::optional<Color>& textColor() const { return textColor_; }
    const std::optional<Color>& linkColor() const { return linkColor_; }
    const std::optional<Color>& alinkColor() const { return alinkColor_; }
    const std::optional<Color>& vlinkColor() const { return vlinkColor_; }
    bool useNavigationBar() const { return useNavigationBar_; }
    bool useNavigationBarBelow() const { return useNavigationBarBelow_; }
    bool bgColorFromView() const { return bgColorFromView_; }
    bool useMaster() const { return useMasterRecord_; }
    bool userSetBody() const { return userSetBody_; }
    int textTOC() const { return textTOC_; }
    int leftMargin() const { return leftMargin_; }
    int topMargin() const { return topMargin_; }
    int gridSize() const { return gridSize_; }
    int compressionFactor() const { return qFactor_; }
    // Exported pictures always keep their transparency, whatever the stored
    // flag (which is archived and shown by the settings panels).
    bool gifsHaveAlpha() const { return true; }
    bool storedGifsHaveAlpha() const { return gifsHaveAlpha_; }
    bool noTOC() const { return textTOC_ == -1; }
    // The default "HTMLCenterTable".
    bool centerTable() const;

    // Text setters store the empty string for none; colour setters
    // recompute the body string.
    void setHeader(const QString& text) { header_ = nilToEmpty(text); }
    void setFooter(const QString& text) { footer_ = nilToEmpty(text); }
    void setBodyString(const QString& text) { bodyString_ = nilToEmpty(text); }
    void setImageURL(const QString& text) { imageURL_ = nilToEmpty(text); }
    void setPageTitlePrefix(const QString& text) { prefix_ = nilToEmpty(text); }
    void setBGColor(const std::optional<Color>& color);
    void setTheTextColor(const std::optional<Color>& color);
    void setLinkColor(const std::optional<Color>& color);
    void setAlinkColor(const std::optional<Color>& color);
    void setVlinkColor(const std::optional<Color>& color);
    void setUseNavigationBar(bool flag) { useNavigationBar_ = flag; }
    void setUseNavigationBarBelow(bool flag) { useNavigationBarBelow_ = flag; }
    void setGifsHaveAlpha(bool flag) { gifsHaveAlpha_ = flag; }
    void setBgColorFromView(bool flag) { bgColorFromView_ = flag; }
    void setUseMaster(bool flag) { useMasterRecord_ = flag; }
    void setUserSetBody(bool flag) { userSetBody_ = flag; }
    void setTextTOC(int kind) { textTOC_ = kind; }
    void setLeftMargin(int margin) { leftMargin_ = margin; }
    void setTopMargin(int margin) { topMargin_ = margin; }
    void setGridSize(int size) { gridSize_ = size < 0 ? 0 : size; }
    void setCompressionFactor(int factor) { qFactor_ = factor; }

    // Unless the user typed the BODY tag, it is made again from the colours
    // and the background address.
    void calcBodyString();
    // The BODY tag of the colours, with BACKGROUND first for an address.
    // The address is escaped; colours are HTML values.
    static QString bodyStringForBGTextLinkAlinkVlinkImageURL(const std::optional<Color>& bg,
        const std::optional<Color>& text, const std::optional<Color>& link, const std::optional<Color>& alink,
        const std::optional<Color>& vlink, const QString& url);

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    static QString nilToEmpty(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

    bool useMasterRecord_ = false;
    bool useNavigationBar_ = false;
    bool gifsHaveAlpha_ = false;
    bool bgColorFromView_ = false;
    bool userSetBody_ = false;
    bool useNavigationBarBelow_ = false;
    std::int32_t textTOC_ = 0;
    std::int32_t leftMargin_ = 10;
    std::int32_t topMargin_ = 10;
    std::int32_t gridSize_ = 3;
    std::int32_t qFactor_ = 75;
    std::optional<Color> bgColor_, textColor_, vlinkColor_, alinkColor_, linkColor_;
    QString bodyString_ = QStringLiteral("");
    QString header_ = QStringLiteral("");
    QString footer_ = QStringLiteral("");
    QString prefix_ = QStringLiteral("");
    QString imageURL_ = QStringLiteral("");
};

// The wrapper of a page record in documents of document version 5.
class PRecord : public Object {
    MOLDRA_OBJECT(PRecord)
public:
    PRecord() = default;
    explicit PRecord(std::shared_ptr<PageHtmlRecord> record)
        : pRecord_(std::move(record))
    {
    }
    const std::shared_ptr<PageHtmlRecord>& pRecord() const { return pRecord_; }

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    std::shared_ptr<PageHtmlRecord> pRecord_;
};

// A document's HTML settings: its master record, and the record of each page.
class PageHtmlManager {
public:
    // The document's pages, in order, as the manager needs them.
    using PageList = std::function<std::vector<GraphicViewKestrin*>()>;

    // The master record from the application defaults (defaultPageRecord).
    explicit PageHtmlManager(PageList pages);

    const std::shared_ptr<PageHtmlRecord>& masterRecord() const { return masterRecord_; }
    // None keeps the present one.
    void setMasterRecord(std::shared_ptr<PageHtmlRecord> record);
    // The page's own record unless it has none or defers to the master.
    std::shared_ptr<PageHtmlRecord> recordForView(const GraphicViewKestrin* page) const;
    std::shared_ptr<PageHtmlRecord> recordForPage(int index) const;
    void setRecordForPage(std::shared_ptr<PageHtmlRecord> record, int index);

    // Version 5 documents: the list of PRecord objects, then the master
    // record; each page takes its record, up to the shorter of the two
    // counts (a difference is logged).
    void readVars(Unarchiver& coder);
    void reestablishPageRecords();

    // The absolute path relative to the document's HTML export folder
    // (relative_path.cpp): relativePathFromFolder of the path and
    // DocumentTyphra::destinationDirectory; "bad_url" without a document.
    static QString relativePathForDoc(const QString& path, DocumentTyphra* doc);

private:
    PageList pages_;
    std::shared_ptr<PageHtmlRecord> masterRecord_;
    std::vector<std::shared_ptr<PRecord>> pRecordList_;
};

// The path from the folder to the file, both absolute, through their
// deepest common folder below the root: "../" for each level of the folder
// under it, then the rest of the file's path. Whole names are compared
// ("/a/bc" and "/a/bd" share "/a"). "bad_url" when either is empty or not
// absolute, when they share no folder below the root, or when the path is
// the folder itself.
QString relativePathFromFolder(const QString& path, const QString& folder);

} // namespace moldra
