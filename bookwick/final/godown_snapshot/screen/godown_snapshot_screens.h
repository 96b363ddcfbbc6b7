#pragma once
// The godown snapshot page on its screen id, with the pickers its state opens.
#include "final/godown_snapshot/screen/godown_snapshot_screen_state.h"

void registerGodownSnapshotScreens(GodownSnapshotServicesPtr services = std::make_shared<GodownSnapshotServices>());
