#pragma once
// The home search's pages: the search layer the home search bar opens.
void registerHomeSearchScreens();
