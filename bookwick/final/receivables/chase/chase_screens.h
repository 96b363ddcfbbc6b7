#pragma once
// The chase list area (QML module Velmora.Final.Chase): the chase list on the id its openers name, with the
// services its state calls outside itself.
#include "final/receivables/chase/chase_list_screen.h"

void registerChaseScreens(ChaseListServicesPtr services = std::make_shared<ChaseListServices>());
