#pragma once
// The replacement script for Linux, before its placeholders are filled (see
// UpdateInitiater). Every value arrives as one quoted bash word, except the
// numbers of ScriptTiming, which are plain digits.

#include <QString>

namespace Vezi {

QString LinuxUpdateScriptTemplate();

}  // namespace Vezi
