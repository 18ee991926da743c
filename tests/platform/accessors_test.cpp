/*
 * Reads and writes object attributes by name and checks what comes back as an AttributeValue, one
 * type that carries many forms of value. The small classes register member functions, a data
 * member and a lambda under string names. The tests look those names up through AccessorTable, or
 * go through getAttribute and setAttribute, which find the accessor by the object's class, convert
 * the value where its form allows and call the member. A refused write answers false and a failed
 * read answers nullopt. Tests make their own objects and share just the registered class tables.
 */
#include "platform/accessors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <type_traits>

namespace moldra {

// GoogleTest finds this by argument-dependent lookup when it prints a value, so it has to stand
// outside the unnamed namespace. It shows the type code alone, with 0 for an empty value: two
// unequal floats print alike.
[[maybe_unused]] static void PrintTo(const AttributeValue& v, std::ostream* os)
{
    const auto type = typeOf(v);
    *os << "AttributeValue(type " << (type ? int(*type) : 0) << ")";
}

namespace {

// The order matters: accessors carry a Cap as an int, so true, converted to 1, has to land on
// Round.
enum class Cap { Butt, Round, Square };

class AccFont : public Object {
    MOLDRA_OBJECT(AccFont)
public:
    QString name;
};

// Between them the members cover the signatures registration has to adapt: arguments by value, by
// const reference and by pointer, a setter with no argument, and getters that may answer a null
// pointer.
class AccShape : public Object {
    MOLDRA_OBJECT(AccShape)
public:
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float w) { lineWidth_ = w; ++sets; }
    // Null while hasWidth is false; the getter built on it then has to read as 0.
    const float* lineWidthPtr() const { return hasWidth ? &lineWidth_ : nullptr; }
    void changeLineWidth(const float* w) { lineWidth_ = *w; }
    Cap lineCap() const { return cap_; }
    void setLineCap(Cap c) { cap_ = c; }
    bool hFlip() const { return hFlip_; }
    void flipH() { hFlip_ = !hFlip_; }
    Color fillColor() const { return fill_; }
    void setFillColor(const Color& c) { fill_ = c; }
    ColorPair fillColors() const { return { fill_, end_ }; }
    void setFillColors(ColorPair p) { fill_ = p.first, end_ = p.second; }
    Size scales() const { return scales_; }
    void changeScalesPtr(const Size* s) { scales_ = *s; }
    Point offset() const { return offset_; }
    void setOffset(Point p) { offset_ = p; }
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& r) { bounds_ = r; }
    // Answers nullptr for a null array but a pointer to an empty string for an empty one, so the
    // two states stay apart on the way out as setMovieName keeps them on the way in.
    const char* movieName() const { return movie_.isNull() ? nullptr : movie_.constData(); }
    void setMovieName(const char* name) { movie_ = name ? QByteArray(name) : QByteArray(); }
    std::shared_ptr<AccFont> font() const { return font_; }
    void setFont(std::shared_ptr<AccFont> f) { font_ = std::move(f); }
    QString patternName() const { return pattern_; }
    void setPatternName(const QString& n) { pattern_ = n; }
    int kind() const { return 1; }

    bool hasWidth = true;
    int sets = 0;

private:
    float lineWidth_ = 0.5f;
    Cap cap_ = Cap::Butt;
    bool hFlip_ = false;
    Color fill_ = Color::black(), end_ = Color::white();
    Size scales_ { 1, 1 };
    Point offset_;
    Rect bounds_;
    QByteArray movie_;
    std::shared_ptr<AccFont> font_;
    QString pattern_;
};

class AccCircle : public AccShape {
    MOLDRA_OBJECT(AccCircle)
public:
    // Has a name of its own so that it does not hide kind(); the registration below puts it under
    // "kind" for circles.
    int kind2() const { return 2; }
};

// Registers no accessors, so it serves as an object that does not answer, and as one of the wrong
// class where a font is wanted.
class AccLabel : public Object {
    MOLDRA_OBJECT(AccLabel)
};

