// The class model and its XML project-item document. Expected documents are
// written out line by line from the element tables and compared whole, every
// end-of-line included.
#include "RBClass.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include <functional>

namespace {

// Joins expected lines the way the writer ends them: every line, the last too.
QString doc(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + QLatin1Char('\n');
    return out;
}

// Fills %1, %2, ... of every line of a table.
QStringList fill(const QStringList& table, const QStringList& values)
{
    QStringList out;
    for (QString l : table) {
        // Markers are filled one after the other: a value that itself held "%2" would be filled
        // again by the next value, and "%1" would also match the start of "%10". The tables here
        // go no further than %3.
        for (int i = 0; i < values.size(); ++i)
            l.replace(QStringLiteral("%") + QString::number(i + 1), values[i]);
        out << l;
    }
    return out;
}

// The head is cut in two because the optional superclass line belongs between the IsClass line
// here and the ItemFlags line that opens kHeadTail.
const QStringList kHead = {
    R"(<?xml version="1.0"?>)",
    R"(<RBProject version="2011r4.3" FormatVersion="2" MinIDEVersion="20070100">)",
    R"(<block type="Module" ID="606178142">)",
    "<ObjName>%1</ObjName>",
    "<ObjContainerID>0</ObjContainerID>",
    "<IsClass>1</IsClass>",
};
const QStringList kHeadTail = {
    "<ItemFlags>1</ItemFlags>",
    "<IsInterface>0</IsInterface>",
    "<Compatibility></Compatibility>",
};
// These three entries stand in the document of every class, ahead of the entries for its own
// properties. Their indentation is part of the expected text; the entries built by view() have
// none.
const QStringList kViewHead = {
    "<ViewBehavior>",
    "  <ViewProperty>",
    "   <ObjName>Name</ObjName>",
    "   <Visible>1</Visible>",
    "   <PropertyGroup>ID</PropertyGroup>",
    "   <InheritsFrom>Object</InheritsFrom>",
    "  </ViewProperty>",
    "  <ViewProperty>",
    "   <ObjName>Index</ObjName>",
    "   <Visible>1</Visible>",
    "   <PropertyGroup>ID</PropertyGroup>",
    "   <PropertyValue>-2147483648</PropertyValue>",
    "   <InheritsFrom>Object</InheritsFrom>",
    "  </ViewProperty>",
    "  <ViewProperty>",
    "   <ObjName>Super</ObjName>",
    "   <Visible>1</Visible>",
    "   <PropertyGroup>ID</PropertyGroup>",
    "   <InheritsFrom>Object</InheritsFrom>",
    "  </ViewProperty>",
};
const QStringList kViewTail = {"</ViewBehavior>"};
const QStringList kEnd = {"</block>", "</RBProject>"};

// A whole document around the given item and view sections.
QString document(const QString& className, const QStringList& items, const QStringList& views = {},
                 const QStringList& after = {}, const QString& superClass = {})
{
    // Names are put in as they are, so a caller must pass them already escaped, for example
    // "A&lt;&amp;B&gt;" for a class called "A<&B>".
    QStringList lines = fill(kHead, {className});
    if (!superClass.isEmpty())
        lines << "<Superclass>" + superClass + "</Superclass>";
    // Methods, properties and events go in as items, before the view section; constants and
    // structures go in as the part after it.
    lines << kHeadTail << items << kViewHead << views << kViewTail << after << kEnd;
    return doc(lines);
}

// Plain property element with default style: %1 name, %2 type.
const QStringList kPlainProperty = {
    "<Property>",
    "<ItemName>%1</ItemName>",
    "<Compatibility></Compatibility>",
    "<Visible>1</Visible>",
    "<ItemSource>",
    "<TextEncoding>134217984</TextEncoding>",
    "<SourceLine>%1 As %2</SourceLine>",
    "<SourceLine></SourceLine>",
    "</ItemSource>",
    "<TextEncoding>134217984</TextEncoding>",
    "<ItemDeclaration>%1 As %2</ItemDeclaration>",
    "<Shared>0</Shared>",
    "</Property>",
};

// Computed property with default accessors: %1 name, %2 type, %3 initial-value suffix.
const QStringList kComputedProperty = {
    "<Property>",
    "<ItemName>m%1</ItemName>",
    "<Compatibility></Compatibility>",
    "<Visible>1</Visible>",
    "<ItemSource>",
    "<TextEncoding>134217984</TextEncoding>",
    "<SourceLine>m%1 As %2</SourceLine>",
    "<SourceLine></SourceLine>",
    "</ItemSource>",
    "<TextEncoding>134217984</TextEncoding>",
    "<ItemDeclaration>m%1 As %2%3</ItemDeclaration>",
    "<ItemFlags>33</ItemFlags>",
    "<Shared>0</Shared>",
    "</Property>",
    "<Property>",
    "<ItemName>%1</ItemName>",
    "<Compatibility></Compatibility>",
    "<Visible>1</Visible>",
    "<ItemSource>",
    "<TextEncoding>134217984</TextEncoding>",
    "<SourceLine>%1 As %2</SourceLine>",
    "<SourceLine></SourceLine>",
    "</ItemSource>",
    "<TextEncoding>134217984</TextEncoding>",
    "<ItemDeclaration>%1 As %2</ItemDeclaration>",
    "<ItemFlags>0</ItemFlags>",
    "<Shared>0</Shared>",
    "<SetAccessor>",
    "<TextEncoding>134217984</TextEncoding>",
    "<SourceLine>Set</SourceLine>",
    "%SET",
    "<SourceLine>End Set</SourceLine>",
    "</SetAccessor>",
    "<GetAccessor>",
    "<TextEncoding>134217984</TextEncoding>",
    "<SourceLine>Get</SourceLine>",
    "%GET",
    "<SourceLine>End Get</SourceLine>",
    "</GetAccessor>",
    "</Property>",
};

// The lines %SET and %GET pass through fill() untouched, since it replaces numbered markers only,
// and each is then swapped for a whole accessor body of any length. An empty body stands for the
// default accessor, which assigns to or returns the backing property. Bodies given by the caller
// must already be escaped and wrapped in SourceLine tags, unlike those given to method().
QStringList computed(const QString& name, const QString& type, const QString& initialSuffix = {},
                     const QStringList& setBody = {}, const QStringList& getBody = {})
{
    QStringList out;
    for (const QString& l : fill(kComputedProperty, {name, type, initialSuffix})) {
        if (l == "%SET")
            out << (setBody.isEmpty() ? QStringList{"<SourceLine>m" + name + " = value</SourceLine>"} : setBody);
        else if (l == "%GET")
            out << (getBody.isEmpty() ? QStringList{"<SourceLine>return m" + name + "</SourceLine>"} : getBody);
        else
            out << l;
    }
    return out;
}

// View entry: %1 name; visible and value lines optional.
QStringList view(const QString& name, bool visible, const QString& value = {})
{
    QStringList out = {"<ViewProperty>", "<ObjName>" + name + "</ObjName>"};
    // An invisible property has no Visible line at all, rather than one that says 0.
    if (visible)
        out << "<Visible>1</Visible>";
    out << "<PropertyGroup>Behavior</PropertyGroup>";
    if (!value.isEmpty())
        out << "<PropertyValue>" + value + "</PropertyValue>";
    // The item type is Integer whatever type the property has; the String, Double and Boolean
    // properties in the tests below expect the same line.
    out << "<ItemType>Integer</ItemType>"
        << "</ViewProperty>";
    return out;
}

// Method element: %1 name, %2 declaration suffix, %3 flags, %4 params element, %5 result.
QStringList method(const QString& name, const QString& params, const QStringList& body, int flags,
                   const QString& result = {})
{
    // The source line says "Sub" even when there is a result, and parentheses appear only around a
    // parameter list that is not empty.
    QStringList out = {
        "<Method>",
        "<ItemName>" + name + "</ItemName>",
        "<Compatibility></Compatibility>",
        "<Visible>1</Visible>",
        "<ItemSource>",
        "<TextEncoding>134217984</TextEncoding>",
        params.isEmpty() ? "<SourceLine>Sub " + name + "</SourceLine>"
                         : "<SourceLine>Sub " + name + "(" + params + ")</SourceLine>",
    };
    for (const QString& b : body)
        out << "<SourceLine>" + b + "</SourceLine>";
    // One empty source line follows the body in every case, so a body of {""} gives two empty
    // lines in a row. The blank after the closing ItemFlags tag is expected output as well: the
    // documents are compared whole, and leaving it out would fail each test that has a method.
    out << "<SourceLine></SourceLine>"
        << "<SourceLine>End Sub</SourceLine>"
        << "</ItemSource>"
        << "<TextEncoding>134217984</TextEncoding>"
        << "<AliasName></AliasName>"
        << "<ItemFlags>" + QString::number(flags) + "</ItemFlags> "
        << "<Shared>0</Shared>"
        << (params.isEmpty() ? QString("<ItemParams></ItemParams>") : "<ItemParams>(" + params + ")</ItemParams>")
        << "<ItemResult>" + result + "</ItemResult>"
        << "</Method>";
    return out;
}

// The document's texts as an XML parser reads them (white space between
// elements left out), or what the parser could not read.
struct DocumentTexts {
    // Elements without text add nothing here, so positions in the list do not match positions of
    // elements; the tests look for values or count them.
    QStringList texts;
    // Empty when the whole document could be parsed.
    std::string error;
};

DocumentTexts textsOf(const QString& document)
{
    QXmlStreamReader xml(document);
    DocumentTexts read;
    while (!xml.atEnd()) {
        // A text made up of white space alone is dropped together with the line ends between
        // elements, so a test value needs at least one visible character to be found.
        if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
            read.texts << xml.text().toString();
    }
    // A parse error also ends the loop above, with the texts read so far still in the list, so
    // callers check the error before they look at the texts.
    if (xml.hasError())
        read.error = xml.errorString().toStdString() + " at line " + std::to_string(xml.lineNumber());
    return read;
}

}  // namespace

