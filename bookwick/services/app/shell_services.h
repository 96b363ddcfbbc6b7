#pragma once
// What the splash and the shell ask of sign-in, workspaces, set-up and sample books, in one place so a
// screen test can script every answer. The defaults call the program's services.
#include "models/demo_catalogue.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct ShellServices {
  template <typename T>
  using Call = std::function<QCoro::Task<T>()>;

  Call<bool> sessionTokenStored;     // a non-empty session token is stored
  Call<bool> authSessionValid;       // the sign-in service has a usable session
  Call<bool> completeProfile;        // the saved session's profile is complete (or was completed)
  Call<void> logout;                 // full sign-out and wipe
  Call<bool> loadAccounts;           // loads the workspaces; true when one is selected afterwards; throws on failure
  Call<void> initializeAppState;     // the selected workspace's companies into the app state
  Call<std::optional<QString>> onboardingEntry;        // the desktop set-up step to open, or none
  Call<std::optional<QString>> mobileOnboardingEntry;  // the phone onboarding step, or none
  Call<bool> onboardingComplete;     // set-up completed for the current user
  Call<bool> openIfNoBooks;          // opens sample books when there are none; true when it did
  std::function<bool()> canViewBooks;
  std::function<std::optional<DemoCompany>()> activeSample;  // the sample company open now, if any
  std::chrono::milliseconds splashDelay{2000};

  static ShellServices defaults();
  static ShellServices& instance();
  // How a saved session's profile is checked (the sign-in screens install it at registration); until one
  // is installed a saved session goes on. The defaults' completeProfile asks whatever is installed then.
  static void setSavedSessionProfileCheck(Call<bool> check);
  static void setInstance(ShellServices* services);  // caller keeps ownership; nullptr restores the defaults
};

// The set-up flow's entry decision, from what it reads.
struct OnboardingEntryFacts {
  bool sessionTokenStored = false;
  bool completeForStoredUser = false;
  bool workspaceSelected = false;
  bool rememberedProfileComplete = false;
};
std::optional<QString> resolveOnboardingEntry(const OnboardingEntryFacts& facts);
