#pragma once
// Version strings ("1.2.3", "1.2.3b4", "1.2.3 (7)") and the numbers they are
// compared by: major * 1,000,000 + minor * 1,000 + bug, plus a stage weight
// (development 0, alpha 0.1, beta 0.2, final 0.4) plus the stage number / 10,000.
// A larger number is a newer version while minor, bug and stage number stay
// below 1,000. Used by the update check, the update entries and the update
// window.

#include <QString>

namespace Vezi {

// The version number of a version string; 0 for "". Throws VeziException for
// any other string that has no line of the form digits-and-dots, optionally
// followed by d/a/b and a number or by " (number)".
double VersionToDouble(const QString& version);

// The version string of five numbers (stage is a stage code 0-3, nonRelease
// the stage number): "1.2", "1.2.3", "1.2.3 (7)", "1.2.3b4", "1.2d0".
QString VersionStringFor(int major, int minor, int bug, int stage, int nonRelease);

// The running application's version string, from Vezi::Host().
QString AppVersionString();

// The stage code (0 development, 1 alpha, 2 beta, 3 final) that the first
// d, a or b anywhere in version names; 3 when there is none.
int StageCode(const QString& version);

// Whether the whole of version is one to three dot-separated numbers with an
// optional stage suffix: the form an update entry must give.
bool IsWellFormedVersion(const QString& version);

}  // namespace Vezi
