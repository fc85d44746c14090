/*
 * Converts property values to and from JSON under strict type rules. ValueFromJSON picks the
 * accepted JSON type from the property's declared type, while ValueToJSON goes by the type the
 * variant holds at the moment. The two are not full mirrors: an Information can be written but not
 * read back here, and a picture becomes null.
 */
#include "PropertyTable.h"

#include "Information.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vezi {

namespace detail {

void ThrowWrongType(const QString& name)
{
    throw std::runtime_error(("\"" + name + "\" holds a value of the wrong type.").toStdString());
}

}  // namespace detail

namespace {

QString numberText(double value)
{
    // The number as JSON writes it: "2", not "2.0"; shortest exact form otherwise.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QStringList JSONToStringArray(const QJsonArray& array)
{
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (element.isString())
            list << element.toString();
        else if (element.isDouble())
            list << numberText(element.toDouble());
        else if (element.isBool())
            list << (element.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        else
            throw std::runtime_error("A list of strings holds an element that is not a string.");
    }
    return list;
}

QJsonArray StringArrayToJSON(const QStringList& list)
{
    QJsonArray array;
    for (const QString& text : list)
        array.append(text);
    return array;
}

PropertyValue ValueFromJSON(const QJsonValue& json, PropertyType type, const QString& name)
{
    switch (type) {
    case PropertyType::String:
        if (json.isString())
            return json.toString();
        break;
    case PropertyType::Boolean:
        if (json.isBool())
            return json.toBool();
        break;
    case PropertyType::Integer:
        if (json.isDouble()) {
            const double d = json.toDouble();
            // The range is tested before the cast, because converting a double that does not fit
            // an int is undefined. So 2.0 gives 2, while 2.5 fails the trunc test and 3000000000
            // exceeds the largest 32-bit int.
            if (std::trunc(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())
                return static_cast<int>(d);
        }
        break;
    case PropertyType::Double:
        if (json.isDouble())
            return json.toDouble();
        break;
    case PropertyType::StringArray:
        if (json.isArray()) {
            try {
                return JSONToStringArray(json.toArray());
            } catch (const std::runtime_error&) {
                // The list error does not say which property it belongs to. Leaving the switch
                // replaces it with the error below, which does.
                break;
            }
        }
        break;
    case PropertyType::Information:
        // Objects are built by their owners' constructors, never converted.
    case PropertyType::Picture:
        // No JSON value carries a picture.
        break;
    }
    // Each mismatch breaks out of the switch to this one throw. It never returns, which is why no
    // return follows.
    detail::ThrowWrongType(name);
}

QJsonValue ValueToJSON(const PropertyValue& value)
{
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            // The special cases must come before the last branch, which hands strings, booleans
            // and numbers straight to a QJsonValue constructor.
            if constexpr (std::is_same_v<T, std::monostate>)
                return QJsonValue::Null;
            else if constexpr (std::is_same_v<T, QStringList>)
                return StringArrayToJSON(v);
            else if constexpr (std::is_same_v<T, std::shared_ptr<Information>>)
                return v ? QJsonValue(v->ToJSON()) : QJsonValue(QJsonValue::Null);
            else if constexpr (std::is_same_v<T, QImage>)
                return QJsonValue::Null;  // a picture has no JSON form
            else
                return QJsonValue(v);
        },
        value);
}

}  // namespace Vezi
