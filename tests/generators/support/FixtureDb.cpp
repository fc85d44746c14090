/*
 * Supplies the SQL scripts, the long column name with its cut form, and the swap of the current
 * connection that the generator tests start from.
 */
#include "FixtureDb.h"

#include "CodeCutting.h"
#include "FileBytes.h"
#include "SQLConnectionMBS.h"

#include <QFile>
#include <stdexcept>

namespace fixture {

QString longColumnName()
{
    return QString(59, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9") + QString(9, QLatin1Char('b'));
}

QString longColumnNameCut()
{
    return QString(59, QLatin1Char('a'));
}

namespace {

QString fixtureSql(const char* name)
{
    const QString path = sourcePath(QStringLiteral("tests/generators/fixtures/") + QLatin1String(name));
    // Stops here with the path in the message, before readFile is asked for a file that does not
    // exist.
    if (!QFile::exists(path))
        throw std::runtime_error("fixture: no file " + path.toStdString());
    return QString::fromUtf8(readFile(path));
}

}  // namespace

QString standardSql()
{
    return fixtureSql("standard.sql");
}

QString faultsSql()
{
    return fixtureSql("faults.sql");
}

void connectAsCurrent(const TestDatabase& db)
{
    Common::CurrentDB.reset();
    auto connection = std::make_unique<SQLConnectionMBS>();
    connection->Connect(db.path(), QString(), QString(), SQLConnectionMBS::kSQLiteClient);
    // Set only after Connect has returned, so a throwing Connect leaves no current connection.
    Common::CurrentDB = std::move(connection);
}

}  // namespace fixture
