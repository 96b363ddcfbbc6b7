#include "gst_screens.h"

void registerGstScreens() {}