TEST(RBClassDocument, EmptyClassIsThe32LineSkeleton)
{
    RBClass c;
    c.ClassName = "DBorders";
    const QString text = c.SourceCode();
    EXPECT_EQ(text, document("DBorders", {}));
    // The parts add up to 6 lines of head, 3 of head tail, 20 of fixed view entries, 1 closing the
    // view section and 2 closing the document.
    EXPECT_EQ(text.count('\n'), 32);
    EXPECT_TRUE(text.endsWith("</RBProject>\n"));
    // Writing must neither use up the model nor escape its stored texts in place, or the second
    // document would differ.
    EXPECT_EQ(c.SourceCode(), text) << "SourceCode may be called again";
}

TEST(RBClassDocument, SuperclassAddsOneRowAndNamesAreEscaped)
{
    RBClass c;
    c.ClassName = "A<&B>";
    c.SuperClassName = "Base&Co";
    // The expected names are written here in escaped form, because document() does no escaping of
    // its own.
    EXPECT_EQ(c.SourceCode(), document("A&lt;&amp;B&gt;", {}, {}, {}, "Base&amp;Co"));
    EXPECT_EQ(c.ClassName, "A<&B>") << "the model keeps the name as given";
}

TEST(RBClassDocument, PlainPropertiesComeFirstWhileViewEntriesKeepListOrder)
{
    RBClass c;
    c.ClassName = "DBt";
    // The first flag asks for a computed property, the second makes its view entry visible. The
    // four properties cover all four combinations, with plain and computed ones alternating so
    // that a change of order shows.
    c.Property_New("Alpha", true, true);
    c.Property_Type("Integer");
    c.Property_New("Beta", false, false);
    c.Property_Type("String");
    c.Property_New("Gamma", true, false);
    c.Property_Type("Double");
    c.Property_New("Delta", false, true);
    c.Property_Type("Boolean");

    // Added as Alpha, Beta, Gamma, Delta, the elements are written as Beta, Delta, Alpha, Gamma:
    // plain ones first, each group in the order it was added.
    QStringList items;
    items << fill(kPlainProperty, {"Beta", "String"}) << fill(kPlainProperty, {"Delta", "Boolean"})
          << computed("Alpha", "Integer") << computed("Gamma", "Double");
    QStringList views;
    views << view("Alpha", true) << view("Beta", false) << view("Gamma", false) << view("Delta", true);
    EXPECT_EQ(c.SourceCode(), document("DBt", items, views));
}

