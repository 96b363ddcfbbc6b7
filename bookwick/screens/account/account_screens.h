#pragma once
// Registers the workspace screens with the screen registry (before the shell names its placeholders).
#include "screens/account/account_settings_screen_state.h"

// The team screen's state is given `teamServices` as each page opens (the program's own by default; a
// test passes its own).
void registerAccountScreens(AccountSettingsServices teamServices = AccountSettingsServices::defaults());
