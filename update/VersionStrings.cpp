#include "VersionStrings.h"

#include "HostApplication.h"
#include "VeziException.h"

#include <QRegularExpression>
#include <QStringList>

namespace Vezi {

namespace {

// Each pattern is compiled once, on first use, and kept for the process.
const QRegularExpression& acceptedVersionPattern()
{
    // Group 1 the numeric part; groups 2 and 3 the stage marker (a letter, or
    // the space of the final form) and the stage number, numbered alike in
    // both branches by the branch reset.
    static const QRegularExpression pattern = [] {
        QRegularExpression re(QStringLiteral(R"((?mi-Us)^([\d.]+)(?|([dab])(\d+)|( )\((\d+)\))?$)"));
        re.optimize();
        return re;
    }();
    return pattern;
}

const QRegularExpression& stageLetterPattern()
{
    // Case-insensitive, as the numbers are: "1.2B3" is a beta for both.
    static const QRegularExpression pattern = [] {
        QRegularExpression re(QStringLiteral("[dab]"), QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        return re;
    }();
    return pattern;
}

const QRegularExpression& wellFormedVersionPattern()
{
    static const QRegularExpression pattern = [] {
        QRegularExpression re(QStringLiteral(R"((?mi-Us)\A\d+(\.\d+){0,2}(?:[dab]\d+|\x20\(\d+\))?\z)"));
        re.optimize();
        return re;
    }();
    return pattern;
}

}  // namespace

double VersionToDouble(const QString& version)
{
    if (version.isEmpty())
        return 0;
    const QRegularExpressionMatch match = acceptedVersionPattern().match(version);
    if (!match.hasMatch())
        throw VeziException(QStringLiteral("Version is not properly formatted: ") + version,
                            QStringLiteral("Vezi.VersionToDouble"));

    // Groups that did not take part are empty.
    const QString marker = match.captured(2);
    const QString stageNumber = match.captured(3);

    QStringList fields = match.captured(1).split(QLatin1Char('.'));
    fields.resize(3);

    // Digits only, so toDouble cannot misread them; an empty field counts 0.
    double result = 0;
    for (const QString& field : fields)
        result = result * 1000 + field.toDouble();
    // Development weighs nothing; the final form's space (or no marker) weighs most.
    if (marker.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
        result += 0.1;
    else if (marker.compare(QLatin1String("b"), Qt::CaseInsensitive) == 0)
        result += 0.2;
    else if (marker.compare(QLatin1String("d"), Qt::CaseInsensitive) != 0)
        result += 0.4;
    result += stageNumber.toDouble() / 10000;
    return result;
}

QString VersionStringFor(int major, int minor, int bug, int stage, int nonRelease)
{
    QString result = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (bug > 0)
        result += QLatin1Char('.') + QString::number(bug);
    switch (stage) {
    case 0: return result + QLatin1Char('d') + QString::number(nonRelease);
    case 1: return result + QLatin1Char('a') + QString::number(nonRelease);
    case 2: return result + QLatin1Char('b') + QString::number(nonRelease);
    default:
        // Final (3). A code outside 0-3 has no letter of its own; writing the
        // stage number straight after the fields would read as another field.
        if (nonRelease >= 1)
            result += QStringLiteral(" (") + QString::number(nonRelease) + QLatin1Char(')');
        return result;
    }
}

QString AppVersionString()
{
    const HostApplication& app = Host();
    return VersionStringFor(app.MajorVersion, app.MinorVersion, app.BugVersion, app.StageCode, app.NonReleaseVersion);
}

int StageCode(const QString& version)
{
    const QRegularExpressionMatch match = stageLetterPattern().match(version);
    if (!match.hasMatch())
        return 3;
    const QString letter = match.captured();
    if (letter.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0)
        return 0;
    if (letter.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
        return 1;
    return 2;
}

bool IsWellFormedVersion(const QString& version)
{
    return wellFormedVersionPattern().match(version).hasMatch();
}

}  // namespace Vezi
