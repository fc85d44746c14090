// Every row of a table through its generated class, saved unchanged or with
// one column changed:
//
//     roundtrip <database> <table> <xml|mbs|swift> [--where <SQL condition>] [--change]
//
// xml is the RecordSet class, mbs the MBS class, swift the Swift class. The
// class's own statements run, interpreted as the round-trip test runs them,
// on a scratch copy of the database (the file given is only read); see
// tests/generators/support/RoundTrip.h for what is checked. Prints one line
// per row that changed, failed or was misplaced, then "rows R, unchanged U,
// changed C, failed F, unaddressable A" (with --change also ", edited E,
// misplaced M"); exits 0 when nothing changed, failed or was misplaced, 1
// otherwise, 2 on wrong arguments or an unreadable database, and 3 when the
// generator refuses the table ("refused: <message>").

#include "RoundTrip.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: roundtrip <database> <table> <xml|mbs|swift> [--where <SQL condition>] [--change]\n");
    return 2;
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return usage();
    QString where;
    bool change = false;
    for (qsizetype i = 4; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--change") && !change)
            change = true;
        else if (args[i] == QLatin1String("--where") && where.isNull() && i + 1 < args.size())
            where = args[++i];
        else
            return usage();
    }
    classrun::ClassKind kind;
    if (args[3] == QLatin1String("xml"))
        kind = classrun::ClassKind::RecordSet;
    else if (args[3] == QLatin1String("mbs"))
        kind = classrun::ClassKind::MBS;
    else if (args[3] == QLatin1String("swift"))
        kind = classrun::ClassKind::Swift;
    else
        return usage();
    try {
        const classrun::RoundTripReport r = classrun::RoundTrip(args[1], args[2], kind, where, change);
        if (!r.refused.isEmpty()) {
            print(QStringLiteral("refused: ") + r.refused);
            return 3;
        }
        for (const QString& line : r.lines)
            print(line);
        print(r.summary());
        return r.clean() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roundtrip: %s\n", e.what());
        return 2;
    }
}