TEST(RBClassDocument, ComputedPropertyWithDefaultsIs40LinesAndInitialValueOnlyOnBacking)
{
    RBClass c;
    c.Property_New("Count", true, true);
    c.Property_Type("Integer");
    const QString plain = c.SourceCode();
    const QStringList element = computed("Count", "Integer");
    // This checks the expectation itself: 14 lines for the backing property and 26 for the
    // property with its two accessors.
    EXPECT_EQ(element.size(), 40);
    EXPECT_EQ(plain, document("", element, view("Count", true)));

    // Writing the document does not end the current item, so the value still goes to Count. It
    // must show up twice, as " = 5" on the declaration of mCount and as the value of the view
    // entry, but not on the declaration of Count.
    c.Property_InitialValue("5");
    EXPECT_EQ(c.SourceCode(), document("", computed("Count", "Integer", " = 5"), view("Count", true, "5")));
}

// A backing property of a name of its own: the element as with the default
// name, that name in place of "m" and the property's name.
TEST(RBClassDocument, ComputedPropertyWithItsOwnBackingName)
{
    RBClass c;
    // With the name "e" the default backing name would be "me", which is what the replacements
    // below look for.
    c.Property_New("e", true, true);
    c.Property_Type("Integer");
    c.Property_BackingName("me_");
    QString expected = document("", computed("e", "Integer"), view("e", true));
    // Each pattern carries the characters around the name, so that the "me" inside tags such as
    // ItemName is left alone.
    for (const char* at : {">me<", ">me As", ">me = value", "return me<"}) {
        const QString from = QString::fromLatin1(at);
        // The count makes sure a pattern hits exactly the places meant: ">me As" occurs in the
        // source line and in the declaration, the others once each. The string_view makes this a
        // comparison of characters, not of pointers.
        ASSERT_EQ(expected.count(from), at == std::string_view(">me As") ? 2 : 1) << at;
        expected.replace(from, QString(from).replace("me", "me_"));
    }
    EXPECT_EQ(c.SourceCode(), expected);
}

