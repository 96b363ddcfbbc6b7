#pragma once
// Finding an item by its object name in the visual tree's own order, hidden ones too: for checks of what a
// page keeps hidden, and for delegates (a repeater's rows are no QObject children of their page).
#include "tests/support/shown_item.h"
