#pragma once
// The items of a project-item class: methods, event definitions, properties,
// constants and structures. Each writes its own XML element; every line it
// writes, the last one included, ends with the end-of-line sequence.
//
// Every text that goes into an element (names, parameters, types, values,
// source lines) is written escaped: "&" becomes "&amp;" first, then "<"
// "&lt;" and ">" "&gt;", so that any name or code gives a well-formed item.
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

// text as element content: "&" first, then "<" and ">".
QString EscapeText(const QString& text);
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
