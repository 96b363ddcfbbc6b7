#pragma once
// Analysis services that note the screens a test's taps open, in place of opening them.
#include "final/customer_analysis/customer_analysis_screen.h"

#include <QString>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace recorded_analysis {

// Records the screens opened (where given somewhere to) in place of opening them.
struct RecordedAnalysisServices : CustomerAnalysisServices {
  explicit RecordedAnalysisServices(std::vector<std::pair<QString, QVariantMap>>* opened = nullptr) : opened(opened) {}
  void openScreen(QString id, QVariantMap p) override {
    if (opened) opened->emplace_back(id, p);
  }
  std::vector<std::pair<QString, QVariantMap>>* opened;
};

}  // namespace recorded_analysis
