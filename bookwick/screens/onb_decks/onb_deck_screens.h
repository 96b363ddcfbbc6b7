#pragma once
// Registers the decks' views under their ids; start-up calls it through registerScreenAreas().
void registerOnbDeckScreens();
