#pragma once
// One class of a Xojo project held in memory, written as one XML project item
// (an RBProject document with a single class block). The RecordSet and MBS
// generators build one per run, fill it by appending items and write the text
// that SourceCode returns.
//
// Every adding operation (Method_New, Property_New, ...) appends an item and
// makes it the current item of its kind; the assigning operations that follow
// store into that item. Assigning while a list is empty throws
// std::out_of_range and stores nothing.

#include "RBItems.h"

#include <QString>
#include <QStringList>
#include <vector>

class RBClass {
public:
    QString ClassName;
    QString SuperClassName;

    RBClass();
    virtual ~RBClass() = default;

    virtual QString SourceCode();
    virtual void Constructor();
    virtual void Reset();

    virtual void Method_New(const QString& name, int typeCode);
    virtual void Method_Parameters(const QString& value);
    virtual void Method_ReturnType(const QString& value);
    virtual void Method_SourceLines(const QString& value);
    virtual void Method_SourceLines(const QStringList& lines);

    virtual void Event_New(const QString& name);
    virtual void Event_Parameters(const QString& value);
    virtual void Event_ReturnType(const QString& value);

    virtual void Property_New(const QString& name, bool computed, bool visible);
    virtual void Property_Type(const QString& value);
    virtual void Property_InitialValue(const QString& value);
    virtual void Property_Style(int value);
    virtual void Property_SetCode(const QString& value);
    virtual void Property_SetCode(const QStringList& lines);
    virtual void Property_GetCode(const QString& value);
    virtual void Property_BackingName(const QString& value);  // empty: "m" and the property's name

    virtual void Constant_New(const QString& name, int type, const QString& value);

    virtual void Structure_New(const QString& name);
    virtual void Structure_SourceLine(const QString& value);

private:
    RBMethod& currentMethod();
    RBEventDef& currentEvent();
    RBProperty& currentProperty();
    RBStructure& currentStructure();

    std::vector<RBMethod> Methods;
    int LastMethodIndex = -1;
    std::vector<RBEventDef> Events;
    int LastEventIndex = -1;
    std::vector<RBProperty> Properties;
    int LastPropertyIndex = -1;
    std::vector<RBConstant> Constants;
    int LastConstantIndex = -1;
    std::vector<RBStructure> Structs;
    int LastStructIndex = -1;
};
