#pragma once
// The answerer of the dialog layer that puts up the toolkit's own modal
// dialogs. The application installs it as the default when it starts.

#include "Dialogs.h"

#include <memory>

namespace platform {

std::shared_ptr<DialogAnswerer> MakeQtDialogAnswerer();

}  // namespace platform