// The last macro argument holds the statements that fill the class's table. The string is the
// lookup key and need not match the member, as "kind" and kind2 show; the value form comes from
// the member's type. Keys of setters that take a value end in a colon, flipH has none, and lookups
// must spell them the same way.
MOLDRA_DEFINE_CLASS(AccFont, Object, 0)
MOLDRA_DEFINE_CLASS(AccShape, Object, 0,
    registerGetter<AccShape>(info, "lineWidth", &AccShape::lineWidth);
    registerSetter<AccShape>(info, "setLineWidth:", &AccShape::setLineWidth);
    registerGetter<AccShape>(info, "lineWidthPtr", &AccShape::lineWidthPtr);
    registerSetter<AccShape>(info, "changeLineWidth:", &AccShape::changeLineWidth);
    registerGetter<AccShape>(info, "lineCap", &AccShape::lineCap);
    registerSetter<AccShape>(info, "setLineCap:", &AccShape::setLineCap);
    registerGetter<AccShape>(info, "hFlip", &AccShape::hFlip);
    registerSetter<AccShape>(info, "flipH", &AccShape::flipH);
    registerGetter<AccShape>(info, "fillColor", &AccShape::fillColor);
    registerSetter<AccShape>(info, "setFillColor:", &AccShape::setFillColor);
    registerGetter<AccShape>(info, "fillColors", &AccShape::fillColors);
    registerSetter<AccShape>(info, "setFillColors:", &AccShape::setFillColors);
    registerGetter<AccShape>(info, "scales", &AccShape::scales);
    registerSetter<AccShape>(info, "changeScalesPtr:", &AccShape::changeScalesPtr);
    registerGetter<AccShape>(info, "offset", &AccShape::offset);
    registerSetter<AccShape>(info, "setOffset:", &AccShape::setOffset);
    registerGetter<AccShape>(info, "bounds", &AccShape::bounds);
    registerSetter<AccShape>(info, "setBounds:", &AccShape::setBounds);
    registerGetter<AccShape>(info, "movieName", &AccShape::movieName);
    registerSetter<AccShape>(info, "setMovieName:", &AccShape::setMovieName);
    registerGetter<AccShape>(info, "font", &AccShape::font);
    registerSetter<AccShape>(info, "setFont:", &AccShape::setFont);
    registerGetter<AccShape>(info, "patternName", &AccShape::patternName);
    registerSetter<AccShape>(info, "setPatternName:", &AccShape::setPatternName);
    registerGetter<AccShape>(info, "kind", &AccShape::kind);
    registerGetter<AccShape>(info, "hasWidth", &AccShape::hasWidth);)
MOLDRA_DEFINE_CLASS(AccCircle, AccShape, 0,
    registerGetter<AccCircle>(info, "kind", &AccCircle::kind2);
    registerSetter<AccCircle>(info, "double:", [](AccCircle& c, float w) { c.setLineWidth(2 * w); });)
MOLDRA_DEFINE_CLASS(AccLabel, Object, 0)

TEST(AttributeValue, EachFormHasItsTypeCode)
{
    struct Case {
        AttributeValue value;
        ValueType type;
    } cases[] = {
        { 3, ValueType::Int },
        { 1.5f, ValueType::Float },
        { true, ValueType::Bool },
        { Color::red(), ValueType::Color },
        { ColorPair { Color::red(), Color::blue() }, ValueType::ColorPair },
        { Size(1, 2), ValueType::Size },
        { Point(1, 2), ValueType::Point },
        { Rect(1, 2, 3, 4), ValueType::Rect },
        { QByteArray("movie"), ValueType::CString },
        { std::make_shared<AccFont>(), ValueType::Object },
        { QString("Bricks"), ValueType::String },
    };
    // Codes run from 1 without gaps, so the cases have to stay in code order: Int is 1 and String,
    // the eleventh, is 11. That makes 12, checked below, the first code past the end.
    int code = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(typeOf(c.value), c.type);
        EXPECT_EQ(int(c.type), code);
        EXPECT_EQ(valueTypeFromCode(code), c.type);
        ++code;
    }
    EXPECT_EQ(typeOf(AttributeValue()), std::nullopt);
    EXPECT_EQ(valueTypeFromCode(0), std::nullopt);
    EXPECT_EQ(valueTypeFromCode(12), std::nullopt);
}

