#pragma once
// The list of a class's properties, kept beside the class: name, type, how to
// read and write it, and whether it is public. Code that stores objects as
// JSON walks this list instead of naming properties one by one, so a property
// added to the list is read and written with no further code (the update
// entries' JSON, the update checker's preferences file).
//
// A row without a setter is read-only (a computed property); a row without a
// getter cannot be read. Rows are made with Stored() for a data member and
// Computed() for a read-only value:
//
//     static const PropertyTable<Information> table{
//         Stored<Information>(QStringLiteral("AppName"), &UpdateInformation::AppName, Visibility::Public),
//         Computed<Information, UpdateInformation>(QStringLiteral("StageCode"), PropertyType::Integer,
//             [](const UpdateInformation& e) -> PropertyValue { return e.StageCode(); }),
//     };

#include <QImage>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace Vezi {

class Information;

enum class PropertyType { String, Boolean, Integer, Double, StringArray, Information, Picture };
enum class Visibility { Public, Private };

// A property's value; monostate is "Nil" (an object property that is not set).
using PropertyValue =
    std::variant<std::monostate, QString, bool, int, double, QStringList, std::shared_ptr<Information>, QImage>;

template <class Owner>
struct Property {
    QString Name;
    PropertyType Type;
    Visibility Access;
    std::function<PropertyValue(const Owner&)> Get;
    std::function<void(Owner&, const PropertyValue&)> Set;

    bool CanRead() const { return static_cast<bool>(Get); }
    bool CanWrite() const { return static_cast<bool>(Set); }
    bool IsPublic() const { return Access == Visibility::Public; }
};

template <class Owner>
using PropertyTable = std::vector<Property<Owner>>;

// A value of type's JSON form converted to that type. Throws
// std::runtime_error naming the property when the JSON type does not fit:
// no conversion between strings, numbers and booleans, null fits nothing.
// A string array takes an array of strings, numbers and booleans, each as
// its text. An Information or Picture property takes no JSON value here.
PropertyValue ValueFromJSON(const QJsonValue& json, PropertyType type, const QString& name);

// The JSON form of a value: Nil as null, an Information as its ToJSON(), a picture as null.
QJsonValue ValueToJSON(const PropertyValue& value);

// A string list's JSON form and back. A string element is taken as it is, a
// number or boolean as its JSON text ("2", "1.5", "true"); any other element
// (null, an object, an array) throws std::runtime_error.
QStringList JSONToStringArray(const QJsonArray& array);
QJsonArray StringArrayToJSON(const QStringList& list);

namespace detail {

template <class T>
struct IsSharedPtr : std::false_type {
};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
};

template <class T>
constexpr PropertyType TypeOf()
{
    if constexpr (std::is_same_v<T, QString>)
        return PropertyType::String;
    else if constexpr (std::is_same_v<T, bool>)
        return PropertyType::Boolean;
    else if constexpr (std::is_same_v<T, int>)
        return PropertyType::Integer;
    else if constexpr (std::is_same_v<T, double>)
        return PropertyType::Double;
    else if constexpr (std::is_same_v<T, QStringList>)
        return PropertyType::StringArray;
    else {
        static_assert(IsSharedPtr<T>::value, "a property is a string, boolean, number, string list or object");
        return PropertyType::Information;
    }
}

[[noreturn]] void ThrowWrongType(const QString& name);

}  // namespace detail

// A property backed by a data member of Owner, seen through its base class Base.
template <class Base, class Owner, class T>
Property<Base> Stored(QString name, T Owner::*member, Visibility access)
{
    static_assert(std::is_base_of_v<Base, Owner>);
    auto get = [member](const Base& base) -> PropertyValue { return static_cast<const Owner&>(base).*member; };
    auto set = [member, name](Base& base, const PropertyValue& value) {
        T& target = static_cast<Owner&>(base).*member;
        if constexpr (detail::IsSharedPtr<T>::value) {
            if (std::holds_alternative<std::monostate>(value)) {
                target = nullptr;
                return;
            }
            const auto* object = std::get_if<std::shared_ptr<Information>>(&value);
            auto typed = object ? std::dynamic_pointer_cast<typename T::element_type>(*object) : nullptr;
            if (!typed)
                detail::ThrowWrongType(name);
            target = typed;
        } else {
            const T* typed = std::get_if<T>(&value);
            if (!typed)
                detail::ThrowWrongType(name);
            target = *typed;
        }
    };
    return Property<Base>{std::move(name), detail::TypeOf<T>(), access, get, set};
}

// A read-only property computed from an Owner, seen through its base class Base.
template <class Base, class Owner>
Property<Base> Computed(QString name, PropertyType type, std::function<PropertyValue(const Owner&)> get,
                        Visibility access = Visibility::Public)
{
    static_assert(std::is_base_of_v<Base, Owner>);
    return Property<Base>{std::move(name), type, access,
                          [get](const Base& base) { return get(static_cast<const Owner&>(base)); }, nullptr};
}

}  // namespace Vezi
