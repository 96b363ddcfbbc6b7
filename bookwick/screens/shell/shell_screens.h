#pragma once
// Registers the start-up and shell screens, and names the screens that later areas will provide.
#include "services/app/shell_services.h"

#include <memory>

// The splash and the shell ask `services` (the program's own when null). A test passes its script and may
// change it between pages.
void registerShellScreens(std::shared_ptr<const ShellServices> services = nullptr);
