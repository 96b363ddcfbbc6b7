#pragma once
// The ledger and bill stories' pages the registry opens by id.
void registerStoriesScreens();
