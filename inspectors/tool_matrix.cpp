/*
 * Builds the one-row matrix of built-in tools and loads the images its cells show. A name from
 * builtInToolNames settles its cell's column, image file and tag, and, through
 * toolClassForImageName, whether the cell can be chosen. The matrix is returned with its action
 * set but no target; its user sets that, as the tool palette does.
 */
#include "inspectors/tool_matrix.h"

#include "framework/tool_cell.h"

#include "platform/string_table.h"

#include <QFile>
#include <QRegularExpression>

namespace moldra {

MOLDRA_DEFINE_CLASS(ToolMatrix, Matrix, 0)

const QStringList& ToolMatrix::builtInToolNames()
{
    // The position here is the column. "pointer" must stay first, because makeBuiltInTools selects
    // column 0 and exempts it from the class test; the last two names land in columns 18 and 19.
    static const QStringList names { QStringLiteral("pointer"), QStringLiteral("MRectangle"),
        QStringLiteral("MRoundBox"), QStringLiteral("MCircle"), QStringLiteral("MLine"), QStringLiteral("StraightLine"),
        QStringLiteral("MCurve"), QStringLiteral("CurveUp"), QStringLiteral("Scribble"), QStringLiteral("Polygon"),
        QStringLiteral("MPolyLine"), QStringLiteral("MScribble"), QStringLiteral("PaintBrush"), QStringLiteral("MBezier"), QStringLiteral("MPolyBez"),
        QStringLiteral("Arc"), QStringLiteral("Star"), QStringLiteral("BoxGraphic"), QStringLiteral("TextGraphic"), QStringLiteral("TYGraphic") };
    return names;
}

ToolMatrix* ToolMatrix::makeBuiltInTools(QWidget* parent)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    prototype.setRefusesFirstResponder(true);
    const QStringList& names = builtInToolNames();
    auto* matrix = new ToolMatrix(1, int(names.size()), prototype, parent);
    for (int column = 0; column < names.size(); ++column) {
        ButtonCell* cell = matrix->cellAtRowColumn(0, column);
        const QString& name = names[column];
        cell->setImage(toolImageNamed(name), name);
        // The tags let the palette select a text tool with selectCellWithTag, whatever its column.
        if (name == u"TextGraphic")
            cell->setTag(paraTextTag);
        else if (name == u"TYGraphic")
            cell->setTag(metaTextTag);
        // A tool whose class does not exist yet shows, but cannot be chosen.
        if (column != 0 && !toolClassForImageName(name))
            cell->setEnabled(false);
    }
    matrix->setAction("setCurrentGraphic:");
    matrix->selectCellAtRowColumn(0, 0);
    return matrix;
}

ToolMatrix::ToolMatrix(QWidget* parent)
    : Matrix(parent)
{
}

ToolMatrix::ToolMatrix(int rows, int columns, const ButtonCell& prototype, QWidget* parent)
    : Matrix(rows, columns, prototype, parent)
{
}

std::optional<QString> ToolMatrix::selectedCellImageName() const
{
    const ButtonCell* cell = selectedCell();
    if (!cell)
        return std::nullopt;
    return cell->imageName();
}

void ToolMatrix::selectCellAtRowColumn(int row, int column)
{
    Matrix::selectCellAtRowColumn(row, column);
}

QImage toolImageNamed(const QString& name)
{
    // The name comes from our own tables, but it still must not leave the
    // images folder.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]+$"));
    // A name such as "../x", or an empty one, gives a null image.
    if (!plainName.match(name).hasMatch())
        return {};
    const QString path = resourceDirectory() + QStringLiteral("/images/tools/") + name + QStringLiteral(".png");
    QImage image;
    // A missing file leaves the image null as well. makeBuiltInTools still gives the cell its
    // name, so the tool can be recognized without a picture.
    if (QFile::exists(path))
        image.load(path, "PNG");
    return image;
}

} // namespace moldra
