#pragma once
// The item traded-margin screen on its screen id.
void registerTradedMarginScreens();
