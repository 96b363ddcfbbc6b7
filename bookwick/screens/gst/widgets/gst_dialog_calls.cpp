#include "gst_dialog_calls.h"

#include "services/gst_engine/gst_scraper_service.h"

using namespace gst_engine;

GstDialogCalls GstDialogCalls::over(GstScraperService& client) {
  GstScraperService* c = &client;
  GstDialogCalls calls;
  calls.refreshCaptcha = [c](QString id) { return c->refreshCaptcha(std::move(id)); };
  calls.submitCaptcha = [c](QString id, QString code) { return c->submitCaptcha(std::move(id), std::move(code)); };
  calls.requestOtp = [c](QString id) { return c->requestOtp(std::move(id)); };
  calls.verifyOtp = [c](QString id, QString code) -> QCoro::Task<void> {
    auto job = c->verifyOtp(std::move(id), std::move(code));
    co_await std::move(job);
  };
  calls.progress = [c](QString id) { return c->progress(std::move(id)); };
  calls.stop = [c]() -> QCoro::Task<void> {
    auto job = c->stop();
    co_await std::move(job);
  };
  return calls;
}

GstDialogCalls GstDialogCalls::defaults() { return over(GstScraperService::instance()); }
