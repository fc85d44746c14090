/*
 * Turns the in-memory parts of a class into XML text, each item building one string line by line
 * and returning it. Stored text is turned into its escaped form on the way into an element, and
 * code bodies are escaped as a whole before being cut into source lines. A constant's value takes
 * a split route: its ampersands are escaped when it is stored and the other characters when it is
 * written. A computed property is the one item that yields two elements, a backing property
 * followed by the property whose accessors use it.
 */
#include "RBItems.h"

using projectitems::kEndOfLine;
using projectitems::kTextEncodingLine;

namespace {

// How a text is written: as element content, or as a one-line value; and
// whether its "&" still needs escaping.
struct Escaping {
    // True for a one-line value, where tabs and line feeds are escaped too; false for element
    // content, which keeps them so that the text can still be split into source lines.
    bool value;
    // Set to false just for text whose ampersands were escaped earlier. Escaping them a second
    // time would turn "&amp;" into "&amp;amp;".
    bool ampersand = true;
};

// The escaped form of one character, or nullptr when it is written as it is.
inline const char* escapeOf(QChar ch, Escaping how)
{
    switch (ch.unicode()) {
    case '&': return how.ampersand ? "&amp;" : nullptr;
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    case '\t': return how.value ? "&#9;" : nullptr;
    case '\n': return how.value ? "&#10;" : nullptr;
    default: return nullptr;
    }
}

// One pass over the text, so that no escape is ever escaped again.
QString escaped(const QString& text, Escaping how)
{
    // Looks for the first character that needs an escape. Text without one, the empty text
    // included, is returned as it is and no new string is built.
    qsizetype first = 0;
    while (first < text.size() && !escapeOf(text[first], how))
        ++first;
    if (first == text.size())
        return text;
    QString out;
    // The 16 extra characters leave room for a few escapes; with more of them the string simply
    // grows.
    out.reserve(text.size() + 16);
    // The part before the first escape is copied in one piece. For "a<b" first is 1: "a" is copied
    // here, then the loop adds "&lt;" and "b".
    out += QStringView(text).left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (const char* escape = escapeOf(text[i], how))
            out += QLatin1StringView(escape);
        else
            out += text[i];
    }
    return out;
}

}  // namespace

QString projectitems::EscapeText(const QString& text)
{
    return escaped(text, {false});
}

QString projectitems::EscapeValue(const QString& text)
{
    return escaped(text, {true});
}

namespace {

// Appends one document line and its end-of-line sequence.
inline void line(QString& out, const QString& text)
{
    out += text;
    out += kEndOfLine;
}

// Takes fixed tags as views, so that no temporary QString is built for each of them.
inline void line(QString& out, QLatin1StringView text)
{
    out += text;
    out += kEndOfLine;
}

using projectitems::EscapeText;
using projectitems::EscapeValue;

// A constant's value already holds its "&" escaped (by its setter): the rest
// as for any one-line value.
QString escapeMarkup(const QString& text)
{
    // The stored "a&amp;b<c" comes out as "a&amp;b&lt;c": the ampersands stay untouched and the
    // "<" is escaped here.
    return escaped(text, {true, false});
}

// One <SourceLine> per piece of the text split at the end-of-line sequence.
// An empty text gives one empty source line.
void sourceLines(QString& out, const QString& text)
{
    // Expects text already escaped by EscapeText, which leaves line feeds alone; after EscapeValue
    // there would be none left to split at. The end-of-line sequence must therefore hold no
    // character that EscapeText replaces, or it would no longer be found here. For "a\nb" the
    // first pass finds end 1 and writes "a", the second starts at 2, finds nothing and writes "b".
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(kEndOfLine, start);
        out += QLatin1StringView("<SourceLine>");
        out += QStringView(text).mid(start, end < 0 ? text.size() - start : end - start);
        out += QLatin1StringView("</SourceLine>");
        out += kEndOfLine;
        if (end < 0)
            break;
        // After a closing end-of-line sequence start equals the text's size, so one more pass
        // writes an empty source line: "a\n" gives "a" and an empty one.
        start = end + kEndOfLine.size();
    }
}

}  // namespace

// ---------------------------------------------------------------- RBMethod

void RBMethod::Reset()
{
    MethodName.clear();
    MethodType = -1;
    Parameters.clear();
    ReturnType.clear();
    SourceLines.clear();
}

