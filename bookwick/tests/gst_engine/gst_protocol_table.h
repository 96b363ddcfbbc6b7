#pragma once
// The engine protocol's table, written out: what the engine must receive for each operation.
#include "services/gst_engine/gst_scraper_service.h"
#include "tests/support/test_support.h"

#include <functional>
#include <vector>

namespace gst_engine_test {

using namespace gst_engine;
using namespace std::chrono_literals;
using testing_support::run;

inline QString tx(const char* t) { return QString::fromUtf8(t); }

struct Row {
  const char* name;
  std::function<void(GstScraperService&)> call;
  GstEngineRequest built;
  const char* method;
  const char* target;
  const char* body;  // nullptr: none
  std::chrono::seconds timeout;
};

template <typename T>
inline std::function<void(GstScraperService&)> calling(std::function<QCoro::Task<T>(GstScraperService&)> f) {
  return [f](GstScraperService& c) { run(f(c)); };
}

inline std::vector<Row> protocolTable() {
  const QString id = tx("Acme Traders");
  GstDownloadScope scope{tx("solver-key"), id, {tx("2024-25")}, {tx("GSTR2B"), tx("GSTR3B")}, {tx("042024")}};
  GstRegisterFilter filter;
  filter.fy = tx("2024-25");
  filter.source = tx("GSTR2B");
  filter.search = tx("Bill 7/A & B");
  filter.supplier = tx("27AAACR5055K1Z5");
  filter.refresh = true;
  filter.offset = 300;
  const GstSaveCompany save{tx("otp"), id, tx("27AAACR5055K1Z5"), true, tx("p@ss word"), tx("acme_user")};
  const GstSaveCompany unsaved{tx("portal"), id, tx(""), false, tx(""), tx("")};
  using C = GstScraperService;
  return {
      {"companies", calling<std::vector<GstCompany>>([](C& c) { return c.companies(); }), protocol::companies(),
       "GET", "/companies", nullptr, 30s},
      {"saveCompany kept", calling<Json>([save](C& c) { return c.saveCompany(save); }), protocol::saveCompany(save),
       "POST", "/companies",
       R"({"companyId":"Acme Traders","gstin":"27AAACR5055K1Z5","username":"acme_user","password":"p@ss word","authMode":"otp","keepSaved":true})",
       120s},
      {"saveCompany not kept", calling<Json>([unsaved](C& c) { return c.saveCompany(unsaved); }),
       protocol::saveCompany(unsaved), "POST", "/companies",
       R"({"companyId":"Acme Traders","gstin":"","username":"","password":"","authMode":"portal"})", 120s},
      {"deleteCompany", calling<GstCompanyDeletion>([id](C& c) { return c.deleteCompany(id); }),
       protocol::deleteCompany(id), "DELETE", "/companies/Acme%20Traders", nullptr, 120s},
      {"otpSession", calling<GstOtpSession>([id](C& c) { return c.otpSession(id); }), protocol::otpSession(id), "GET",
       "/gsp/session?companyId=Acme+Traders", nullptr, 30s},
      {"requestOtp", calling<QString>([id](C& c) { return c.requestOtp(id); }), protocol::requestOtp(id), "POST",
       "/gsp/otp", R"({"companyId":"Acme Traders"})", 90s},
      {"verifyOtp", calling<GstOtpSession>([id](C& c) { return c.verifyOtp(id, tx("123456")); }),
       protocol::verifyOtp(id, tx("123456")), "POST", "/gsp/otp/verify",
       R"({"companyId":"Acme Traders","otp":"123456"})", 90s},
      {"apiKeyStatus", calling<GstApiKeyStatus>([](C& c) { return c.apiKeyStatus(); }), protocol::apiKeyStatus(),
       "GET", "/gsp/credentials", nullptr, 30s},
      {"saveApiKey", calling<GstApiKeyStatus>([](C& c) { return c.saveApiKey(tx("k-1"), tx("s-2")); }),
       protocol::saveApiKey(tx("k-1"), tx("s-2")), "POST", "/gsp/credentials", R"({"apiKey":"k-1","apiSecret":"s-2"})",
       120s},
      {"refreshCaptcha", calling<GstCaptcha>([id](C& c) { return c.refreshCaptcha(id); }),
       protocol::refreshCaptcha(id), "POST", "/gst/captcha/refresh", R"({"companyId":"Acme Traders"})", 90s},
      {"submitCaptcha", calling<bool>([id](C& c) { return c.submitCaptcha(id, tx("x7Q2")); }),
       protocol::submitCaptcha(id, tx("x7Q2")), "POST", "/submit-captcha",
       R"({"companyId":"Acme Traders","captcha":"x7Q2"})", 120s},
      {"years", calling<GstYears>([id](C& c) { return c.years(id); }), protocol::years(id), "GET",
       "/returns/years?companyId=Acme%20Traders", nullptr, 30s},
      {"startDownload", calling<GstStartResult>([scope](C& c) { return c.startDownload(scope); }),
       protocol::startDownload(scope), "POST", "/returns/start",
       R"({"companyId":"Acme Traders","forms":["GSTR2B","GSTR3B"],"financialYears":["2024-25"],"apiKey":"solver-key","periods":["042024"]})",
       300s},
      {"progress", calling<GstProgress>([id](C& c) { return c.progress(id); }), protocol::progress(id), "GET",
       "/returns/progress?companyId=Acme%20Traders", nullptr, 30s},
      {"stop", calling<Json>([](C& c) { return c.stop(); }), protocol::stop(), "POST", "/returns/stop", "{}", 120s},
      {"register, the screen's first page", calling<gst_recon::GstRegister>([id](C& c) { return c.registerPage(id, 150); }),
       protocol::registerPage(id, 150), "GET",
       "/register?companyId=Acme%20Traders&fy=ALL&source=ALL&docType=ALL&itc=ALL&offset=0&limit=150", nullptr, 180s},
      {"register, every filter",
       calling<gst_recon::GstRegister>([id, filter](C& c) { return c.registerPage(id, 2000, filter); }),
       protocol::registerPage(id, 2000, filter), "GET",
       "/register?companyId=Acme%20Traders&fy=2024-25&source=GSTR2B&docType=ALL&itc=ALL&search=Bill%207%2FA%20%26%20B"
       "&supplier=27AAACR5055K1Z5&refresh=1&offset=300&limit=2000",
       nullptr, 180s},
      {"exportRegister", calling<Json>([id](C& c) { return c.exportRegister(id); }), protocol::exportRegister(id),
       "POST", "/register/export", R"({"companyId":"Acme Traders"})", 240s},
      {"monthStats", calling<std::vector<GstMonthStat>>([id](C& c) { return c.monthStats(id); }),
       protocol::monthStats(id), "GET", "/register/months?companyId=Acme%20Traders", nullptr, 120s},
      {"topSuppliers", calling<GstSupplierRanking>([id](C& c) { return c.topSuppliers(id); }),
       protocol::topSuppliers(id), "GET", "/register/suppliers?companyId=Acme%20Traders&fy=ALL&limit=6&risky=1",
       nullptr, 120s},
      {"itcPosition", calling<std::vector<GstItcYear>>([id](C& c) { return c.itcPosition(id); }),
       protocol::itcPosition(id), "GET", "/itc/position?companyId=Acme%20Traders", nullptr, 180s},
      {"reconcile2A2B", calling<GstRecon>([id](C& c) { return c.reconcile2A2B(id, tx("2024-25")); }),
       protocol::reconcile2A2B(id, tx("2024-25")), "GET", "/recon/2a2b?companyId=Acme%20Traders&fy=2024-25",
       nullptr, 180s},
  };
}

}  // namespace gst_engine_test
