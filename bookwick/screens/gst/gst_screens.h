#pragma once
// The GST screens' area (QML module Velmora.Gst): the register and 2A-versus-2B pages, and the sheets,
// dialogs and failure views the GST hub opens.

// Registers the area's pages with the screen registry; start-up calls it.
void registerGstScreens();
