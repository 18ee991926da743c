// YapDocument: reading files into a source window and saving its code.
#include "product/yap_document.h"

#include "platform/alert.h"
#include "platform/file_panels.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/ps_encoding.h"
#include "platform/window.h"
#include "product/app_typhra_texts.h"
#include "product/ps_text.h"
#include "product/yap_control.h"

#include <QTextCursor>

namespace moldra {

namespace {

// The codes of the 8-bit text that stand for no character: a file holding
// one is no text this window could save back as it was.
bool holdsNonText(const QByteArray& bytes)
{
    // An empty file passes as text. The cast keeps codes from 128 up positive where char is
    // signed.
    for (const char byte : bytes)
        if (unicodeForCode(PSEncoding::NextStep, static_cast<unsigned char>(byte)) == 0)
            return true;
    return false;
}

} // namespace

// A failed read and bytes that stand for no character both give nullopt, so a caller can't tell
// them apart.
std::optional<QString> YapDocument::readText(const QString& path)
{
    const RegularFileRead read = readRegularFile(path, largestFile);
    if (!read.ok() || holdsNonText(read.data)) {
        qCInfo(lcDocuments).noquote() << "PostScript window: not read as text:" << path;
        return std::nullopt;
    }
    return decodeText(PSEncoding::NextStep, read.data);
}

YapDocument::LoadResult YapDocument::loadFile(const QString& path)
{
    // Reading comes before the question about unsaved edits: a file that can't be read doesn't
    // make the user give up anything, and the current text stays as it is.
    const std::optional<QString> text = readText(path);
    if (!text)
        return LoadResult::Unreadable;
    if (!mayLoseEdits(appTexts::kestrinLib(QStringLiteral("Open"))))
        return LoadResult::Cancelled;
    showLoadedText(*text, path);
    return LoadResult::Loaded;
}

YapDocument* YapDocument::loadTextFromFile(const QString& path)
{
    return loadFile(path) == LoadResult::Loaded ? this : nullptr;
}

void YapDocument::showLoadedText(const QString& text, const QString& path)
{
    if (!text_)
        return;
    // The flag covers just the replacement of the text, so code that runs on the change can tell a
    // load from typing.
    loading_ = true;
    text_->setPlainText(text);
    loading_ = false;
    // The window shows the file as it is.
    if (window_) {
        window_->setDocumentEdited(false);
        window_->display();
    }
    setName(path);
    makeDocFirstResponder();
}

void YapDocument::openPS(Object*)
{
    YapControl* control = controller();
    if (!control)
        return;
    // The && runs loadFile only after OK in the panel. The alert is for Unreadable alone: a user
    // who chose to keep the edits (Cancelled) has already decided and gets no error.
    OpenPanel& panel = control->openPanel();
    // "ps", "eps" and files without an extension: see YapControl::openDocument.
    if (panel.runModalForTypes({}) == PanelOKButton && loadFile(panel.filename()) == LoadResult::Unreadable)
        runAlert(QString(), QStringLiteral("Could not open file."), QStringLiteral("OK"));
    makeDocFirstResponder();
}

void YapDocument::savePS(Object*)
{
    saveThroughPanelOrName(false);
}

void YapDocument::savePSAs(Object*)
{
    saveThroughPanelOrName(true);
}

bool YapDocument::saveThroughPanelOrName(bool alwaysPanel)
{
    bool saved = false;
    // Only the start of the name is compared, so an untitled name with a number after it goes to
    // the panel as well. Cancel in the panel, a failed write or a missing controller leaves saved
    // false.
    if (!alwaysPanel && !name_.isEmpty() && !name_.startsWith(appTexts::moldra("PS untitled"))) {
        saved = saveDocument(filename());
    } else if (YapControl* control = controller()) {
        SavePanel& panel = control->savePanel();
        if (panel.runModalForDirectoryFile(QString(), QString()) == PanelOKButton)
            saved = saveDocument(panel.filename());
    }
    makeDocFirstResponder();
    return saved;
}

bool YapDocument::saveDocument(const QString& path)
{
    const QString code = string();
    // Text that can't be encoded is refused before the file is touched. Further down, bytes
    // together with an empty reason mean success, so a failed write that gives no reason must get
    // a general one.
    const std::optional<QByteArray> bytes = encodeText(PSEncoding::NextStep, code);
    QString reason;
    if (!bytes)
        reason = appTexts::moldra("The code holds characters a PostScript file cannot hold.");
    else if (writeFileAtomically(path, *bytes, &reason))
        reason.clear();
    else if (reason.isEmpty())
        reason = appTexts::moldra("The file could not be written.");
    if (bytes && reason.isEmpty()) {
        // Name and edited mark change only after the write, so a failed save leaves both as they
        // were.
        setName(path);
        if (window_)
            window_->setDocumentEdited(false);
        return true;
    }
    runAlert(QString(), QStringLiteral("Can't write file.") + QLatin1Char('\n') + reason, QStringLiteral("OK"));
    return false;
}

} // namespace moldra
