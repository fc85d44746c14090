#include "CodeCutting.h"

#include "Dialogs.h"
#include "SQLConnectionMBS.h"

#include <QFileInfo>
#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace Common {
// Owns the connection; the commands below only borrow the raw pointer, so it must not be replaced
// while one of them is running.
std::unique_ptr<SQLConnectionMBS> CurrentDB;
}

namespace CodeCutting {

QString BytesShown(std::string_view bytes)
{
    QString shown;
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            shown += QLatin1Char(ch);
        else
            shown += QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

std::vector<structField> Flds;
QString PrimaryField;
TypeCode PrimaryFieldType = TypeCode::Unknown;
QStringList KeyFields;
bool PrimaryFieldIsRowID = false;

QString CutColumnName(const QString& name)
{
    constexpr qsizetype kNameBytes = 60;
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() <= kNameBytes)
        return name;
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx) until the cut lies at the start
    // of a character. With 59 ASCII letters and one "é" the name has 61 bytes; byte 60 is the
    // second half of "é", so the cut moves to 59 and the whole character is dropped.
    qsizetype cut = kNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.constData(), cut);
}

bool SameColumnName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i)
        if (fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    return true;
}

namespace {

// Whether the table's one key column is an alias of its row id: SQLite makes
// it one only for the declared type INTEGER in a rowid table, and then keeps
// no index for the key (any other key has one whose origin is "pk").
bool KeyIsRowID(const QString& table, const QString& keyType)
{
    if (KeyFields.size() != 1 || keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) != 0)
        return false;
    SQLCommandMBS cmd(Common::CurrentDB.get(),
                      QStringLiteral("PRAGMA index_list(") + QuoteIdentifier(table) + QLatin1Char(')'), 0);
    cmd.Execute();
    if (!cmd.isResultSet())
        return true;
    while (cmd.FetchNext())
        if (cmd.Field(QStringLiteral("origin")).asStringValue() == QLatin1String("pk"))
            return false;
    return true;
}

}  // namespace

void SetupFields(const QString& table)
{
    Flds.clear();
    PrimaryField.clear();
    KeyFields.clear();
    PrimaryFieldIsRowID = false;

    SQLCommandMBS cmd(Common::CurrentDB.get(),
                      QStringLiteral("PRAGMA table_xinfo(") + QuoteIdentifier(table) + QLatin1Char(')'), 0);
    cmd.Execute();
    if (!cmd.isResultSet())
        return;

    std::vector<std::pair<qint32, QString>> keys;  // (position in the key, name)
    QString keyType;
    while (cmd.FetchNext()) {
        // hidden: 0 an ordinary column, 1 a virtual table's hidden column,
        // 2 a virtual and 3 a stored generated column.
        const qint32 hidden = cmd.Field(QStringLiteral("hidden")).asLong();
        if (hidden == 1)
            continue;
        structField field;
        field.generated = hidden == 2 || hidden == 3;
        // A name that does not come back from text as the same bytes would be
        // written, and addressed, as another column's name or none.
        const std::string_view bytes = cmd.Field(QStringLiteral("name")).asUtf8();
        field.FullName = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (field.FullName.toUtf8() != QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))) {
            const QString shown = BytesShown(bytes);
            Flds.clear();
            PrimaryField.clear();
            KeyFields.clear();
            throw std::runtime_error(
                QStringLiteral("The table \"%1\" has a column whose name is not text that this program can "
                               "write exactly (it is not valid UTF-8, or it begins with a byte-order mark): %2 "
                               "(bytes other than printable ASCII written as \\xHH). No class or file could "
                               "address that column. Rename it; nothing was written.")
                    .arg(table, shown)
                    .toStdString());
        }
        field.Name = CutColumnName(field.FullName);
        const QString declared = cmd.Field(QStringLiteral("type")).asStringValue();
        field.fType = TypeCodeOf(declared);
        field.bytes = HoldsBytes(declared);
        const qint32 pk = cmd.Field(QStringLiteral("pk")).asLong();
        if (pk == 1) {
            field.fPK = 1;
            PrimaryField = field.Name;
            PrimaryFieldType = field.fType;
            keyType = declared;
        }
        if (pk >= 1)
            keys.emplace_back(pk, field.FullName);
        Flds.push_back(field);
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys)
        KeyFields << key.second;
    PrimaryFieldIsRowID = !PrimaryField.isEmpty() && KeyIsRowID(table, keyType);
}

// Doubling the inner quotes keeps them from ending the identifier early: a"b becomes "a""b".
QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace CodeCutting

namespace QMUtils {

namespace {

platform::FileDialogRequest textRequest(platform::FileDialogRequest::Kind kind, const QString& ext,
                                        const QString& title, const QString& prompt, const FolderItemRef& initialFolder)
{
    platform::FileDialogRequest request;
    request.kind = kind;
    request.title = title;
    request.prompt = prompt;
    if (initialFolder)
        request.initialDirectory = initialFolder->NativePath();
    request.filterName = QStringLiteral("text/") + ext;
    request.extensions = QStringList{ext};
    return request;
}

FolderItemRef toFolderItem(const std::optional<QString>& path)
{
    // A cancelled dialog and an empty path both become nullopt, so callers have one case to test.
    if (!path || path->isEmpty())
        return std::nullopt;
    // A relative path is resolved against the current directory now, so a later change of that
    // directory cannot redirect the file item.
    return FolderItem(QFileInfo(*path).absoluteFilePath());
}

}  // namespace

FolderItemRef GetSaveTextDialog(const QString& ext, const QString& title, const QString& prompt,
                                const QString& suggestedName, const FolderItemRef& initialFolder)
{
    auto request = textRequest(platform::FileDialogRequest::Kind::Save, ext, title, prompt, initialFolder);
    request.suggestedFileName = suggestedName;
    return toFolderItem(platform::showFileDialog(request));
}

FolderItemRef GetOpenTextDialog(const QString& ext, const QString& title, const QString& prompt,
                                const FolderItemRef& initialFolder)
{
    auto request = textRequest(platform::FileDialogRequest::Kind::Open, ext, title, prompt, initialFolder);
    return toFolderItem(platform::showFileDialog(request));
}

}  // namespace QMUtils