// A double, a long or a string literal would pick a form by accident.
static_assert(!std::is_constructible_v<AttributeValue, double>);
static_assert(!std::is_constructible_v<AttributeValue, long>);
static_assert(!std::is_constructible_v<AttributeValue, const char*>);
static_assert(std::is_constructible_v<AttributeValue, std::shared_ptr<AccFont>>);

TEST(AttributeValue, EqualityTellsNullFromEmptyAndObjectsByIdentity)
{
    EXPECT_EQ(AttributeValue(2), AttributeValue(2));
    // Forms have to match before contents count: 1 and true differ although each converts to the
    // other.
    EXPECT_NE(AttributeValue(1), AttributeValue(true));
    // Qt's own == calls a null and an empty QByteArray equal, and likewise QString, so
    // AttributeValue has to compare nullness as well.
    EXPECT_NE(AttributeValue(QByteArray()), AttributeValue(QByteArray("")));
    EXPECT_NE(AttributeValue(QString()), AttributeValue(QString("")));
    EXPECT_EQ(AttributeValue(QString("a")), AttributeValue(QString("a")));
    auto font = std::make_shared<AccFont>();
    EXPECT_EQ(AttributeValue(font), AttributeValue(font));
    EXPECT_NE(AttributeValue(font), AttributeValue(std::make_shared<AccFont>()));
    EXPECT_EQ(AttributeValue(), AttributeValue());
}

TEST(AttributeValue, ZeroValuesAndConversions)
{
    EXPECT_EQ(zeroValue(ValueType::Int), AttributeValue(0));
    EXPECT_EQ(zeroValue(ValueType::Float), AttributeValue(0.0f));
    EXPECT_EQ(zeroValue(ValueType::Rect), AttributeValue(Rect()));
    EXPECT_TRUE(zeroValue(ValueType::Color).isEmpty());
    EXPECT_TRUE(zeroValue(ValueType::CString).getIf<QByteArray>()->isNull());
    EXPECT_TRUE(zeroValue(ValueType::String).getIf<QString>()->isNull());
    // Unlike the colour's zero above, this value is not empty: it has the object form and holds a
    // null pointer, so getIf finds something to dereference.
    EXPECT_EQ(*zeroValue(ValueType::Object).getIf<ObjectPtr>(), nullptr);

    // Conversion goes between int and bool, where 7 becomes true, and between size and point,
    // which both hold two floats. A float does not become an int, not even the whole number 1.0.
    EXPECT_EQ(convertTo(7, ValueType::Bool), AttributeValue(true));
    EXPECT_EQ(convertTo(false, ValueType::Int), AttributeValue(0));
    EXPECT_EQ(convertTo(Size(2, 3), ValueType::Point), AttributeValue(Point(2, 3)));
    EXPECT_EQ(convertTo(Point(2, 3), ValueType::Size), AttributeValue(Size(2, 3)));
    EXPECT_EQ(convertTo(1.0f, ValueType::Int), std::nullopt);
    EXPECT_EQ(convertTo(AttributeValue(), ValueType::Color), std::nullopt);
}

TEST(Accessors, TheMemberTypeDecidesTheValueForm)
{
    const ClassInfo& info = AccShape::staticClassInfo();
    // A null setter marks a case with just a getter to check: flipH takes no value, so it has no
    // form to compare.
    struct Case {
        const char* getter;
        const char* setter;
        ValueType type;
    } cases[] = {
        { "lineCap", "setLineCap:", ValueType::Int },
        { "lineWidth", "setLineWidth:", ValueType::Float },
        { "lineWidthPtr", "changeLineWidth:", ValueType::Float },
        { "hFlip", nullptr, ValueType::Bool },
        { "fillColor", "setFillColor:", ValueType::Color },
        { "fillColors", "setFillColors:", ValueType::ColorPair },
        { "scales", "changeScalesPtr:", ValueType::Size },
        { "offset", "setOffset:", ValueType::Point },
        { "bounds", "setBounds:", ValueType::Rect },
        { "movieName", "setMovieName:", ValueType::CString },
        { "font", "setFont:", ValueType::Object },
        { "patternName", "setPatternName:", ValueType::String },
    };
    for (const auto& c : cases) {
        ASSERT_NE(AccessorTable::findGetter(info, c.getter), nullptr) << c.getter;
        EXPECT_EQ(AccessorTable::findGetter(info, c.getter)->type, c.type) << c.getter;
        if (c.setter) {
            ASSERT_NE(AccessorTable::findSetter(info, c.setter), nullptr) << c.setter;
            EXPECT_EQ(AccessorTable::findSetter(info, c.setter)->type, c.type) << c.setter;
        }
    }
    EXPECT_EQ(AccessorTable::findSetter(info, "flipH")->type, std::nullopt);
}

