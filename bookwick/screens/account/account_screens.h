#pragma once
// Registers the workspace screens with the screen registry (before the shell names its placeholders).
#include "screens/account/account_selection_services.h"
#include "screens/account/account_settings_screen_state.h"
#include "screens/account/delete_account_screen_state.h"
#include "screens/account/signed_in_devices_screen_state.h"

// What the workspace screens' states are given as each page opens: the program's own by default; a test
// passes its own.
struct AccountScreenServices {
  AccountSelectionServicesPtr picker = std::make_shared<AccountSelectionServices>();
  AccountSettingsServicesPtr team = std::make_shared<AccountSettingsServices>();
  SignedInDevicesServicesPtr devices = std::make_shared<SignedInDevicesServices>();
  DeleteAccountServicesPtr deletion = std::make_shared<DeleteAccountServices>();

  static AccountScreenServices over(AccountService& service) {
    return {std::make_shared<AccountSelectionServices>(service), std::make_shared<AccountSettingsServices>(service)};
  }
  static AccountScreenServices defaults() {
    return {};
  }
};

void registerAccountScreens(AccountScreenServices services = AccountScreenServices::defaults());