// The name and parameters are escaped once up front because each is written in two places, the Sub
// line and its own element.
QString RBMethod::SourceCode()
{
    const QString name = EscapeValue(MethodName), parameters = EscapeValue(Parameters);

    QString out;
    out.reserve(SourceLines.size() * 2 + 512);
    line(out, QLatin1StringView("<Method>"));
    line(out, QLatin1StringView("<ItemName>") + name + QLatin1StringView("</ItemName>"));
    line(out, QLatin1StringView("<Compatibility></Compatibility>"));
    line(out, QLatin1StringView("<Visible>1</Visible>"));
    line(out, QLatin1StringView("<ItemSource>"));
    line(out, kTextEncodingLine);
    // The parentheses are added here and again for the item parameters, so Parameters must be held
    // without them. Name "Load" with "id As Integer" gives "Sub Load(id As Integer)"; without
    // parameters the line is just "Sub Load".
    if (!Parameters.isEmpty())
        line(out, QLatin1StringView("<SourceLine>Sub ") + name + QLatin1Char('(') + parameters
                      + QLatin1StringView(")</SourceLine>"));
    else
        line(out, QLatin1StringView("<SourceLine>Sub ") + name + QLatin1StringView("</SourceLine>"));
    sourceLines(out, EscapeText(SourceLines));
    // This blank line comes on top of the body, so an empty body leaves two empty source lines
    // before "End Sub".
    line(out, QLatin1StringView("<SourceLine></SourceLine>"));
    line(out, QLatin1StringView("<SourceLine>End Sub</SourceLine>"));
    line(out, QLatin1StringView("</ItemSource>"));
    line(out, kTextEncodingLine);
    line(out, QLatin1StringView("<AliasName></AliasName>"));
    line(out, QLatin1StringView("<ItemFlags>") + QString::number(MethodType) + QLatin1StringView("</ItemFlags> "));
    line(out, QLatin1StringView("<Shared>0</Shared>"));
    if (!Parameters.isEmpty())
        line(out, QLatin1StringView("<ItemParams>(") + parameters + QLatin1StringView(")</ItemParams>"));
    else
        line(out, QLatin1StringView("<ItemParams></ItemParams>"));
    line(out, QLatin1StringView("<ItemResult>") + EscapeValue(ReturnType) + QLatin1StringView("</ItemResult>"));
    line(out, QLatin1StringView("</Method>"));
    return out;
}

// -------------------------------------------------------------- RBEventDef

void RBEventDef::Reset()
{
    EventName.clear();
    Parameters.clear();
    ReturnType.clear();
}

QString RBEventDef::SourceCode()
{
    QString out;
    line(out, QLatin1StringView("<Hook>"));
    line(out, QLatin1StringView("<ItemName>") + EscapeValue(EventName) + QLatin1StringView("</ItemName>"));
    line(out, kTextEncodingLine);
    line(out, QLatin1StringView("<ItemFlags>33</ItemFlags>"));
    line(out, QLatin1StringView("<SystemFlags>0</SystemFlags>"));
    // Unlike a method's, an event's parameters get no parentheses here; the element holds just the
    // stored text.
    line(out, QLatin1StringView("<ItemParams>") + EscapeValue(Parameters) + QLatin1StringView("</ItemParams>"));
    line(out, QLatin1StringView("<ItemResult>") + EscapeValue(ReturnType) + QLatin1StringView("</ItemResult>"));
    line(out, QLatin1StringView("</Hook>"));
    return out;
}

// -------------------------------------------------------------- RBProperty

void RBProperty::Reset()
{
    PropertyName.clear();
    Computed = false;
    PropertyType.clear();
    InitialValue.clear();
    // Matches no case in StandardCode, so a plain property whose style was never set is written
    // without an item-flags line.
    PropertyStyle = -1;
    Visible = false;
    SetAccessor.clear();
    GetAccessor.clear();
    BackingName.clear();
}

QString RBProperty::SourceCode()
{
    // Callers get one property element for a plain property and two for a computed one.
    return Computed ? ComputedCode() : StandardCode();
}

