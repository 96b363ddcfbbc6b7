#pragma once
// An opener for the phone GST pages that notes each page opened and answers what the test set.
#include "screens/gst/phone/gst_phone_screens.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <utility>
#include <vector>

namespace gst_phone_pages {

// Records the pages opened; each answers `answer` (none: an empty answer).
class RecordingOpener final : public GstPhoneOpener {
 public:
  RecordingOpener(std::vector<std::pair<QString, QVariantMap>>* opened, QVariant* answer) : opened_(opened), answer_(answer) {}
  QCoro::Task<QVariant> open(QString id, QVariantMap p) override {
    opened_->emplace_back(id, p);
    co_return answer_ ? *answer_ : QVariant();
  }

 private:
  std::vector<std::pair<QString, QVariantMap>>* opened_;
  QVariant* answer_;
};

}  // namespace gst_phone_pages
