// ShowPatternView: the pattern editor's sample. It fills its bounds with the
// working pattern (white without one), drags that pattern out as the
// pattern drag type (onto a page's graphic, the palette, another window),
// and takes a dropped pattern to be edited. The pattern it is given is
// marked as the working one (XUID 1) and drawn afresh.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace moldra {

class Pattern;

class ShowPatternView : public QWidget {
    Q_OBJECT
public:
    explicit ShowPatternView(QWidget* parent = nullptr);
    ~ShowPatternView() override;

    const std::shared_ptr<Pattern>& pattern() const { return pattern_; }
    // Drops the pattern without drawing again.
    void forgetPattern() { pattern_.reset(); }
    void setPattern(std::shared_ptr<Pattern> pattern);
    // setPattern, then the editor shows the pattern.
    void editPattern(std::shared_ptr<Pattern> pattern);
    // Who shows a dropped pattern (the editor's updateForPattern).
    void setEditor(std::function<void(const std::shared_ptr<Pattern>&)> editor) { editor_ = std::move(editor); }
    // The picture shown; made again after the pattern or the size changed.
    const QImage& picture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrag(const QDropEvent& event) const;

    std::shared_ptr<Pattern> pattern_;
    std::function<void(const std::shared_ptr<Pattern>&)> editor_;
    QImage picture_;
    bool weAreDragging_ = false;
};

} // namespace moldra
