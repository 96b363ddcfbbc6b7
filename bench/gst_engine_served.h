#pragma once
// The GST benches' engine: the stand-in serving one company's generated documents over HTTP, and the
// program's engine client pointed at it (no launcher: the gate only names the stand-in and its secret).
#include "core/async.h"
#include "gst_bench_year.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gst_bench {

class OpenGate : public gst_engine::GstEngineGate {
 public:
  QCoro::Task<void> ensureRunning() override { co_return; }
  QUrl baseUrl() const override { return url; }
  QByteArray secret() const override { return key; }
  QString lastError() const override { return {}; }
  QString logTail() const override { return {}; }
  QUrl url;
  QByteArray key = "bench-launch-secret";
};

// A generated year with a second copy of every fourth document in the other return beside it, as the
// register holds it; `editCopy` may change a copy (its document's index given).
inline std::vector<Json> yearWithCopies(int docs, unsigned seed,
                                        const std::function<void(Json& copy, size_t index)>& editCopy = {}) {
  const Year y = generate(docs, 10, seed);
  std::vector<Json> out;
  out.reserve(y.portal.size() + y.portal.size() / 4);
  for (size_t i = 0; i < y.portal.size(); ++i) {
    out.push_back(y.portal[i]->map());
    if (i % 4 != 0) continue;
    Json m = y.portal[i]->map();
    m["source"] = m["source"] == "2B" ? "2A" : "2B";
    if (editCopy) editCopy(m, i);
    out.push_back(std::move(m));
  }
  return out;
}

struct ServedEngine {
  QTemporaryDir dir;
  std::unique_ptr<gst_engine_standin::GstEngineStandin> standin;
  OpenGate gate;
  std::shared_ptr<QtHttpTransport> transport = std::make_shared<QtHttpTransport>();
  std::unique_ptr<gst_engine::GstScraperService> client;

  // A portal company of that name holding the documents.
  ServedEngine(const QString& company, std::vector<Json> docs) {
    gst_engine_standin::Config c;
    c.companiesPath = dir.filePath(QStringLiteral("gst/companies.json"));
    c.downloadDir = dir.filePath(QStringLiteral("gst/downloads"));
    c.credPath = dir.filePath(QStringLiteral("gst/sandbox.cred"));
    c.secret = gate.key;
    standin = std::make_unique<gst_engine_standin::GstEngineStandin>(c);
    if (!standin->listen()) throw std::runtime_error("the stand-in did not start");
    gate.url = QUrl(standin->baseUrl());
    client = std::make_unique<gst_engine::GstScraperService>(transport, gate);
    gst_engine::GstSaveCompany saved;
    saved.authMode = QStringLiteral("portal");
    saved.companyId = company;
    waitForTask(client->saveCompany(saved));
    standin->loadDocuments(company, std::move(docs));
  }
};

}  // namespace gst_bench
