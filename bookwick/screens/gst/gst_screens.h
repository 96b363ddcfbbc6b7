#pragma once
// The GST screens' area (QML module Velmora.Gst): the GST hub, the register and 2A-versus-2B pages, and the
// sheets, dialogs and failure views the hub opens.
#include "gst_download_screen.h"

// Registers the area's pages with the screen registry; start-up calls it. A test gives the hub its own
// services.
void registerGstScreens(GstHubServices hubServices);
void registerGstScreens();
