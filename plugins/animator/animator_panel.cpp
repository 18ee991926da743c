// The Animator's panel, built in code. Controls carry object names (the
// outlets' names) so that tests can use them with real events.

#include "plugins/animator/animator.h"

#include "product/animation_record.h"
#include "product/app_typhra_texts.h"

#include "platform/color_well.h"
#include "platform/number_field.h"
#include "platform/panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

namespace {

// Miniaturising the panel takes the frame box off the pages as closing it
// does; bringing it back draws the box again.
class MiniaturizeWatcher : public QObject {
public:
    // The parent owns the filter. loadNib passes the watched widget itself, so the two go
    // together.
    MiniaturizeWatcher(Animator& animator, QObject* parent) : QObject(parent), animator_(animator) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event reports other changes of state as well, so the old state is compared with the
        // new one. From normal to maximised both flags are false and the Animator hears nothing.
        if (event->type() == QEvent::WindowStateChange) {
            auto* widget = static_cast<QWidget*>(watched);
            const bool minimized = widget->windowState() & Qt::WindowMinimized;
            const bool was = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
            if (minimized && !was)
                animator_.windowWillMiniaturize();
            else if (!minimized && was)
                animator_.windowDidDeminiaturize();
        }
        // The event is only observed; false lets the widget handle it as usual.
        return false;
    }

private:
    Animator& animator_;
};

// Titles go through this lookup, object names do not, so a control can be found by its name
// whatever text it shows.
QString text(const char* key)
{
    return appTexts::moldra(key);
}

// The field has no parent yet; it gets one through the layout it is added to. The range passed in
// must contain 0, the first value set here.
NumberField* numberField(const char* name, double minimum, double maximum, bool integers)
{
    auto* field = new NumberField;
    field->setObjectName(QString::fromLatin1(name));
    field->setMinimum(minimum);
    field->setMaximum(maximum);
    field->setAcceptsIntegersOnly(integers);
    field->setIntValue(0);
    field->setMinimumWidth(56);
    return field;
}

QCheckBox* switchNamed(const char* name, const char* title)
{
    auto* box = new QCheckBox(text(title));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The easing methods by tag.
QComboBox* methodMatrix(const char* name)
{
    // Each entry carries its tag as item data. The tags equal the row numbers here, so an entry
    // put in between would shift the rows but not the tags.
    auto* matrix = new QComboBox;
    matrix->setObjectName(QString::fromLatin1(name));
    matrix->addItem(text("Linear"), 0);
    matrix->addItem(text("Sine"), 1);
    matrix->addItem(text("Exponential"), 2);
    matrix->addItem(text("Logarithmic"), 3);
    return matrix;
}

// The bound of the coordinates, scales, moves and angles, on the negative side too where a field
// allows it.
constexpr double largest = 1e6;

} // namespace

