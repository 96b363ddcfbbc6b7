#pragma once
// The phone's own pages: registered with the screen registry at start-up.
void registerMobileScreens();
