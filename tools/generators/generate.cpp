// Runs one table generator from the shell, against any SQLite database:
//
//     generate [--today YYYY-MM-DD] <database> <table> <xml|mbs|swift|json> <output>
//
// The save dialog is answered with <output>; every other dialog or message is
// refused. --today sets the date a generated file carries (the golden files
// of the tests are made with a set date). Exits 0 when <output> was written,
// otherwise prints why and exits 1.

#include "Clock.h"
#include "CodeCutting.h"
#include "Dialogs.h"
#include "SQLConnectionMBS.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

// Answers the one save dialog of a run with the output path.
class OutputAnswerer : public platform::DialogAnswerer {
public:
    explicit OutputAnswerer(QString output) : mOutput(std::move(output)) {}

    std::optional<QString> fileDialog(const platform::FileDialogRequest& request) override
    {
        if (request.kind != platform::FileDialogRequest::Kind::Save || mAnswered)
            return std::nullopt;
        mAnswered = true;
        return mOutput;
    }
    void message(const platform::MessageRequest& request) override { messages << request.text; }

    bool answered() const { return mAnswered; }
    QStringList messages;

private:
    QString mOutput;
    bool mAnswered = false;
};

int fail(const QString& message)
{
    std::fprintf(stderr, "generate: %s\n", message.toUtf8().constData());
    return 1;
}

// True when the database holds a table or view of exactly that name.
bool hasTable(const QString& table)
{
    QString literal = table;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    SQLCommandMBS cmd(Common::CurrentDB.get(),
                      QStringLiteral(
                          "select count(*) n from sqlite_master where type in ('table', 'view') and name = '")
                          + literal + QStringLiteral("'"),
                      0);
    cmd.Execute();
    return cmd.isResultSet() && cmd.FetchNext() && cmd.Field(QStringLiteral("n")).asLong() > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() > 2 && args[1] == QLatin1String("--today")) {
        const QDate today = QDate::fromString(args[2], QStringLiteral("yyyy-MM-dd"));
        if (!today.isValid())
            return fail(QStringLiteral("--today takes a date as YYYY-MM-DD, not \"%1\"").arg(args[2]));
        platform::SetClock(std::make_shared<platform::FixedClock>(today.startOfDay()));
        args.remove(1, 2);
    }
    const std::map<QString, std::function<void(const QString&)>> generators{
        {QStringLiteral("xml"), CodeCutting::CreateTableHandling},
        {QStringLiteral("mbs"), CodeCutting::CreateTableHandlingMBS},
        {QStringLiteral("swift"), CodeCutting::CreateTableHandlingSwift},
        {QStringLiteral("json"), CodeCutting::CreateJSONFile},
    };
    if (args.size() != 5 || !generators.count(args[3]))
        return fail(
            QStringLiteral("usage: generate [--today YYYY-MM-DD] <database> <table> <xml|mbs|swift|json> <output>"));

    const QString database = args[1], table = args[2], output = QFileInfo(args[4]).absoluteFilePath();
    if (!QFileInfo(database).isFile())
        return fail(QStringLiteral("no database file at %1").arg(database));

    auto answerer = std::make_shared<OutputAnswerer>(output);
    platform::SetDialogAnswerer(answerer);
    try {
        auto db = std::make_unique<SQLConnectionMBS>();
        db->Connect(database, QString(), QString(), SQLConnectionMBS::kSQLiteClient);
        if (!db->isConnected())
            return fail(QStringLiteral("unable to connect to the database %1").arg(database));
        Common::CurrentDB = std::move(db);
        if (!hasTable(table))
            return fail(QStringLiteral("the database has no table named \"%1\"").arg(table));
        generators.at(args[3])(table);
    } catch (const std::exception& e) {
        Common::CurrentDB.reset();
        return fail(QString::fromUtf8(e.what()));
    }
    Common::CurrentDB.reset();
    platform::SetDialogAnswerer(nullptr);
    if (!answerer->answered())
        return fail(QStringLiteral("the generator asked for no output file"));
    for (const QString& message : answerer->messages)
        std::fprintf(stderr, "generate: message: %s\n", message.toUtf8().constData());
    if (!QFileInfo(output).isFile())
        return fail(QStringLiteral("nothing was written to %1").arg(output));
    return 0;
}
