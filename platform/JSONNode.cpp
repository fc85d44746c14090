/*
 * Builds a tree of JSON values and turns it into text. A node carries a type tag beside one field
 * for each kind of value, and the tag decides which field counts. Writing walks the tree depth
 * first and passes each node to one shared FormattedWriter, which takes care of commas, escaping
 * and indentation.
 */
#include "JSONNode.h"

#include "JSONFormat.h"

#include <stdexcept>

// Gives the tree walk access to the shared writer without exposing it in the header.
class JSONFormattedWriterAccess {
public:
    explicit JSONFormattedWriterAccess(platform::json::FormattedWriter& writer) : writer(writer) {}
    platform::json::FormattedWriter& writer;
};

JSONNode::JSONNode() = default;

JSONNode::JSONNode(const QString& name, const QString& value) : mName(name)
{
    SetString(value);
}
// Without this overload a string literal would pick the bool constructor, because a pointer
// converts to bool before it converts to QString.
JSONNode::JSONNode(const QString& name, const char* value) : mName(name)
{
    SetString(QString::fromUtf8(value));
}
JSONNode::JSONNode(const QString& name, int value) : mName(name)
{
    SetInteger(value);
}
JSONNode::JSONNode(const QString& name, qint64 value) : mName(name)
{
    SetInteger(value);
}
JSONNode::JSONNode(const QString& name, double value) : mName(name)
{
    SetDouble(value);
}
JSONNode::JSONNode(const QString& name, bool value) : mName(name)
{
    SetBoolean(value);
}

JSONNode JSONNode::NewArrayNode(const QString& name)
{
    JSONNode node;
    node.mType = Type::Array;
    node.mName = name;
    return node;
}

JSONNode JSONNode::NewObjectNode(const QString& name)
{
    // A new node is already an object, so only the name needs setting.
    JSONNode node;
    node.mName = name;
    return node;
}

JSONNode JSONNode::NewNullNode(const QString& name)
{
    JSONNode node;
    node.mName = name;
    node.SetNull();
    return node;
}

void JSONNode::AppendNode(const JSONNode& child)
{
    if (mType != Type::Object && mType != Type::Array)
        throw std::invalid_argument("JSONNode: only an object or an array can hold other nodes");
    // The copy takes the whole subtree, so child should be complete by now: nodes added to it
    // later do not show up here.
    mChildren.push_back(child);
}

void JSONNode::SetString(const QString& value)
{
    // Fields of an earlier kind keep their old values, but write looks only at the one mType
    // names. AppendNode throws from here on.
    mType = Type::String;
    mString = value;
    mChildren.clear();
}

void JSONNode::SetInteger(qint64 value)
{
    mType = Type::Integer;
    mInteger = value;
    mChildren.clear();
}

void JSONNode::SetDouble(double value)
{
    mType = Type::Double;
    mDouble = value;
    mChildren.clear();
}

void JSONNode::SetBoolean(bool value)
{
    mType = Type::Boolean;
    mBoolean = value;
    mChildren.clear();
}

void JSONNode::SetNull()
{
    mType = Type::Null;
    mChildren.clear();
}

const JSONNode& JSONNode::Child(int index) const
{
    // Checked while still signed, before the cast could turn a negative index into a huge one.
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("JSONNode: child index out of range");
    return mChildren[static_cast<size_t>(index)];
}

void JSONNode::write(JSONFormattedWriterAccess& access) const
{
    auto& w = access.writer;
    switch (mType) {
    case Type::Object:
        w.beginObject();
        for (const JSONNode& child : mChildren) {
            // The parent writes the name, so names of array elements and of the top node never
            // reach the text. Equal names are all written, in the order they were added.
            w.key(child.mName);
            child.write(access);
        }
        w.endObject();
        break;
    case Type::Array:
        w.beginArray();
        for (const JSONNode& child : mChildren)
            child.write(access);
        w.endArray();
        break;
    case Type::String: w.stringValue(mString); break;
    case Type::Integer: w.integerValue(mInteger); break;
    case Type::Double: w.doubleValue(mDouble); break;
    case Type::Boolean: w.boolValue(mBoolean); break;
    case Type::Null: w.nullValue(); break;
    }
}

QString JSONNode::GetSourceFormatted() const
{
    std::string out;
    platform::json::FormattedWriter writer(out);
    JSONFormattedWriterAccess access(writer);
    write(access);
    // write closes each container it opens, so finish finds none open and just adds the line end.
    // A lone integer 5 gives "5" and a newline.
    writer.finish();
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}