TEST(RBClassDocument, ComputedAccessorsAreEscapedSplitAndStable)
{
    RBClass c;
    c.Property_New("Name", true, false);
    c.Property_Type("String");
    // Markup characters are escaped in the output, while the double quotes stay as they are.
    c.Property_SetCode(QStringList{"if value <> mName then", "mName = value & \"!\"", "end if"});
    // A body given as one text is split at its line feeds, so the one at the end yields an
    // additional empty source line.
    c.Property_GetCode("return mName\n");
    const QString expected = document("",
                                      computed("Name", "String", {},
                                               {"<SourceLine>if value &lt;&gt; mName then</SourceLine>",
                                                "<SourceLine>mName = value &amp; \"!\"</SourceLine>",
                                                "<SourceLine>end if</SourceLine>"},
                                               {"<SourceLine>return mName</SourceLine>", "<SourceLine></SourceLine>"}),
                                      view("Name", false));
    EXPECT_EQ(c.SourceCode(), expected);
    EXPECT_EQ(c.SourceCode(), expected) << "writing again must change nothing";
}

TEST(RBClassDocument, PlainPropertyStylesAndInitialValue)
{
    struct Case {
        int style;
        QString flagsLine;  // empty: no item-flags line
    };
    // Styles 0, 1 and 2 give the flags 0, 33 and 1. For -1 and 3 the flags line is left out
    // altogether, unlike methods, where an unknown type code is written as -1.
    const Case cases[] = {
        {-1, {}}, {0, "<ItemFlags>0</ItemFlags>"}, {1, "<ItemFlags>33</ItemFlags>"}, {2, "<ItemFlags>1</ItemFlags>"},
        {3, {}},
    };
    for (const Case& k : cases) {
        RBClass c;
        c.Property_New("Size", false, true);
        c.Property_Type("String");
        c.Property_InitialValue("5");
        c.Property_Style(k.style);
        QStringList element = fill(kPlainProperty, {"Size", "String"});
        // Index 10 is the declaration line of kPlainProperty; adding or removing a line above it
        // in that table means changing this index and the one below. The source line at index 6
        // stays without the initial value, and the value of a String property is not put in
        // quotes.
        element[10] = "<ItemDeclaration>Size As String = 5</ItemDeclaration>";
        // The flags line belongs between the declaration and the Shared line, which is at index 11
        // until this insertion moves it down.
        if (!k.flagsLine.isEmpty())
            element.insert(11, k.flagsLine);
        EXPECT_EQ(c.SourceCode(), document("", element, view("Size", true, "5"))) << "style " << k.style;
    }
}

