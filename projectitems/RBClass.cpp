#include "RBClass.h"

#include <stdexcept>

using projectitems::kEndOfLine;

namespace {

// The fixed head of the class block: document rows up to the compatibility line.
void appendHead(QString& out, const QString& className, const QString& superClassName)
{
    auto line = [&out](const QString& text) {
        out += text;
        out += kEndOfLine;
    };
    line(QStringLiteral("<?xml version=\"1.0\"?>"));
    line(QStringLiteral("<RBProject version=\"2011r4.3\" FormatVersion=\"2\" MinIDEVersion=\"20070100\">"));
    line(QStringLiteral("<block type=\"Module\" ID=\"606178142\">"));
    line(QLatin1StringView("<ObjName>") + projectitems::EscapeValue(className) + QLatin1StringView("</ObjName>"));
    line(QStringLiteral("<ObjContainerID>0</ObjContainerID>"));
    line(QStringLiteral("<IsClass>1</IsClass>"));
    if (!superClassName.isEmpty())
        line(QLatin1StringView("<Superclass>") + projectitems::EscapeValue(superClassName)
             + QLatin1StringView("</Superclass>"));
    line(QStringLiteral("<ItemFlags>1</ItemFlags>"));
    line(QStringLiteral("<IsInterface>0</IsInterface>"));
    line(QStringLiteral("<Compatibility></Compatibility>"));
}

// The view block's opening line and its three fixed entries (Name, Index, Super).
const QString& viewBlockHead()
{
    static const QString head =
        QStringList{
            QStringLiteral("<ViewBehavior>"),
            QStringLiteral("  <ViewProperty>"),
            QStringLiteral("   <ObjName>Name</ObjName>"),
            QStringLiteral("   <Visible>1</Visible>"),
            QStringLiteral("   <PropertyGroup>ID</PropertyGroup>"),
            QStringLiteral("   <InheritsFrom>Object</InheritsFrom>"),
            QStringLiteral("  </ViewProperty>"),
            QStringLiteral("  <ViewProperty>"),
            QStringLiteral("   <ObjName>Index</ObjName>"),
            QStringLiteral("   <Visible>1</Visible>"),
            QStringLiteral("   <PropertyGroup>ID</PropertyGroup>"),
            QStringLiteral("   <PropertyValue>-2147483648</PropertyValue>"),
            QStringLiteral("   <InheritsFrom>Object</InheritsFrom>"),
            QStringLiteral("  </ViewProperty>"),
            QStringLiteral("  <ViewProperty>"),
            QStringLiteral("   <ObjName>Super</ObjName>"),
            QStringLiteral("   <Visible>1</Visible>"),
            QStringLiteral("   <PropertyGroup>ID</PropertyGroup>"),
            QStringLiteral("   <InheritsFrom>Object</InheritsFrom>"),
            QStringLiteral("  </ViewProperty>"),
            QString(),  // the join below ends the last line too
        }
            .join(kEndOfLine);
    return head;
}

// Gives the item that the assigning calls work on. The index is -1 while a list is empty, so
// assigning too early throws here before anything is stored. The reference points into the vector
// and must not be kept across a later push_back, which may move the items.
template <typename Item>
Item& current(std::vector<Item>& items, int lastIndex, const char* kind)
{
    if (lastIndex < 0 || lastIndex >= static_cast<int>(items.size()))
        throw std::out_of_range(std::string("no current ") + kind + ": add one first");
    return items[static_cast<size_t>(lastIndex)];
}

}  // namespace

RBClass::RBClass()
{
    // Virtual dispatch does not reach a subclass during base construction, so this runs RBClass's
    // own Constructor and Reset even when a subclass overrides them.
    Constructor();
}

void RBClass::Constructor()
{
    Reset();
}

// Lists and indexes must be cleared together: an index left at 2 would point past the end of an
// emptied list. The class names go too, so they have to be set again after a Reset.
void RBClass::Reset()
{
    Methods.clear();
    Events.clear();
    Properties.clear();
    Constants.clear();
    Structs.clear();
    ClassName.clear();
    SuperClassName.clear();
    LastMethodIndex = LastEventIndex = LastPropertyIndex = LastConstantIndex = LastStructIndex = -1;
}

RBMethod& RBClass::currentMethod()
{
    return current(Methods, LastMethodIndex, "method");
}
RBEventDef& RBClass::currentEvent()
{
    return current(Events, LastEventIndex, "event definition");
}
RBProperty& RBClass::currentProperty()
{
    return current(Properties, LastPropertyIndex, "property");
}
RBStructure& RBClass::currentStructure()
{
    return current(Structs, LastStructIndex, "structure");
}