TEST(Accessors, EveryFormRoundTripsThroughSetterAndGetter)
{
    auto font = std::make_shared<AccFont>();
    struct Case {
        const char* getter;
        const char* setter;
        AttributeValue value;
    } cases[] = {
        { "lineCap", "setLineCap:", int(Cap::Square) },
        { "lineWidth", "setLineWidth:", 3.25f },
        { "lineWidthPtr", "changeLineWidth:", 4.5f },
        { "fillColor", "setFillColor:", Color::deviceCMYK(0.1f, 0.2f, 0.3f, 0.4f, 0.5f) },
        { "fillColors", "setFillColors:", ColorPair { Color::cyan(), Color::magenta() } },
        { "scales", "changeScalesPtr:", Size(2, 0.5f) },
        { "offset", "setOffset:", Point(-3, 4) },
        { "bounds", "setBounds:", Rect(1, 2, 3, 4) },
        { "movieName", "setMovieName:", QByteArray("clip.mov") },
        { "movieName", "setMovieName:", QByteArray() },
        { "movieName", "setMovieName:", QByteArray("") },
        { "font", "setFont:", font },
        { "font", "setFont:", ObjectPtr() },
        { "patternName", "setPatternName:", QString("Bricks") },
    };
    for (const auto& c : cases) {
        // A fresh shape for each case, so a value left by an earlier one cannot pass for this one.
        // A null and an empty movie name have to come back distinct.
        AccShape shape;
        EXPECT_TRUE(setAttribute(shape, c.setter, c.value)) << c.setter;
        EXPECT_EQ(getAttribute(shape, c.getter), c.value) << c.getter;
    }
}

TEST(Accessors, PointerGettersReadNullAsZeroAndPointerSettersGetACopy)
{
    AccShape shape;
    // The stored width is still 0.5, so a 0 can only come from the null pointer.
    shape.hasWidth = false;
    EXPECT_EQ(getAttribute(shape, "lineWidthPtr"), AttributeValue(0.0f));
    // A field can be registered as a getter too.
    EXPECT_EQ(getAttribute(shape, "hasWidth"), AttributeValue(false));

    // The setter takes a pointer, so the accessor has to point it at a Size; the const value must
    // read the same afterwards.
    const AttributeValue value(Size(3, 4));
    ASSERT_TRUE(setAttribute(shape, "changeScalesPtr:", value));
    EXPECT_EQ(shape.scales(), Size(3, 4));
    EXPECT_EQ(value, AttributeValue(Size(3, 4)));
}

TEST(Accessors, ObjectsThatDoNotAnswerAreLeftAloneAndSaySo)
{
    AccLabel label;
    EXPECT_FALSE(respondsToGetter(label, "lineWidth"));
    EXPECT_FALSE(respondsToSetter(label, "setLineWidth:"));
    EXPECT_EQ(getAttribute(label, "lineWidth"), std::nullopt);
    EXPECT_FALSE(setAttribute(label, "setLineWidth:", 2.0f));

    AccShape shape;
    EXPECT_EQ(getAttribute(shape, "noSuchGetter"), std::nullopt);
    EXPECT_FALSE(setAttribute(shape, "noSuchSetter:", 1));

    // Applying a setter to a mixed selection changes only those that answer.
    AccShape a, b;
    AccLabel c;
    // The label sits between the two shapes, so a loop that gave up at it would leave b unchanged.
    std::vector<Object*> selection { &a, &c, &b };
    int applied = 0;
    // The bool adds 1 for each object that answered: 1 + 0 + 1 = 2.
    for (Object* g : selection)
        applied += setAttribute(*g, "setLineWidth:", 2.0f);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(a.lineWidth(), 2.0f);
    EXPECT_EQ(b.lineWidth(), 2.0f);
}

