#pragma once
// Registers the full recent-activity list under its screen id.
void registerHomeActivityScreens();
