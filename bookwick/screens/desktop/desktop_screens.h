#pragma once
// The desktop's own pages (the sync process and profile tabs), registered with what they call outside
// themselves.
#include "screens/desktop/desktop_profile_services.h"
#include "screens/desktop/sync_process_services.h"

void registerDesktopScreens(DesktopProfileServicesPtr profile = std::make_shared<DesktopProfileServices>(),
                            SyncProcessServicesPtr sync = std::make_shared<SyncProcessServices>());