TEST(RBClassDocument, MethodElements)
{
    struct Case {
        const char* what;
        std::function<void(RBClass&)> build;
        QStringList expected;
    };
    // The type codes 0, 1 and 2 turn into the flags 0, 33 and 1, and a code outside these, such as
    // 5, is written as -1.
    const Case cases[] = {
        {"no parameters, no result, type 0",
         [](RBClass& c) {
             c.Method_New("Delete", 0);
             c.Method_SourceLines(QStringList{"db.SQLExecute(\"DELETE\")"});
         },
         method("Delete", "", {"db.SQLExecute(\"DELETE\")"}, 0)},
        {"parameter list in both places, type 1",
         [](RBClass& c) {
             c.Method_New("ParamByName", 1);
             c.Method_Parameters("ByRef SQL As String, Param As String, Assigns Value As Boolean");
             c.Method_SourceLines(QStringList{"a", "b"});
         },
         method("ParamByName", "ByRef SQL As String, Param As String, Assigns Value As Boolean", {"a", "b"}, 33)},
        {"return type only in the result element, type 2",
         [](RBClass& c) {
             c.Method_New("LastRowID", 2);
             c.Method_ReturnType("Integer");
             c.Method_SourceLines(QStringList{"return 1"});
         },
         method("LastRowID", "", {"return 1"}, 1, "Integer")},
        {"unknown type code keeps -1, empty body gives one empty line",
         [](RBClass& c) {
             // An empty list still counts as one empty body line. With the empty line that follows
             // each body, two stand before "End Sub".
             c.Method_New("Nothing", 5);
             c.Method_SourceLines(QStringList{});
         },
         method("Nothing", "", {""}, -1)},
        {"ampersand first, then markup; a typed &lt; stays text; trailing end-of-line",
         [](RBClass& c) {
             // The order of the replacements matters: with "<" replaced before "&", the new "&lt;"
             // would itself turn into "&amp;lt;". A "&lt;" typed in the source does become
             // "&amp;lt;", so that it reads back as typed.
             c.Method_New("Load", 0);
             c.Method_SourceLines(QString("if rs <> nil and not rs.eof then\ns = a & \"&lt;\"\n"));
         },
         method("Load", "", {"if rs &lt;&gt; nil and not rs.eof then", "s = a &amp; \"&amp;lt;\"", ""}, 0)},
        {"name, parameters and result escaped",
         [](RBClass& c) {
             c.Method_New("A&B", 0);
             c.Method_Parameters("x As Dictionary<String>");
             c.Method_ReturnType("R&D");
             c.Method_SourceLines(QStringList{"plain"});
         },
         method("A&amp;B", "x As Dictionary&lt;String&gt;", {"plain"}, 0, "R&amp;D")},
    };
    for (const Case& k : cases) {
        // A fresh class for each case keeps the items of one case out of the document of the next.
        RBClass c;
        k.build(c);
        const QString expected = document("", k.expected);
        EXPECT_EQ(c.SourceCode(), expected) << k.what;
        EXPECT_EQ(c.SourceCode(), expected) << k.what << " (second call)";
    }
}

TEST(RBClassDocument, AssignmentsGoToTheNewestItem)
{
    RBClass c;
    c.Method_New("First", 0);
    c.Method_New("Second", 0);
    // With two methods present the type must reach Second and leave the result of First empty.
    // Neither was given source lines, which is written just like an empty body.
    c.Method_ReturnType("String");
    QStringList items;
    items << method("First", "", {""}, 0) << method("Second", "", {""}, 0, "String");
    EXPECT_EQ(c.SourceCode(), document("", items));
}

