#pragma once
// The receivables screens area (QML module Velmora.Final.Receivables): the debtors ageing screen on the id
// the hosts open it by, with the services its state calls outside itself.
#include "final/receivables/screens/ageing_screen.h"

struct ReceivablesAreaServices {
  AgeingServices ageing = AgeingServices::defaults();
  static ReceivablesAreaServices defaults() { return {}; }
};

void registerReceivablesScreens(ReceivablesAreaServices services = ReceivablesAreaServices::defaults());
