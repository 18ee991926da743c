// FXManager: the effect library and its panel. The effects panel shows the
// effect files ("moldraFX") of three folders as a matrix of named previews:
// the user's own folder first ("MoldraFXs" in the library folder), then the
// group folder the setting "GroupFXDirectory" names (skipped when empty or
// missing), then the application's own "MoldraFXs" resources. A cell drags
// out as its file's name, which a page takes as an effect file; files
// dropped on the panel are copied into the user's folder under a name no
// file there has.
//
// One manager serves the run (fxManager); the panel is built once, the
// first time it is shown, and the list is read then and grows as files are
// added. Tests make managers of their own.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"
#include "platform/window_delegate.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QMimeData;

namespace moldra {

class ButtonCell;
class FXPanelRole;
class Matrix;
class Panel;

class FXManager : public Object, public WindowDelegate {
    MOLDRA_OBJECT(FXManager)
public:
    FXManager();
    ~FXManager() override;

    static FXManager& fxManager();

    // Builds the panel the first time (floating unless "DontFloatPanels"),
    // fills it, and brings it to the front.
    void loadFXPanel();
    // The list read and the matrix filled; the panel's frame kept under
    // "FX_WINDOW".
    void loadMatrix();
    Panel* panel() const;
    Matrix* matrix() const;

    // The user's own effects folder, made when missing (a folder that
    // cannot be made is logged and saving into it fails).
    static QString personalSaveDirectory();
    // The group folder of the setting, or empty.
    static QString groupDirectory();
    // The application's own effects.
    static QString applicationDirectory();

    // Appends the effect files of the folder (extension "moldraFX" in any
    // case; files, not folders), in name order.
    void loadFXFileFromDirectory(const QString& folder);
    // The list from the three folders in order.
    void buildListOfFXs();
    const QStringList& fxArray() const { return fxArray_; }
    // The matrix keeps its columns and gets the rows the list needs (one at
    // least, so that an empty panel shows wells to drop on); cell i
    // shows entry i with tag i; the rest are empty, disabled and tagged with
    // their index.
    void reallyLoadMatrix();
    // A file of the three folders added to the list: its cell filled, rows
    // added as needed and the last row scrolled into view. Nothing before
    // the panel is loaded, nor for a file of another folder.
    void updateForFile(const QString& path);
    // The cell shows the file's title (shortened from the end to fit, never
    // below 10 characters), its preview above, and the tag; it is enabled
    // only with a path.
    void fillCellWithPathAt(ButtonCell& cell, const QString& path, int tag);
    // The preview: the file's effect graphic centred in 80 x 50 points on a
    // transparent ground; the "effects.tiff" image for a file that holds no
    // effect graphic; none for no path.
    QImage imageForPath(const QString& path) const;
    // Entry tag of the list; empty outside it.
    QString pathForTag(int tag) const;

    // What a dragged cell carries: its file as a file name (a URL).
    static QString pasteboardType();
    bool fillPasteboardForCell(QMimeData& data, const ButtonCell& cell) const;

    // The panel is 265 points wide and at least 90 high.
    Size windowWillResizeToSize(Window& sender, Size frameSize) override;
    void windowDidResize(Window& sender) override;
    void windowDidMove(Window& sender) override;

    // The first name in the user's folder that no file has: the base name,
    // then "base_1", "base_2" ..., with the effects extension.
    static QString uniquePersonalFXPath(const QString& baseName);
    // A copy of the file in the user's folder under a unique name; empty,
    // with the reason in `whyNot`, when the file is no effect file (read as
    // effectFileData reads it) or the copy cannot be written.
    static QString copyTheFXFile(const QString& path, QString* whyNot = nullptr);
    // A dropped file added to the library: an effect file (extension
    // "moldraFX", compared exactly) that holds an effect graphic is copied;
    // a clip-art file ("moldraImage") holding one effect graphic is written
    // as a new effect file of its name; anything else is refused (false), an
    // effect file that cannot be read or copied with the reason.
    bool copyFXFile(const QString& path);

private:
    QStringList fxArray_;
    std::shared_ptr<Object> panelObject_;
    FXPanelRole* panelRole_ = nullptr;
};

} // namespace moldra
