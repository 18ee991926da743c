// The print settings of a document: paper, margins, orientation, scaling and
// where a job goes. Archived with the document and as the user's default
// page layout.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace moldra {

class PrintInfo : public Object {
    MOLDRA_OBJECT(PrintInfo)
public:
    enum class Orientation { Portrait = 0, Landscape = 1 };
    enum class JobDisposition { Spool = 0, Save = 1 };

    // The defaults of a new print settings object: "Letter" paper of
    // 612 x 792 points, margins of 72 points left and right and 90 top and
    // bottom, portrait, scale 1, spooled to the printer.
    PrintInfo();

    // The print settings that print and page-layout commands use when they are
    // given none; made with the defaults on first use.
    static std::shared_ptr<PrintInfo> sharedPrintInfo();
    static void setSharedPrintInfo(std::shared_ptr<PrintInfo> info);

    const QString& paperName() const { return paperName_; }
    void setPaperName(const QString& name) { paperName_ = name; }
    // Settings read from an archive may carry no paper size; callers then
    // derive one from the page (the size reads as 0 x 0 meanwhile).
    bool hasPaperSize() const { return hasPaperSize_; }
    Size paperSize() const { return hasPaperSize_ ? paperSize_ : Size(); }
    void setPaperSize(Size size);
    void clearPaperSize();

    // In points.
    float leftMargin() const { return leftMargin_; }
    float rightMargin() const { return rightMargin_; }
    float topMargin() const { return topMargin_; }
    float bottomMargin() const { return bottomMargin_; }
    void setLeftMargin(float margin) { leftMargin_ = margin; }
    void setRightMargin(float margin) { rightMargin_ = margin; }
    void setTopMargin(float margin) { topMargin_ = margin; }
    void setBottomMargin(float margin) { bottomMargin_ = margin; }

    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    float scalingFactor() const { return scalingFactor_; }
    void setScalingFactor(float factor) { scalingFactor_ = factor; }

    JobDisposition jobDisposition() const { return jobDisposition_; }
    void setJobDisposition(JobDisposition disposition) { jobDisposition_ = disposition; }
    // "Spool" or "Save".
    QString jobDispositionName() const;
    // The file a job with the Save disposition is written to; null when none.
    const QString& savePath() const { return savePath_; }
    void setSavePath(const QString& path) { savePath_ = path; }

    // The choices of one job, made in the print panel and not archived: the
    // printer (empty: the spooler's default), how many copies, and the
    // pages (first and last, from 1; 0 for the first and the last page).
    const QString& printerName() const { return printerName_; }
    void setPrinterName(const QString& name) { printerName_ = name; }
    int copies() const { return copies_; }
    void setCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    int firstPage() const { return firstPage_; }
    int lastPage() const { return lastPage_; }
    void setPageRange(int first, int last)
    {
        firstPage_ = first < 0 ? 0 : first;
        lastPage_ = last < 0 ? 0 : last;
    }

    // Every setting as key and text, in a fixed order, for diagnostics. The
    // paper size and the save path appear only when set.
    std::vector<std::pair<QString, QString>> dictionary() const;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    QString paperName_;
    Size paperSize_;
    bool hasPaperSize_ = true;
    float leftMargin_, rightMargin_, topMargin_, bottomMargin_;
    Orientation orientation_ = Orientation::Portrait;
    float scalingFactor_ = 1;
    JobDisposition jobDisposition_ = JobDisposition::Spool;
    QString savePath_;
    QString printerName_;
    int copies_ = 1;
    int firstPage_ = 0;
    int lastPage_ = 0;
};

} // namespace moldra
