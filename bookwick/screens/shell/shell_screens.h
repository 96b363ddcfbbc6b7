#pragma once
// Registers the start-up and shell screens, and names the screens that later areas will provide.
void registerShellScreens();