TEST(RBClassDocument, EventsConstantsAndStructures)
{
    RBClass c;
    c.ClassName = "Things";
    c.Event_New("Changed");
    c.Event_Parameters("x As Integer, y As A<B>");
    c.Event_ReturnType("Boolean");
    // The type code goes into the ItemType line as the plain number, -1 included.
    c.Constant_New("kAmp", -1, "a & b < c");
    c.Constant_New("kPlain", 0, "");
    c.Structure_New("Pair");
    c.Structure_SourceLine("a As Integer");
    // Unlike method text, a structure line is not split: its line feed stays inside a single
    // SourceLine element, which then covers two lines of the document.
    c.Structure_SourceLine("b As String\nwith break");
    c.Structure_SourceLine("c As S&P<1>");
    c.Structure_New("Empty");

    // Event parameters are written without parentheses, while those of a method get them in the
    // ItemParams element.
    const QStringList hook = {"<Hook>",
                              "<ItemName>Changed</ItemName>",
                              "<TextEncoding>134217984</TextEncoding>",
                              "<ItemFlags>33</ItemFlags>",
                              "<SystemFlags>0</SystemFlags>",
                              "<ItemParams>x As Integer, y As A&lt;B&gt;</ItemParams>",
                              "<ItemResult>Boolean</ItemResult>",
                              "</Hook>"};
    // The name is written twice, before and after the group of common lines; a structure repeats
    // its name as well.
    auto constant = [](const QString& name, const QString& type, const QString& value) {
        return QStringList{"<Constant>",
                           "<ItemName>" + name + "</ItemName>",
                           "<Compatibility></Compatibility>",
                           "<Visible>1</Visible>",
                           "<TextEncoding>134217984</TextEncoding>",
                           "<ItemName>" + name + "</ItemName>",
                           "<ItemType>" + type + "</ItemType>",
                           "<ItemDef>" + value + "</ItemDef>",
                           "<ItemFlags>0</ItemFlags>",
                           "</Constant>"};
    };
    // Without source lines the ItemSource element remains and holds just its text encoding line,
    // as the structure called Empty shows.
    auto structure = [](const QString& name, const QStringList& lines) {
        QStringList out = {"<Structure>",
                           "<TextEncoding>134217984</TextEncoding>",
                           "<ItemName>" + name + "</ItemName>",
                           "<ItemFlags>0</ItemFlags>",
                           "<ItemName>" + name + "</ItemName>",
                           "<Compatibility></Compatibility>",
                           "<Visible>1</Visible>",
                           "<ItemSource>",
                           "<TextEncoding>134217984</TextEncoding>"};
        for (const QString& l : lines)
            out << "<SourceLine>" + l + "</SourceLine>";
        out << "</ItemSource>"
            << "</Structure>";
        return out;
    };
    QStringList after;
    after << constant("kAmp", "-1", "a &amp; b &lt; c") << constant("kPlain", "0", "")
          << structure("Pair", {"a As Integer", "b As String\nwith break", "c As S&amp;P&lt;1&gt;"})
          << structure("Empty", {});
    EXPECT_EQ(c.SourceCode(), document("Things", hook, {}, after));
}

// Markup characters in any text of any item: the document parses, and every
// element reads back as the text the item was given.
TEST(RBClassDocument, MarkupInEveryTextStillGivesAWellFormedDocument)
{
    // The three markup characters sit between letters, so a lost or doubly escaped one changes the
    // text that is read back.
    const QString odd = "a&b<c>d";
    RBClass c;
    c.ClassName = "DB" + odd;
    c.SuperClassName = odd;
    c.Method_New("M" + odd, 0);
    c.Method_Parameters("p As " + odd);
    c.Method_ReturnType(odd);
    c.Method_SourceLines(QStringList{"if x <> y and s = \"&\" then", odd});
    c.Event_New("E" + odd);
    c.Event_Parameters(odd);
    c.Event_ReturnType(odd);
    c.Property_New("P" + odd, false, true);
    c.Property_Type(odd);
    c.Property_InitialValue(odd);
    // This property is given no initial value, so its view entry adds no text equal to odd; the
    // count of eight at the end relies on that.
    c.Property_New("K" + odd, true, true);
    c.Property_Type(odd);
    c.Property_SetCode(QStringList{"m = value & \"<\""});
    c.Constant_New("k" + odd, 0, odd);
    c.Structure_New("S" + odd);
    c.Structure_SourceLine(odd);

    const DocumentTexts read = textsOf(c.SourceCode());
    // Stops here on a broken document, since its list of texts would be cut off and each lookup
    // after the break would fail as well.
    ASSERT_TRUE(read.error.empty()) << read.error;
    const QStringList& texts = read.texts;
    for (const QString& expected :
         QStringList{"DB" + odd, odd, "M" + odd, "Sub M" + odd + "(p As " + odd + ")", "if x <> y and s = \"&\" then",
                     "(p As " + odd + ")", "E" + odd, "P" + odd, "P" + odd + " As " + odd,
                     "P" + odd + " As " + odd + " = " + odd, "mK" + odd, "K" + odd, "m = value & \"<\"", "k" + odd,
                     "S" + odd})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The constant's value (its "&" escaped by its setter) reads back as given.
    EXPECT_EQ(texts.count(odd), 8) << "superclass, result, source line, event parameters and result, "
                                      "initial value, constant, structure line";
}

