#pragma once
// A report's headline figure as the value card shows it and the metric report prints it.
#include <QString>

struct ReportValue {
  QString value;      // "-" in front when negative
  QString unitLabel;  // may be empty
  QString subtitle;   // may be empty
  QString change;     // "+12.3%", may be empty
  bool isPositive = true;
};
