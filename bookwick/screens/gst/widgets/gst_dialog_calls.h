#pragma once
// The engine calls the sign-in and progress dialogs make: the program's are an engine client's (the one
// client's unless given another); a test that needs replies in an order of its choosing derives and overrides.
#include "services/gst_engine/gst_engine_records.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace gst_engine {
class GstScraperService;
}

class GstDialogCalls {
 public:
  // Over the program's one engine client, found at the first call.
  GstDialogCalls() = default;
  explicit GstDialogCalls(gst_engine::GstScraperService& client) : client_(&client) {}
  virtual ~GstDialogCalls() = default;
  GstDialogCalls(const GstDialogCalls&) = delete;
  GstDialogCalls& operator=(const GstDialogCalls&) = delete;

  virtual QCoro::Task<gst_engine::GstCaptcha> refreshCaptcha(QString companyId);
  virtual QCoro::Task<bool> submitCaptcha(QString companyId, QString code);
  virtual QCoro::Task<QString> requestOtp(QString companyId);
  virtual QCoro::Task<void> verifyOtp(QString companyId, QString code);
  virtual QCoro::Task<gst_engine::GstProgress> progress(QString companyId);
  virtual QCoro::Task<void> stop();

 private:
  gst_engine::GstScraperService& client() const;

  gst_engine::GstScraperService* client_ = nullptr;
};

using GstDialogCallsPtr = std::shared_ptr<GstDialogCalls>;
