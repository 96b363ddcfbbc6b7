#pragma once
// The engine calls the sign-in and progress dialogs make, as functions: the program's are the one engine
// client's; a test that needs replies in an order of its choosing scripts them.
#include "services/gst_engine/gst_engine_records.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace gst_engine {
class GstScraperService;
}

struct GstDialogCalls {
  std::function<QCoro::Task<gst_engine::GstCaptcha>(QString companyId)> refreshCaptcha;
  std::function<QCoro::Task<bool>(QString companyId, QString code)> submitCaptcha;
  std::function<QCoro::Task<QString>(QString companyId)> requestOtp;
  std::function<QCoro::Task<void>(QString companyId, QString code)> verifyOtp;
  std::function<QCoro::Task<gst_engine::GstProgress>(QString companyId)> progress;
  std::function<QCoro::Task<void>()> stop;

  static GstDialogCalls over(gst_engine::GstScraperService& client);
  static GstDialogCalls defaults();
};
