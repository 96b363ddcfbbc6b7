#pragma once
// Registers the screens of every area linked into the program. The build generates its definition from
// the areas' `velmora_screen_area(... REGISTER ...)`, so start-up names no area.
void registerScreenAreas();
