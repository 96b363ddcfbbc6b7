#pragma once
// The desktop's own pages (the profile tab), registered with what they call outside themselves.
#include "screens/desktop/desktop_profile_services.h"

void registerDesktopScreens(DesktopProfileServices profile = DesktopProfileServices::defaults());
