#pragma once
// Registers the assistant chat screen on the shell's assistant id.
#include "final/ai_ask/ai_ask_screen_services.h"

void registerAiAskScreens(AiAskScreenServicesPtr services = AiAskScreenServices::defaults());