void RBClass::Method_New(const QString& name, int typeCode)
{
    RBMethod method;
    method.MethodName = name;
    // Maps the caller's code to the number written in the method's ItemFlags: 0 gives 0, 1 gives
    // 33 and 2 gives 1.
    switch (typeCode) {
    case 0: method.MethodType = 0; break;
    case 1: method.MethodType = 33; break;
    case 2: method.MethodType = 1; break;
    default: break;  // stays -1
    }
    Methods.push_back(std::move(method));
    LastMethodIndex = static_cast<int>(Methods.size()) - 1;
}

void RBClass::Method_Parameters(const QString& value)
{
    currentMethod().Parameters = value;
}
void RBClass::Method_ReturnType(const QString& value)
{
    currentMethod().ReturnType = value;
}
void RBClass::Method_SourceLines(const QString& value)
{
    currentMethod().SourceLines = value;
}
void RBClass::Method_SourceLines(const QStringList& lines)
{
    currentMethod().SourceLines = lines.join(kEndOfLine);
}

void RBClass::Event_New(const QString& name)
{
    RBEventDef event;
    event.EventName = name;
    Events.push_back(std::move(event));
    LastEventIndex = static_cast<int>(Events.size()) - 1;
}

void RBClass::Event_Parameters(const QString& value)
{
    currentEvent().Parameters = value;
}
void RBClass::Event_ReturnType(const QString& value)
{
    currentEvent().ReturnType = value;
}

// computed decides which of the two property passes in SourceCode writes the item; visible affects
// only its entry in the view block.
void RBClass::Property_New(const QString& name, bool computed, bool visible)
{
    RBProperty property;
    property.PropertyName = name;
    property.Computed = computed;
    property.Visible = visible;
    Properties.push_back(std::move(property));
    LastPropertyIndex = static_cast<int>(Properties.size()) - 1;
}

void RBClass::Property_Type(const QString& value)
{
    currentProperty().PropertyType = value;
}
void RBClass::Property_InitialValue(const QString& value)
{
    currentProperty().InitialValue = value;
}
void RBClass::Property_Style(int value)
{
    currentProperty().PropertyStyle = value;
}
void RBClass::Property_SetCode(const QString& value)
{
    currentProperty().SetAccessor = value;
}
void RBClass::Property_SetCode(const QStringList& lines)
{
    currentProperty().SetAccessor = lines.join(kEndOfLine);
}
void RBClass::Property_GetCode(const QString& value)
{
    currentProperty().GetAccessor = value;
}
void RBClass::Property_BackingName(const QString& value)
{
    currentProperty().BackingName = value;
}

void RBClass::Constant_New(const QString& name, int type, const QString& value)
{
    RBConstant constant;
    constant.ConstantName = name;
    constant.ConstantType = type;
    // Goes through the setter because that is where "&" is escaped; the constant's SourceCode
    // escapes only the angle brackets.
    constant.setConstantValue(value);
    Constants.push_back(std::move(constant));
    LastConstantIndex = static_cast<int>(Constants.size()) - 1;
}

void RBClass::Structure_New(const QString& name)
{
    RBStructure structure;
    structure.StructName = name;
    Structs.push_back(std::move(structure));
    LastStructIndex = static_cast<int>(Structs.size()) - 1;
}

void RBClass::Structure_SourceLine(const QString& value)
{
    currentStructure().AddSourceLine(value);
}

QString RBClass::SourceCode()
{
    // Every item text is appended to one growing string, so the document is
    // built in time linear in its size.
    QString out;
    appendHead(out, ClassName, SuperClassName);
    for (RBMethod& method : Methods)
        out += method.SourceCode();
    for (RBEventDef& event : Events)
        out += event.SourceCode();
    // Plain properties are written before computed ones, each group in the order of adding. The
    // view entries further down are not grouped: with computed A added before plain B, the
    // declarations come as B, A and the view entries as A, B.
    for (RBProperty& property : Properties)
        if (!property.Computed)
            out += property.SourceCode();
    for (RBProperty& property : Properties)
        if (property.Computed)
            out += property.SourceCode();
    out += viewBlockHead();
    // Follows the fixed entries inside the block that viewBlockHead opened, so it must stay
    // between that head and the closing tag.
    for (const RBProperty& property : Properties)
        out += property.ViewCode();
    out += QLatin1StringView("</ViewBehavior>");
    out += kEndOfLine;
    for (const RBConstant& constant : Constants)
        out += constant.SourceCode();
    for (const RBStructure& structure : Structs)
        out += structure.SourceCode();
    out += QLatin1StringView("</block>");
    out += kEndOfLine;
    out += QLatin1StringView("</RBProject>");
    out += kEndOfLine;
    return out;
}
