#pragma once
// The engine stand-in with one company, "acme", whose download folder a test fills with return files, and
// the 2A-versus-2B page's services over the real engine client pointed at it.
#include "gst_reconciliation_screen.h"
#include "tests/support/gst_standin_gate.h"
#include "services/api/http_transport.h"
#include "services/gst_engine/gst_scraper_service.h"
#include "standins/gst_engine/gst_engine_standin.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gst_recon_fixture {

using namespace gst_engine;
using gst_engine_standin::GstEngineStandin;

inline QString s(const char* t) { return QString::fromUtf8(t); }

using StandinGate = gst_standin_gate::StandinGate;

// One portal document as the engine keeps it in a downloaded return file.
inline Json doc(const char* source, const char* gstin, const char* name, const char* docNo, double taxable, double igst,
         const char* docType = "INV") {
  // Tax is IGST alone, so totalTax equals igst and invoiceValue is taxable plus igst: 1000 and 180
  // give 1180. These are worked out once, so a test that changes an amount afterwards sets the
  // totals itself.
  return Json{{"source", source},          {"supplierGstin", gstin}, {"supplierName", name},    {"docType", docType},
              {"docNo", docNo},            {"docDate", "12-04-2024"}, {"placeOfSupply", "29"}, {"financialYear", "2024-25"},
              {"taxableValue", taxable},   {"igst", igst},           {"cgst", 0},              {"sgst", 0},
              {"cess", 0},                 {"totalTax", igst},       {"invoiceValue", taxable + igst},
              {"supplierFiledGstr3B", "Filed"}, {"itcAvailable", "Yes"}, {"supplierFiledGstr1On", "11-05-2024"}};
}

class ReconStandin {
 public:
  ReconStandin() {
    const gst_engine_standin::Config c = gst_standin_gate::standinConfig(dir, "recon-secret");
    standin = std::make_unique<GstEngineStandin>(c);
    // ASSERT macros cannot be used in a constructor, so a failed listen is recorded and the setup
    // goes on.
    EXPECT_TRUE(standin->listen());
    gate.url = QUrl(standin->baseUrl());
    gate.key = c.secret;
    GstSaveCompany acme;
    acme.authMode = s("portal");
    acme.companyId = s("acme");
    acme.username = s("u");
    acme.password = s("p");
    testing_support::run(client.saveCompany(acme));
  }

  // A return file of the company's download folder, as the engine wrote it.
  void file(const QString& name, const std::vector<Json>& docs) {
    // The last folder has to equal the companyId saved in the constructor. Writing a name a second
    // time replaces the earlier file.
    const QString folder = QDir(dir.filePath(s("gst/downloads"))).filePath(s("acme"));
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << f.fileName().toStdString();
    f.write(QByteArray::fromStdString(Json{{"docs", docs}}.dump()));
  }
  void brokenFile(const QString& name) {
    const QString folder = QDir(dir.filePath(s("gst/downloads"))).filePath(s("acme"));
    QDir().mkpath(folder);
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << f.fileName().toStdString();
    // Neither the array nor the object is closed, so the file exists under its name but cannot be
    // parsed.
    f.write("{\"docs\": [");
  }

  // The engine client's comparison; what is copied is kept.
  class KeptCopies final : public GstReconServices {
   public:
    KeptCopies(gst_engine::GstScraperService& client, QStringList* copied) : GstReconServices(client), copied_(copied) {}
    void copyText(const QString& t) override { *copied_ << t; }

   private:
    // Borrowed from the fixture, which therefore has to outlive the services it hands out.
    QStringList* copied_;
  };
  GstReconServicesPtr services() { return std::make_shared<KeptCopies>(client, &copied); }
  QStringList reconQueries() const {
    QStringList out;
    for (const auto& r : standin->requests())
      if (r.route() == "/recon/2a2b") out << r.query("fy").value_or(QString());
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<GstEngineStandin> standin;
  StandinGate gate;
  GstScraperService client{std::make_shared<QtHttpTransport>(), gate};
  QStringList copied;
};

}  // namespace gst_recon_fixture