TEST(Accessors, AValueInTheWrongFormIsRefusedWithoutCallingTheSetter)
{
    AccShape shape;
    // 2 is an int and the setter wants a float; the two do not convert, so callers have to write
    // 2.0f.
    EXPECT_FALSE(setAttribute(shape, "setLineWidth:", 2));
    EXPECT_FALSE(setAttribute(shape, "setLineWidth:", AttributeValue()));
    EXPECT_FALSE(setAttribute(shape, "setFillColor:", AttributeValue()));
    EXPECT_FALSE(setAttribute(shape, "setFillColor:", QString("red")));
    // Refusal has to come before the call: setLineWidth would have raised this count.
    EXPECT_EQ(shape.sets, 0);
    EXPECT_EQ(shape.fillColor(), Color::black());

    // A font setter given an object of another class keeps its font.
    auto font = std::make_shared<AccFont>();
    shape.setFont(font);
    // The form is right, an object, but the class is not, so the object's class has to be checked
    // before the setter is called.
    EXPECT_FALSE(setAttribute(shape, "setFont:", std::make_shared<AccLabel>()));
    EXPECT_EQ(shape.font(), font);
}

TEST(Accessors, WordsAndPairsOfFloatsConvertLikeTheyTravel)
{
    AccShape shape;
    // The scale inspector sends a point to a setter whose undo reads a size.
    ASSERT_TRUE(setAttribute(shape, "changeScalesPtr:", Point(0.5f, 0.25f)));
    EXPECT_EQ(shape.scales(), Size(0.5f, 0.25f));
    ASSERT_TRUE(setAttribute(shape, "setLineCap:", true));
    EXPECT_EQ(shape.lineCap(), Cap::Round);
}

TEST(Accessors, ASetterWithoutArgumentIgnoresTheValue)
{
    AccShape shape;
    // The false passed here is not the new state: hFlip goes from false to true because the setter
    // toggles.
    EXPECT_TRUE(setAttribute(shape, "flipH", false));
    EXPECT_EQ(getAttribute(shape, "hFlip"), AttributeValue(true));
    EXPECT_TRUE(setAttribute(shape, "flipH"));
    EXPECT_EQ(getAttribute(shape, "hFlip"), AttributeValue(false));
}

TEST(Accessors, SubclassesInheritAndMayReplaceAccessors)
{
    AccCircle circle;
    ASSERT_TRUE(setAttribute(circle, "setLineWidth:", 1.5f));
    EXPECT_EQ(getAttribute(circle, "lineWidth"), AttributeValue(1.5f));
    // The circle's own entry is found before the one it inherits; a plain shape still answers 1.
    EXPECT_EQ(getAttribute(circle, "kind"), AttributeValue(2));
    AccShape shape;
    EXPECT_EQ(getAttribute(shape, "kind"), AttributeValue(1));
    // Registered from a lambda, on the subclass only.
    EXPECT_TRUE(setAttribute(circle, "double:", 2.0f));
    EXPECT_EQ(circle.lineWidth(), 4.0f);
    // Lookup climbs to superclasses and not down, so a shape does not see the circle's entry.
    EXPECT_FALSE(setAttribute(shape, "double:", 2.0f));
}

TEST(Accessors, AnAccessorReadsInItsOwnForm)
{
    // Asks for Int where the getter gives Bool, so false is converted and reads as 0.
    const Accessor flip { "hFlip", "flipH", ValueType::Int };
    const Accessor width { "lineWidth", "setLineWidth:", ValueType::Float };
    // A float has no conversion to a colour, so get answers nullopt although the getter exists.
    const Accessor wrong { "lineWidth", "setLineWidth:", ValueType::Color };
    AccShape shape;
    EXPECT_EQ(flip.get(shape), AttributeValue(0));
    EXPECT_TRUE(flip.answersGetter(shape));
    EXPECT_TRUE(width.set(shape, 6.0f));
    EXPECT_EQ(width.get(shape), AttributeValue(6.0f));
    EXPECT_EQ(wrong.get(shape), std::nullopt);
    AccLabel label;
    EXPECT_FALSE(width.answersSetter(label));
    EXPECT_EQ(width.get(label), std::nullopt);
    EXPECT_EQ(flip, (Accessor { "hFlip", "flipH", ValueType::Int }));
    EXPECT_NE(flip, width);
}

} // namespace
} // namespace moldra
