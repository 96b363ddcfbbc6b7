#pragma once
// The set-up guide's door: areas that do not link the guide (the sync controls) open it through it.
void registerSetupGuideScreens();