namespace {

// The first rows of a property element, shared by the plain, backing and
// computed forms: name, source declaration and item declaration.
void propertyHead(QString& out, const QString& rawName, const QString& rawType, const QString& rawInitialValue)
{
    // Takes raw texts and does the escaping itself. Passing an escaped name would escape it twice.
    // The element is left open, so that each caller can add its own flags, shared line and
    // accessors before closing it.
    const QString name = EscapeValue(rawName), type = EscapeValue(rawType), initialValue = EscapeValue(rawInitialValue);
    const QString declaration = name + QLatin1StringView(" As ") + type;
    line(out, QLatin1StringView("<Property>"));
    line(out, QLatin1StringView("<ItemName>") + name + QLatin1StringView("</ItemName>"));
    line(out, QLatin1StringView("<Compatibility></Compatibility>"));
    line(out, QLatin1StringView("<Visible>1</Visible>"));
    line(out, QLatin1StringView("<ItemSource>"));
    line(out, kTextEncodingLine);
    line(out, QLatin1StringView("<SourceLine>") + declaration + QLatin1StringView("</SourceLine>"));
    line(out, QLatin1StringView("<SourceLine></SourceLine>"));
    line(out, QLatin1StringView("</ItemSource>"));
    line(out, kTextEncodingLine);
    if (!initialValue.isEmpty())
        line(out, QLatin1StringView("<ItemDeclaration>") + declaration + QLatin1StringView(" = ") + initialValue
                      + QLatin1StringView("</ItemDeclaration>"));
    else
        line(out, QLatin1StringView("<ItemDeclaration>") + declaration + QLatin1StringView("</ItemDeclaration>"));
}

// One accessor block (Set or Get): the stored body, or the default line when
// the body is empty.
void accessor(QString& out, QLatin1StringView tag, QLatin1StringView keyword, const QString& body,
              const QString& defaultLine)
{
    line(out, QLatin1StringView("<") + tag + QLatin1StringView(">"));
    line(out, kTextEncodingLine);
    line(out, QLatin1StringView("<SourceLine>") + keyword + QLatin1StringView("</SourceLine>"));
    // A stored body replaces the default line completely. Any text counts as a body, even a lone
    // line feed, which gives two empty source lines.
    if (!body.isEmpty())
        sourceLines(out, EscapeText(body));
    else
        line(out, QLatin1StringView("<SourceLine>") + EscapeValue(defaultLine) + QLatin1StringView("</SourceLine>"));
    line(out, QLatin1StringView("<SourceLine>End ") + keyword + QLatin1StringView("</SourceLine>"));
    line(out, QLatin1StringView("</") + tag + QLatin1StringView(">"));
}

}  // namespace

QString RBProperty::StandardCode() const
{
    QString out;
    propertyHead(out, PropertyName, PropertyType, InitialValue);
    // The style is mapped, not written as it is: 0 gives flags 0, 1 gives 33 and 2 gives 1.
    switch (PropertyStyle) {
    case 0: line(out, QLatin1StringView("<ItemFlags>0</ItemFlags>")); break;
    case 1: line(out, QLatin1StringView("<ItemFlags>33</ItemFlags>")); break;
    case 2: line(out, QLatin1StringView("<ItemFlags>1</ItemFlags>")); break;
    default: break;  // no item-flags line
    }
    line(out, QLatin1StringView("<Shared>0</Shared>"));
    line(out, QLatin1StringView("</Property>"));
    return out;
}

// With the name "Age" and no backing name, this writes a property "mAge" and then "Age", whose
// default bodies are "mAge = value" and "return mAge". PropertyStyle plays no part: the backing
// property gets the flags of style 1 and the computed one those of style 0.
QString RBProperty::ComputedCode()
{
    // An empty body gets the default line.
    const QString backing = BackingName.isEmpty() ? QLatin1Char('m') + PropertyName : BackingName;

    QString out;
    out.reserve(SetAccessor.size() + GetAccessor.size() + 1536);
    // The backing property carries the initial value; the computed one never does.
    propertyHead(out, backing, PropertyType, InitialValue);
    line(out, QLatin1StringView("<ItemFlags>33</ItemFlags>"));
    line(out, QLatin1StringView("<Shared>0</Shared>"));
    line(out, QLatin1StringView("</Property>"));

    propertyHead(out, PropertyName, PropertyType, QString());
    line(out, QLatin1StringView("<ItemFlags>0</ItemFlags>"));
    line(out, QLatin1StringView("<Shared>0</Shared>"));
    // The default lines are built from the raw backing name because accessor escapes them.
    accessor(out, QLatin1StringView("SetAccessor"), QLatin1StringView("Set"), SetAccessor,
             backing + QLatin1StringView(" = value"));
    accessor(out, QLatin1StringView("GetAccessor"), QLatin1StringView("Get"), GetAccessor,
             QLatin1StringView("return ") + backing);
    line(out, QLatin1StringView("</Property>"));
    return out;
}

