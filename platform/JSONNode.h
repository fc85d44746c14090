#pragma once
// A JSON tree: objects, arrays and values, each with an optional name (its
// member name when it sits in an object). GetSourceFormatted gives the text
// of a node and everything below it in the layout of JSONFormat.h.
//
//     JSONNode root;                                   // object without a name
//     JSONNode rows = JSONNode::NewArrayNode("orders");
//     JSONNode row;
//     row.AppendNode(JSONNode("id", qint64(1)));
//     rows.AppendNode(row);
//     root.AppendNode(rows);
//     QString text = root.GetSourceFormatted();

#include <QString>
#include <vector>

class JSONNode {
public:
    enum class Type { Object, Array, String, Integer, Double, Boolean, Null };

    JSONNode();  // an object without a name
    JSONNode(const QString& name, const QString& value);
    JSONNode(const QString& name, const char* value);  // UTF-8 text
    JSONNode(const QString& name, int value);
    JSONNode(const QString& name, qint64 value);
    JSONNode(const QString& name, double value);
    JSONNode(const QString& name, bool value);

    static JSONNode NewArrayNode(const QString& name);
    static JSONNode NewObjectNode(const QString& name);
    static JSONNode NewNullNode(const QString& name);

    // Adds a copy of child at the end (object or array nodes only; throws otherwise).
    void AppendNode(const JSONNode& child);

    // Value setters: the node becomes a value of that kind (children dropped).
    void SetString(const QString& value);
    void SetInteger(qint64 value);
    void SetDouble(double value);
    void SetBoolean(bool value);
    void SetNull();

    Type type() const { return mType; }
    const QString& Name() const { return mName; }
    void SetName(const QString& name) { mName = name; }
    int ChildCount() const { return static_cast<int>(mChildren.size()); }
    const JSONNode& Child(int index) const;

    // The formatted JSON text of this node (its own name is not part of it).
    QString GetSourceFormatted() const;

private:
    void write(class JSONFormattedWriterAccess& access) const;
    friend class JSONFormattedWriterAccess;

    Type mType = Type::Object;
    QString mName;
    QString mString;
    qint64 mInteger = 0;
    double mDouble = 0;
    bool mBoolean = false;
    std::vector<JSONNode> mChildren;
};
