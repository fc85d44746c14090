#pragma once
// The items of a project-item class: methods, event definitions, properties,
// constants and structures. Each writes its own XML element; every line it
// writes, the last one included, ends with the end-of-line sequence.
//
// Every text that goes into an element (names, parameters, types, values,
// source lines) is written escaped: "&" becomes "&amp;" first, then "<"
// "&lt;" and ">" "&gt;", so that any name or code gives a well-formed item,
// and a carriage return "&#13;", which an XML parser would read as a line
// feed. A one-line value (a name, parameters, a type, an initial or constant
// value) also has its tabs and line feeds written as "&#9;" and "&#10;": it
// keeps its element on one line of the document and is read back whole,
// where a reader that takes such values as attributes would have made them
// blanks. Source lines keep their tabs; a method's or an accessor's text is
// split into source lines at its line feeds.
// The items keep their texts as given; only the written document is escaped,
// so writing again gives the same document.

#include <QString>
#include <QStringList>

namespace projectitems {
// The end-of-line sequence of the platform: ends every document line and
// joins source lines.
inline const QString kEndOfLine = QStringLiteral("\n");
// The text-encoding element (134217984 is UTF-8's Core Foundation code).
inline const QString kTextEncodingLine = QStringLiteral("<TextEncoding>134217984</TextEncoding>");

// text as element content: "&" first, then "<" and ">"; a carriage return
// as "&#13;".
QString EscapeText(const QString& text);
// A one-line value: as EscapeText, and a tab as "&#9;", a line feed as "&#10;".
QString EscapeValue(const QString& text);
}  // namespace projectitems

class RBMethod {
public:
    QString MethodName;
    qint32 MethodType = -1;
    QString Parameters;
    QString ReturnType;
    QString SourceLines;

    RBMethod() { Constructor(); }
    virtual ~RBMethod() = default;
    virtual void Constructor() { Reset(); }
    virtual void Reset();
    virtual QString SourceCode();
};

class RBEventDef {
public:
    QString EventName;
    QString Parameters;
    QString ReturnType;

    RBEventDef() { Constructor(); }
    virtual ~RBEventDef() = default;
    virtual void Constructor() { Reset(); }
    virtual void Reset();
    virtual QString SourceCode();
};

class RBProperty {
public:
    QString PropertyName;
    bool Computed = false;
    QString PropertyType;
    QString InitialValue;
    qint32 PropertyStyle = -1;
    bool Visible = false;
    QString SetAccessor;
    QString GetAccessor;
    // The name of a computed property's backing property; empty: "m" and
    // the property's name.
    QString BackingName;

    RBProperty() { Constructor(); }
    virtual ~RBProperty() = default;
    virtual void Constructor() { Reset(); }
    virtual void Reset();
    virtual QString SourceCode();
    virtual QString ViewCode() const;

private:
    QString StandardCode() const;
    QString ComputedCode();
};

class RBConstant {
public:
    QString ConstantName;
    bool Visible = false;
    qint32 ConstantType = 0;

    RBConstant() { Constructor(); }
    virtual ~RBConstant() = default;
    virtual void Constructor() { Reset(); }
    virtual void Reset();
    virtual QString SourceCode() const;

    // The value is stored with every "&" replaced by "&amp;" (and written
    // with "<" and ">" escaped as well).
    QString ConstantValue() const { return mConstantValue; }
    void setConstantValue(const QString& value);

private:
    QString mConstantValue;
};

class RBStructure {
public:
    QString StructName;

    RBStructure() { Constructor(); }
    virtual ~RBStructure() = default;
    virtual void Constructor() { Reset(); }
    virtual void Reset();
    virtual QString SourceCode() const;
    virtual void AddSourceLine(const QString& line);

private:
    QStringList SourceLines;
};
