#pragma once
// Registers the workspace screens with the screen registry (before the shell names its placeholders).
void registerAccountScreens();