// Builds the controls into a local panel and hands it to panel_ as the last step, so panel_ is set
// only once all the controls exist.
bool Animator::loadNib()
{
    // Widgets need a QApplication. Without one, or with a plain QCoreApplication, the cast gives
    // null and the panel and control pointers stay unset.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 460, 420), TitledWindowMask | ClosableWindowMask);
    panel->setTitle(text("Animator"));
    panel->widget()->setObjectName(QStringLiteral("AnimatorPanel"));
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);

    // The frame box: four integer cells, each with a step up and down.
    auto* frameBox = new QGroupBox(text("Frame"));
    auto* frameGrid = new QGridLayout(frameBox);
    // The order is that of the cell index incrementBBox and decrementBBox take: 0 x, 1 y, 2 width,
    // 3 height.
    const char* frameNames[4] = { "FrameX", "FrameY", "FrameWidth", "FrameHeight" };
    const char* frameTitles[4] = { "X", "Y", "Width", "Height" };
    for (int i = 0; i < 4; ++i) {
        // The origin may be negative, a width or height starts at 0.
        NumberField* cell = numberField(frameNames[i], i < 2 ? -largest : 0, largest, true);
        cell->setTargetAndAction(this, "changeTheFrame:");
        frameForm_[i] = cell;
        auto* up = new QPushButton(QStringLiteral("+"));
        up->setObjectName(QString::fromLatin1(frameNames[i]) + QStringLiteral("Up"));
        auto* down = new QPushButton(QStringLiteral("-"));
        down->setObjectName(QString::fromLatin1(frameNames[i]) + QStringLiteral("Down"));
        // `i` is captured by value, as the click comes long after the loop has ended. With
        // `content` as context the connection ends when the controls are destroyed.
        QObject::connect(up, &QPushButton::clicked, content, [this, i] { incrementBBox(i); });
        QObject::connect(down, &QPushButton::clicked, content, [this, i] { decrementBBox(i); });
        frameGrid->addWidget(new QLabel(text(frameTitles[i])), i, 0);
        frameGrid->addWidget(cell, i, 1);
        frameGrid->addWidget(down, i, 2);
        frameGrid->addWidget(up, i, 3);
    }
    auto* current = new QPushButton(text("Current"));
    current->setObjectName(QStringLiteral("CurrentButton"));
    // Passing a sender marks the call as coming from a control, so updateFrame tells the user when
    // nothing is selected.
    QObject::connect(current, &QPushButton::clicked, content, [this] { updateFrame(this); });
    frameGrid->addWidget(current, 4, 1);

    auto* counts = new QGridLayout;
    // The field takes counts outside the permitted range, and sanityCheck corrects them
    // afterwards: a typed 0 is accepted here and then becomes 1. The first number is bounded by
    // its own field instead.
    numberFramesField_ = numberField("NumberFrames", -1e9, 1e9, true);
    startNumField_ = numberField("StartNumber", 0, AnimationRecord::maximumStartFrame, true);
    // The same first values as numFrames and startNum in Parameters.
    numberFramesField_->setIntValue(10);
    startNumField_->setIntValue(1);
    counts->addWidget(new QLabel(text("Frames")), 0, 0);
    counts->addWidget(numberFramesField_, 0, 1);
    counts->addWidget(new QLabel(text("First Number")), 1, 0);
    counts->addWidget(startNumField_, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(frameBox);
    top->addLayout(counts);
    layout->addLayout(top);

    // The motions: start and end, there-and-back switches, easing methods.
    auto* motions = new QGridLayout;
    motions->addWidget(new QLabel(text("Start")), 0, 1, 1, 2);
    motions->addWidget(new QLabel(text("End")), 0, 3, 1, 2);
    // Makes one row of four fields and stores them in the member arrays passed in. The names come
    // as start X, start Y, end X, end Y: for i = 1 the start field takes names[1] in column 2 and
    // the end field names[3] in column 4, under the headings that span columns 1 to 2 and 3 to 4.
    auto pair = [&](int row, const char* title, const char* names[4], NumberField* start[2], NumberField* end[2],
                    double minimum) {
        motions->addWidget(new QLabel(text(title)), row, 0);
        for (int i = 0; i < 2; ++i) {
            start[i] = numberField(names[i], minimum, largest, false);
            end[i] = numberField(names[2 + i], minimum, largest, false);
            motions->addWidget(start[i], row, 1 + i);
            motions->addWidget(end[i], row, 3 + i);
        }
    };
    const char* scaleNames[4] = { "ScaleStartX", "ScaleStartY", "ScaleEndX", "ScaleEndY" };
    const char* transNames[4] = { "TransStartX", "TransStartY", "TransEndX", "TransEndY" };
    // Negative scales can be typed, and so can 0, which sanityCheck turns into 10 %.
    pair(1, "Scale %", scaleNames, scaleStartForm_, scaleEndForm_, -largest);
    pair(2, "Move", transNames, transStartForm_, transEndForm_, -largest);
    motions->addWidget(new QLabel(text("Rotate")), 3, 0);
    // An angle has one value at each end, so these two fields are made without `pair` and stand in
    // the first column under each heading.
    rotationStartField_ = numberField("RotationStart", -largest, largest, false);
    rotationEndField_ = numberField("RotationEnd", -largest, largest, false);
    motions->addWidget(rotationStartField_, 3, 1);
    motions->addWidget(rotationEndField_, 3, 3);

    // The scale and move switches share their titles; the object names tell them apart.
    scaleLoopButton_ = switchNamed("ScaleLoopX", "Loop X");
    scaleLoopYButton_ = switchNamed("ScaleLoopY", "Loop Y");
    transLoopButton_ = switchNamed("TransLoopX", "Loop X");
    transLoopYButton_ = switchNamed("TransLoopY", "Loop Y");
    rotationLoopButton_ = switchNamed("RotationLoop", "Loop");
    clockWiseSwitch_ = switchNamed("ClockwiseSwitch", "Clockwise");
    motions->addWidget(scaleLoopButton_, 1, 5);
    motions->addWidget(scaleLoopYButton_, 1, 6);
    motions->addWidget(transLoopButton_, 2, 5);
    motions->addWidget(transLoopYButton_, 2, 6);
    motions->addWidget(rotationLoopButton_, 3, 5);
    motions->addWidget(clockWiseSwitch_, 3, 6);
    // The three lists have the same entries and tags, but each motion keeps its own choice.
    scaleMethodMatrix_ = methodMatrix("ScaleMethod");
    transMethodMatrix_ = methodMatrix("TransMethod");
    rotationMethodMatrix_ = methodMatrix("RotationMethod");
    motions->addWidget(scaleMethodMatrix_, 1, 7);
    motions->addWidget(transMethodMatrix_, 2, 7);
    motions->addWidget(rotationMethodMatrix_, 3, 7);
    layout->addLayout(motions);

    // Background, playback switches and the commands.
    auto* options = new QHBoxLayout;
    bgColorWell_ = new ColorWell;
    bgColorWell_->setObjectName(QStringLiteral("BackgroundWell"));
    // The well and the frame cells report through a target and a named action, unlike the buttons,
    // which call the methods from lambdas.
    bgColorWell_->setTargetAndAction(this, "changeColor:");
    options->addWidget(new QLabel(text("Background")));
    options->addWidget(bgColorWell_);
    alphaSwitch_ = switchNamed("AlphaSwitch", "Transparent");
    slowSwitch_ = switchNamed("SlowSwitch", "Slow");
    continuousSwitch_ = switchNamed("ContinuousSwitch", "Continuous");
    options->addWidget(alphaSwitch_);
    options->addWidget(slowSwitch_);
    options->addWidget(continuousSwitch_);
    layout->addLayout(options);

    auto* commands = new QHBoxLayout;
    // The inner lambda copies the member pointer, because it runs after loadNib has returned and
    // its locals are gone. The action must be an Animator method that takes an Object*; it gets
    // the Animator itself as sender, so it is not called with null from here.
    auto command = [&](const char* name, const char* title, auto action) {
        auto* button = new QPushButton(text(title));
        button->setObjectName(QString::fromLatin1(name));
        QObject::connect(button, &QPushButton::clicked, content, [this, action] { (this->*action)(this); });
        commands->addWidget(button);
    };
    command("PlayButton", "Play", &Animator::animateTest);
    command("SaveFramesButton", "Save Frames", &Animator::saveTiffs);
    // Save and Load are not tied to files: with graphics selected, saveParams and loadParams may
    // use the records on them instead.
    command("SaveButton", "Save", &Animator::saveParams);
    command("LoadButton", "Load", &Animator::loadParams);
    command("ResetButton", "Reset", &Animator::resetVariables);
    command("HelpButton", "Help", &Animator::loadHelp);
    layout->addLayout(commands);

    panel->setContentView(content);
    // Installed on the panel's own widget, as the filter casts whatever it watches to QWidget.
    panel->widget()->installEventFilter(new MiniaturizeWatcher(*this, panel->widget()));
    panel->setFloatingPanel(true);
    // Closing reaches the Animator through the delegate, miniaturising through the filter above;
    // both are needed for the frame box to leave the pages.
    panel->setDelegate(this);
    panel_ = std::move(panel);
    return true;
}

} // namespace moldra
