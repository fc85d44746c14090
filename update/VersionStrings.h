#pragma once
#include <QString>
namespace Vezi { QString AppVersionString(); }