// Not part of what SourceCode returns, so the caller has to ask for it separately. The Visible
// field takes effect here alone; the property elements themselves are written with a fixed 1. A
// computed property is listed under its own name, not its backing name.
QString RBProperty::ViewCode() const
{
    QString out;
    line(out, QLatin1StringView("<ViewProperty>"));
    line(out, QLatin1StringView("<ObjName>") + EscapeValue(PropertyName) + QLatin1StringView("</ObjName>"));
    if (Visible)
        line(out, QLatin1StringView("<Visible>1</Visible>"));
    line(out, QLatin1StringView("<PropertyGroup>Behavior</PropertyGroup>"));
    if (!InitialValue.isEmpty())
        line(out,
             QLatin1StringView("<PropertyValue>") + EscapeValue(InitialValue) + QLatin1StringView("</PropertyValue>"));
    line(out, QLatin1StringView("<ItemType>Integer</ItemType>"));
    line(out, QLatin1StringView("</ViewProperty>"));
    return out;
}

// -------------------------------------------------------------- RBConstant

void RBConstant::Reset()
{
    // Type and value keep what they hold; a constant is only reset when new.
    ConstantName.clear();
    Visible = false;
}

// Expects raw text. Handing back what ConstantValue returns would escape its ampersands again, as
// "a&b" is held as "a&amp;b".
void RBConstant::setConstantValue(const QString& value)
{
    mConstantValue = value;
    mConstantValue.replace(QLatin1Char('&'), QLatin1StringView("&amp;"));
}

QString RBConstant::SourceCode() const
{
    // Built once because the element carries the same name line twice, before and after the text
    // encoding.
    const QString nameLine = QLatin1StringView("<ItemName>") + EscapeValue(ConstantName)
                             + QLatin1StringView("</ItemName>");
    QString out;
    line(out, QLatin1StringView("<Constant>"));
    line(out, nameLine);
    line(out, QLatin1StringView("<Compatibility></Compatibility>"));
    line(out, QLatin1StringView("<Visible>1</Visible>"));
    line(out, kTextEncodingLine);
    line(out, nameLine);
    line(out, QLatin1StringView("<ItemType>") + QString::number(ConstantType) + QLatin1StringView("</ItemType>"));
    line(out, QLatin1StringView("<ItemDef>") + escapeMarkup(mConstantValue) + QLatin1StringView("</ItemDef>"));
    line(out, QLatin1StringView("<ItemFlags>0</ItemFlags>"));
    line(out, QLatin1StringView("</Constant>"));
    return out;
}

// ------------------------------------------------------------- RBStructure

void RBStructure::Reset()
{
    SourceLines.clear();
    StructName.clear();
}

// Lines are written in the order they were added, one source line for each call.
void RBStructure::AddSourceLine(const QString& sourceLine)
{
    SourceLines.append(sourceLine);
}

QString RBStructure::SourceCode() const
{
    const QString nameLine = QLatin1StringView("<ItemName>") + EscapeValue(StructName)
                             + QLatin1StringView("</ItemName>");
    QString out;
    line(out, QLatin1StringView("<Structure>"));
    line(out, kTextEncodingLine);
    line(out, nameLine);
    line(out, QLatin1StringView("<ItemFlags>0</ItemFlags>"));
    line(out, nameLine);
    line(out, QLatin1StringView("<Compatibility></Compatibility>"));
    line(out, QLatin1StringView("<Visible>1</Visible>"));
    line(out, QLatin1StringView("<ItemSource>"));
    line(out, kTextEncodingLine);
    // Each entry stays one source line: a line feed inside it is kept, not split as in a method
    // body. With no entries the item source holds just the text encoding.
    for (const QString& s : SourceLines)
        line(out, QLatin1StringView("<SourceLine>") + EscapeText(s) + QLatin1StringView("</SourceLine>"));
    line(out, QLatin1StringView("</ItemSource>"));
    line(out, QLatin1StringView("</Structure>"));
    return out;
}