TEST(RBItems, ConstantValueEscapesAmpersandOnEveryAssignment)
{
    RBConstant k;
    k.setConstantValue("a&b&c");
    EXPECT_EQ(k.ConstantValue(), "a&amp;b&amp;c");
    // The getter returns the stored, escaped text and the setter escapes whatever it is given.
    // Passing one to the other turns "&amp;" into "&amp;amp;", so code that copies a value between
    // constants must start from the raw text.
    k.setConstantValue(k.ConstantValue());
    EXPECT_EQ(k.ConstantValue(), "a&amp;amp;b&amp;amp;c") << "grows by four characters per ampersand";
}

TEST(RBItems, StructureResetEmptiesLinesAndName)
{
    RBStructure s;
    s.StructName = "S";
    s.AddSourceLine("x As Integer");
    s.Reset();
    // These are the fixed lines of the element, nine up to the encoding line inside ItemSource and
    // two closing tags; a leftover source line would raise the count.
    EXPECT_EQ(s.SourceCode().count('\n'), 11);
    EXPECT_TRUE(s.SourceCode().contains("<ItemName></ItemName>"));
    EXPECT_FALSE(s.SourceCode().contains("<SourceLine>"));
}

TEST(RBClassModel, AssigningWithoutACurrentItemThrowsAndStoresNothing)
{
    // Each entry makes one assignment that needs an item begun before it by the matching _New
    // call.
    const std::pair<const char*, std::function<void(RBClass&)>> assignments[] = {
        {"Method_Parameters", [](RBClass& c) { c.Method_Parameters("x"); }},
        {"Method_ReturnType", [](RBClass& c) { c.Method_ReturnType("x"); }},
        {"Method_SourceLines text", [](RBClass& c) { c.Method_SourceLines(QString("x")); }},
        {"Method_SourceLines list", [](RBClass& c) { c.Method_SourceLines(QStringList{"x"}); }},
        {"Event_Parameters", [](RBClass& c) { c.Event_Parameters("x"); }},
        {"Event_ReturnType", [](RBClass& c) { c.Event_ReturnType("x"); }},
        {"Property_Type", [](RBClass& c) { c.Property_Type("x"); }},
        {"Property_InitialValue", [](RBClass& c) { c.Property_InitialValue("x"); }},
        {"Property_Style", [](RBClass& c) { c.Property_Style(1); }},
        {"Property_SetCode text", [](RBClass& c) { c.Property_SetCode(QString("x")); }},
        {"Property_SetCode list", [](RBClass& c) { c.Property_SetCode(QStringList{"x"}); }},
        {"Property_GetCode", [](RBClass& c) { c.Property_GetCode("x"); }},
        {"Structure_SourceLine", [](RBClass& c) { c.Structure_SourceLine("x"); }},
    };
    for (const auto& [name, assign] : assignments) {
        // A new class has no current item of any kind, which is the state each assignment has to
        // refuse.
        RBClass c;
        c.ClassName = "Keep";
        const QString before = c.SourceCode();
        EXPECT_THROW(assign(c), std::out_of_range) << name;
        // Comparing the whole document shows that the refused value was not kept anywhere it would
        // be written, and that no item was created to hold it.
        EXPECT_EQ(c.SourceCode(), before) << name;
    }
}

