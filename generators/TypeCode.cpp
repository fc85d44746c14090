#include "TypeCode.h"

#include <array>

namespace CodeCutting {

namespace {

// Declared type -> type code, tested in this order.
struct DeclaredType {
    const char* declared;
    TypeCode code;
};
constexpr std::array<DeclaredType, 12> kDeclaredTypes{{
    {"TEXT", TypeCode::String},
    {"VARCHAR", TypeCode::String},
    {"CHAR", TypeCode::String},
    {"integer", TypeCode::Integer},
    {"longint", TypeCode::Integer},
    {"numeric", TypeCode::Double},
    {"double", TypeCode::Double},
    {"currency", TypeCode::Currency},
    {"date", TypeCode::Date},
    {"datetime", TypeCode::Date},
    {"timestamp", TypeCode::Date},
    {"boolean", TypeCode::Boolean},
}};

}  // namespace

TypeCode TypeCodeOf(const QString& declared)
{
    const qsizetype paren = declared.indexOf(QLatin1Char('('));
    const QString base = paren >= 0 ? declared.left(paren) : declared;
    for (const DeclaredType& row : kDeclaredTypes)
        if (base.compare(QLatin1String(row.declared), Qt::CaseInsensitive) == 0)
            return row.code;

    // Any other declared type: the code of the affinity SQLite itself gives
    // the column (its rules, in their order, on the whole declared type), so
    // that a REAL stays a number and an NVARCHAR stays text.
    auto has = [&](const char* part) { return declared.contains(QLatin1String(part), Qt::CaseInsensitive); };
    if (has("INT"))
        return TypeCode::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return TypeCode::String;
    if (has("BLOB") || declared.isEmpty())
        return TypeCode::Unknown;
    if (has("REAL") || has("FLOA") || has("DOUB") || has("NUM") || has("DEC"))
        return TypeCode::Double;
    // Any other name (MULTIPOLYGON, JSON, UUID, ...) says nothing about
    // numbers: its values are carried as they are kept, never as a number.
    return TypeCode::Unknown;
}

bool HoldsBytes(const QString& declared)
{
    if (TypeCodeOf(declared) != TypeCode::Unknown || declared.isEmpty())
        return false;
    if (declared.contains(QLatin1String("BLOB"), Qt::CaseInsensitive))
        return true;
    static const char* const kGeometry[] = {
        "GEOMETRY",           "POINT",           "LINESTRING",    "POLYGON",
        "MULTIPOINT",         "MULTILINESTRING", "MULTIPOLYGON",  "GEOMCOLLECTION",
        "GEOMETRYCOLLECTION", "CIRCULARSTRING",  "COMPOUNDCURVE", "CURVEPOLYGON",
        "MULTICURVE",         "MULTISURFACE",    "CURVE",         "SURFACE",
    };
    const qsizetype paren = declared.indexOf(QLatin1Char('('));
    const QString base = (paren >= 0 ? declared.left(paren) : declared).trimmed();
    for (const char* g : kGeometry)
        if (base.compare(QLatin1String(g), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TypeLetter(TypeCode code)
{
    switch (code) {
    case TypeCode::String: return QStringLiteral("S");
    case TypeCode::Integer: return QStringLiteral("I");
    case TypeCode::Double: return QStringLiteral("N");
    case TypeCode::Currency: return QStringLiteral("C");
    case TypeCode::Date: return QStringLiteral("D");
    case TypeCode::Boolean: return QStringLiteral("B");
    case TypeCode::Unknown: break;
    }
    return QString();
}

}  // namespace CodeCutting
