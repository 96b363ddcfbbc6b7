#include "gst_dialog_calls.h"

#include "services/gst_engine/gst_scraper_service.h"

using namespace gst_engine;

GstScraperService& GstDialogCalls::client() const { return client_ ? *client_ : GstScraperService::instance(); }

QCoro::Task<GstCaptcha> GstDialogCalls::refreshCaptcha(QString id) { return client().refreshCaptcha(std::move(id)); }

QCoro::Task<bool> GstDialogCalls::submitCaptcha(QString id, QString code) {
  return client().submitCaptcha(std::move(id), std::move(code));
}

QCoro::Task<QString> GstDialogCalls::requestOtp(QString id) { return client().requestOtp(std::move(id)); }

QCoro::Task<void> GstDialogCalls::verifyOtp(QString id, QString code) {
  auto job = client().verifyOtp(std::move(id), std::move(code));
  co_await std::move(job);
}

QCoro::Task<GstProgress> GstDialogCalls::progress(QString id) { return client().progress(std::move(id)); }

QCoro::Task<void> GstDialogCalls::stop() {
  auto job = client().stop();
  co_await std::move(job);
}