TEST(RBClassModel, ResetReturnsToTheEmptyDocument)
{
    RBClass c;
    c.ClassName = "Full";
    c.SuperClassName = "Base";
    // One item of each kind is added, so a list that Reset forgot would show up in the document.
    c.Method_New("M", 0);
    c.Property_New("P", true, true);
    c.Constant_New("k", 0, "v");
    c.Structure_New("S");
    c.Event_New("E");
    c.Reset();
    EXPECT_EQ(c.SourceCode(), document("", {}));
    // The current method is forgotten along with the list, so a later assignment throws instead of
    // reaching an item from before the reset.
    EXPECT_THROW(c.Method_ReturnType("x"), std::out_of_range);
}

// A carriage return is written as "&#13;" in every text (a parser reads a bare
// one as a line feed); in one-line values tabs and line feeds are written as
// "&#9;" and "&#10;" as well, so the document keeps its lines. Source lines
// keep their tabs, and a method's text is split at its line feeds.
TEST(RBClassDocument, CarriageReturnsTabsAndLineFeedsReadBackWhole)
{
    // The same class is built around any value, so a document with control characters can be set
    // beside one with ordinary characters in their place.
    auto build = [](const QString& v) {
        RBClass c;
        c.ClassName = "DB" + v;
        c.SuperClassName = v;
        c.Method_New("M" + v, 0);
        c.Method_Parameters(v);
        c.Method_ReturnType(v);
        c.Method_SourceLines(QStringList{"x = \"\r\"", "\tindented"});
        c.Event_New("E" + v);
        c.Event_Parameters(v);
        c.Property_New("P" + v, false, true);
        c.Property_Type(v);
        c.Property_InitialValue(v);
        c.Property_New("K" + v, true, true);
        c.Property_Type(v);
        // The added "&" checks that the two kinds of escaping do not mix: it must become "&amp;",
        // while the "&" that begins "&#13;" must not be escaped again.
        c.Constant_New("k" + v, 0, v + "&");
        c.Structure_New("S" + v);
        c.Structure_SourceLine("a As Integer\r");
        return c.SourceCode();
    };
    const QString v = "a\rb\tc\nd";
    // This name hides the helper function document() for the rest of the test.
    const QString document = build(v);
    const QString plain = build("a_b_c_d");
    // The two documents differ only in the value, so a line feed written as it is would give the
    // first one more lines.
    EXPECT_EQ(document.count('\n'), plain.count('\n')) << "a value took more than its line";
    EXPECT_FALSE(document.contains('\r'));

    const QString written = "a&#13;b&#9;c&#10;d";
    // Bare literals are wrapped in QString because the braced list of a range-based for needs a
    // single element type.
    for (const QString& line :
         {"<ObjName>DB" + written + "</ObjName>", "<Superclass>" + written + "</Superclass>",
          "<ItemParams>(" + written + ")</ItemParams>", "<ItemDef>" + written + "&amp;</ItemDef>",
          "<SourceLine>Sub M" + written + "(" + written + ")</SourceLine>",
          QString("<SourceLine>x = \"&#13;\"</SourceLine>"), QString("<SourceLine>\tindented</SourceLine>"),
          QString("<SourceLine>a As Integer&#13;</SourceLine>")})
        EXPECT_TRUE(document.contains(line + "\n")) << line.toStdString();

    // The parser turns the references back into the characters they stand for, so the texts must
    // equal the values the model was given, carriage returns included.
    const DocumentTexts read = textsOf(document);
    ASSERT_TRUE(read.error.empty()) << read.error;
    const QStringList& texts = read.texts;
    for (const QString& expected :
         {"DB" + v, "M" + v, "(" + v + ")", "E" + v, "P" + v, "P" + v + " As " + v + " = " + v, "mK" + v, "K" + v,
          "k" + v, v + "&", "S" + v, QString("x = \"\r\""), QString("\tindented"), QString("a As Integer\r")})
        EXPECT_TRUE(texts.contains(expected)) << QString(expected).replace('\r', "\\r").toStdString();
}
