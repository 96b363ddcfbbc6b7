#pragma once
// What every phone GST page of one visit shares: one service for registrations and downloads, the shared
// working papers and the clock. The home screen makes it once and hands the same one to each page it opens.
#include "services/gst/gst_phone_service.h"

#include <QMetaType>
#include <memory>

class Clock;
class GstServerWorkingPapers;

struct GstPhoneDeps {
  std::shared_ptr<const GstPhoneService> service;
  GstServerWorkingPapers* papers = nullptr;
  Clock* clock = nullptr;

  // The program's: a service over the installed cloud client, the shared papers, the system clock.
  static std::shared_ptr<const GstPhoneDeps> make();
};
using GstPhoneDepsPtr = std::shared_ptr<const GstPhoneDeps>;
Q_DECLARE_METATYPE(GstPhoneDepsPtr)
