#pragma once
// The gate that points the GST engine client at an engine stand-in the test started: no engine to launch,
// the stand-in's address and secret.
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QUrl>

namespace gst_standin_gate {

class StandinGate : public gst_engine::GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
  QByteArray key;
};

// An engine stand-in's settings with its files under `dir`'s gst folder, `secret` its key, and no wait between
// its steps.
inline gst_engine_standin::Config standinConfig(const QTemporaryDir& dir, const char* secret) {
  gst_engine_standin::Config c;
  c.companiesPath = dir.filePath(QStringLiteral("gst/companies.json"));
  c.downloadDir = dir.filePath(QStringLiteral("gst/downloads"));
  c.credPath = dir.filePath(QStringLiteral("gst/sandbox.cred"));
  c.secret = secret;
  c.stepMs = 0;
  return c;
}

// A company the engine signs in to the portal for with a user name and password.
inline gst_engine::GstSaveCompany portalCompany(const QString& id) {
  gst_engine::GstSaveCompany c;
  c.authMode = QStringLiteral("portal");
  c.companyId = id;
  c.gstin = QStringLiteral("29ABCDE1234F1Z5");
  c.username = QStringLiteral("user");
  c.password = QStringLiteral("pw");
  return c;
}

}  // namespace gst_standin_gate
