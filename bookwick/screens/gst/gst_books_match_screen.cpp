#include "screens/gst/gst_books_match_screen.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "database/database_helper.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_portal_side.h"
#include "screens/gst/gst_hub_tiles.h"
#include "services/api/api_client.h"
#include "services/api/cloud_route.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/gst/gst_ledger_snapshot_store.h"
#include "services/gst/gst_row_decision.h"
#include "services/gst/gst_working_papers.h"
#include "services/gst_engine/gst_engine_sentences.h"
#include "services/tally/tally_service.h"
#include "widgets/gst_ledger_setup_sheet.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

using namespace gst_recon;

namespace {

const QString kSelectCompany = QString::fromUtf8("Select a Tally company first — this compares against its purchase vouchers.");
const QString kConsistency = QString::fromUtf8(
    "Internal consistency check failed — the reconciliation refused to show numbers it could not prove. Please report "
    "this; nothing is wrong with your data.");

QString companyText(const std::optional<Json>& company, const char* key) {
  if (!company || !company->is_object()) return {};
  const auto it = company->find(key);
  if (it == company->end() || it->is_null()) return {};
  return json::textForm(*it);
}

// One universe page read into rows; a reply that does not read gives its failure, to be thrown on the UI thread.
struct UniversePage {
  std::vector<GstBookRow> rows;
  int headSplitMismatches = 0;
  std::exception_ptr failure;
};

bool isInvoice(const GstDoc& d) {
  const QString t = d.docType();
  return t.isEmpty() || t == QLatin1String("INV");
}

// An amount sent as text must read as a number: "1,800.00" fails the row rather than become a zero tax.
void checkAmounts(const Json& row) {
  static constexpr std::string_view keys[] = {"gst", "gst_cgst", "gst_sgst", "gst_igst", "all_credit", "party_credit", "total_amount", "amount"};
  constexpr int n = int(std::size(keys));
  // One pass over the row finds the amounts sent as text; most rows send none.
  const Json* text[n] = {};
  bool any = false;
  for (auto it = row.begin(); it != row.end(); ++it) {
    if (!it->is_string()) continue;
    for (int i = 0; i < n; ++i)
      if (it.key() == keys[i]) {
        text[i] = &*it;
        any = true;
        break;
      }
  }
  if (!any) return;
  for (int i = 0; i < n; ++i) {
    const QLatin1String key(keys[i].data(), qsizetype(keys[i].size()));
    const Json* it = text[i];
    if (!it) continue;
    bool ok = false;
    json::toQString(it->get<std::string>()).trimmed().toDouble(&ok);
    if (!ok)
      throw FormatError(QStringLiteral("A voucher's ") + key + QStringLiteral(" reads \"") +
                        json::toQString(it->get<std::string>()) + QStringLiteral("\", which is not an amount."));
  }
}

// The reply's own list, read in place: a page of thousands of rows is not copied.
const Json& rowsOf(const Json& reply) {
  static const Json none = Json::array();
  if (!reply.is_object()) return none;
  const auto it = reply.find("rows");
  if (it == reply.end() || it->is_null()) return none;
  if (!it->is_array()) throw FormatError(QStringLiteral("The books reply holds no list of rows."));
  return *it;
}

UniversePage readUniversePage(const Json& reply) {
  UniversePage page;
  try {
    const Json& list = rowsOf(reply);
    page.rows.reserve(list.size());
    for (const auto& item : list) {
      if (item.is_object()) checkAmounts(item);
      auto parsed = gstBookRowFromMap(item);
      page.headSplitMismatches += parsed.first;
      page.rows.push_back(std::move(parsed.second));
    }
  } catch (...) {
    page.failure = std::current_exception();
  }
  return page;
}

qint64 countOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end()) return 0;
  if (it->is_number_integer()) return it->get<qint64>();
  if (it->is_number()) return qint64(std::trunc(it->get<double>()));
  if (it->is_string()) {
    bool ok = false;
    const qint64 n = json::toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

double numberOf(const Json& row, const char* key) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return 0;
  if (it->is_number()) return it->get<double>();
  bool ok = false;
  const double d = json::textForm(*it).trimmed().toDouble(&ok);
  return ok ? d : 0;
}

// Built outside the coroutines: GCC 12 cannot keep a braced list of literals alive across an await.
Json periodRequest(const QString& companyGuid, const QString& fromDate, const QString& toDate) {
  Json r = Json::object();
  r["companyGuid"] = json::toStd(companyGuid);
  r["fromDate"] = json::toStd(fromDate);
  r["toDate"] = json::toStd(toDate);
  return r;
}

Json pageRequest(const QString& companyGuid, const QString& fromDate, const QString& toDate, int offset) {
  Json r = periodRequest(companyGuid, fromDate, toDate);
  r["offset"] = offset;
  return r;
}

Json purchasesRequest(const QString& companyGuid, const QString& fromDate, const QString& toDate, int limit, int offset) {
  Json r = periodRequest(companyGuid, fromDate, toDate);
  r["limit"] = limit;
  r["offset"] = offset;
  return r;
}

Json withTax(Json request, const GstTaxSqlPredicates& tax) {
  const Json keys = tax.toParams();
  for (auto it = keys.begin(); it != keys.end(); ++it) request[it.key()] = it.value();
  return request;
}

}  // namespace

GstBooksMatchCapError::GstBooksMatchCapError(const QString& fy)
    : RefusalError(QStringLiteral("FY ") + fy +
                   QStringLiteral(" holds more than this screen reads in one comparison (40,000 vouchers or 60,000 "
                                  "portal documents), so no figure is shown.")) {}

GstBooksMatchServices GstBooksMatchServices::defaults() {
  GstBooksMatchServices s;
  s.registerPage = [](QString companyId, qint64 pageSize, gst_engine::GstRegisterFilter filter) {
    return gst_engine::GstScraperService::instance().registerPage(std::move(companyId), pageSize, std::move(filter));
  };
  s.itcPosition = [](QString companyId) { return gst_engine::GstScraperService::instance().itcPosition(std::move(companyId)); };
  s.selectedCompany = []() { return DatabaseHelper::instance().getSelectedCompanyByGuid(); };
  s.cloud = cloudRoute();
  s.papers = &gstWorkingPapers();
  s.stages = std::make_shared<const GstBooksMatchStages>();
  s.tallySend = [](QString request) -> QCoro::Task<QString> {
    TallyService tally;
    co_return co_await tally.getTallyData(std::move(request));
  };
  return s;
}

GstBooksMatchScreenState::GstBooksMatchScreenState(QObject* parent)
    : GstBooksMatchScreenState(GstBooksMatchServices::defaults(), parent) {}

GstBooksMatchScreenState::GstBooksMatchScreenState(GstBooksMatchServices services, QObject* parent)
    : ScreenState(parent), services_(std::move(services)) {
  if (!services_.stages) services_.stages = std::make_shared<const GstBooksMatchStages>();
  if (!services_.papers) services_.papers = &gstWorkingPapers();
  services_.cloud = orCloud(services_.cloud);
  if (!services_.tallySend) services_.tallySend = GstBooksMatchServices::defaults().tallySend;
}

GstBooksMatchScreenState::~GstBooksMatchScreenState() = default;

void GstBooksMatchScreenState::setCompanyId(const QString& id) {
  if (id == companyId_) return;
  companyId_ = id;
  Q_EMIT changed();
}

void GstBooksMatchScreenState::update(const std::function<void(GstBooksMatchFields&)>& change) { land(change); }

void GstBooksMatchScreenState::land(const std::function<void(GstBooksMatchFields&)>& change) {
  change(f_);
  Q_EMIT changed();
}

QCoro::Task<Json> GstBooksMatchScreenState::call(QString name, Json params) const {
  co_return co_await services_.cloud->call(std::move(name), std::move(params));
}

// ---- small values ----

QString GstBooksMatchScreenState::nextFy(const QString& fy) {
  bool ok = false;
  const int start = fy.section(u'-', 0, 0).toInt(&ok);
  if (!ok) return {};
  return QString::number(start + 1) + u'-' + QStringLiteral("%1").arg((start + 2) % 100, 2, 10, QLatin1Char('0'));
}

std::pair<QString, QString> GstBooksMatchScreenState::range(const QString& fy) {
  bool ok = false;
  int start = fy.section(u'-', 0, 0).toInt(&ok);
  if (!ok) start = Clock::instance().nowUtc().toLocalTime().date().year();
  return {QString::number(start) + QStringLiteral("-04-01"), QString::number(start + 1) + QStringLiteral("-03-31")};
}

QString GstBooksMatchScreenState::human(const std::optional<QDate>& date) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!date || !date->isValid()) return QStringLiteral("?");
  return QString::number(date->day()) + u' ' + QLatin1String(months[date->month() - 1]) + u' ' + QString::number(date->year());
}

QString GstBooksMatchScreenState::humanError(const std::exception_ptr& error) {
  std::optional<int> status;
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    status = e.statusCode();
    text = e.text();
  } catch (const std::exception& e) {
    text = ::errorText(e);
  } catch (...) {
  }
  bool connection = false;
  try {
    std::rethrow_exception(error);
  } catch (const TransportError&) {
    connection = true;
  } catch (const TimeoutError&) {
    connection = true;
  } catch (...) {
  }
  const QString lower = text.toLower();
  if (status == 403 || lower.contains(QLatin1String("forbidden")))
    return QString::fromUtf8(
        "Your account does not have access to the selected Tally company.\n\nThis screen reads purchase vouchers from "
        "that company, so pick a company you have access to (Settings → Company) and try again.");
  if (status == 401 || lower.contains(QLatin1String("unauthor")))
    return QStringLiteral("Your session has expired. Sign in again and reopen this screen.");
  if (connection)
    return QStringLiteral("Could not reach the server that holds your Tally data. Check your internet connection and try again.");
  if ((status && *status >= 500) || lower.contains(QLatin1String("internal error")))
    return QString::fromUtf8(
        "Could not read this company's purchase vouchers.\n\nThe usual cause is that this company has not finished a "
        "Full Sync yet, so its vouchers are not in the cloud for this screen to read. Open Settings → Sync Controls → "
        "Full Sync, let it finish, then come back here.\n\nIf the sync has already completed, please contact support.");
  return gst_engine::gstUserMessage(error, QStringLiteral("load this comparison"));
}

QString GstBooksMatchScreenState::plainLedgerRefusal(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QString lower = t.toLower();
  for (const char* part : {"guid", "reservedname", "<", "records under", "reply is"})
    if (lower.contains(QLatin1String(part)))
      return QString::fromUtf8(
          "Some ledger details from Tally couldn’t be read, so nothing was changed. Please try again — if it keeps "
          "happening, contact support.");
  return t;
}

QString GstBooksMatchScreenState::booksGstin() const { return companyText(f_.company, "gsttin").trimmed().toUpper(); }

bool GstBooksMatchScreenState::wrongCompany() const { return gstBooksPortalMismatch(booksGstin(), f_.recipientGstins); }

bool GstBooksMatchScreenState::mixedPortal() const { return f_.mixedRecipients && f_.recipientGstins.size() > 1; }

QString GstBooksMatchScreenState::taxRuleLabel() const {
  if (f_.ledgerSetup && f_.ledgerSetup->gate == GstSetupGate::ready) return QStringLiteral("Tally's own ledger metadata");
  return QStringLiteral("ledger names");
}

GstTaxSqlPredicates GstBooksMatchScreenState::taxPredicates() const {
  if (!f_.ledgerSetup) return {};
  return gstBuildTaxPredicates(*f_.ledgerSetup);
}

QString GstBooksMatchScreenState::portalGapNote() const {
  QString out;
  if (!f_.unparsedSections.empty()) {
    qint64 records = 0;
    QSet<QString> names;
    for (const auto& s : f_.unparsedSections) {
      records += s.records();
      names.insert(s.section());
    }
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    out += u'\n' + QString::number(records) + QStringLiteral(" portal records not read (") +
           sorted.join(QStringLiteral(", ")) + u')';
  }
  if (f_.ownersUncertain) out += QStringLiteral("\nthis folder holds more than one GSTIN");
  return out;
}

QString GstBooksMatchScreenState::unreadableFilesLine() const {
  const qint64 n = std::max<qint64>(f_.unreadableFiles, f_.unreadableFileList.size());
  if (n <= 0) return {};
  QString out = gst_screens::gstUnreadableFilesLabel(n) + QStringLiteral(" could not be read");
  if (!f_.unreadableFileList.isEmpty()) {
    out += QStringLiteral(" (") + f_.unreadableFileList.mid(0, 3).join(QStringLiteral(", "));
    if (f_.unreadableFileList.size() > 3) out += QStringLiteral(" and ") + QString::number(f_.unreadableFileList.size() - 3) + QStringLiteral(" more");
    out += u')';
  }
  return out + (n == 1 ? QStringLiteral(": every document in it is missing from the portal side, so a bill of that month "
                                        "may show as not filed. Download that month again.")
                        : QStringLiteral(": every document in them is missing from the portal side, so a bill of those "
                                         "months may show as not filed. Download those months again."));
}

QString GstBooksMatchScreenState::unsyncedCaveat() const {
  qint64 missing = 0;
  for (const auto& r : f_.rows) missing += r.published() == GstBucket::missingInBooks;
  return gstUnsyncedCaveat(missing, f_.staleNotInBooks, f_.unsyncedMonths);
}

GstReviewStatus GstBooksMatchScreenState::rowStatus(const GstBvpRow& row) const {
  if (!f_.review) return GstReviewStatus::pending;
  return f_.review->statusOf(gstRowDecisionKey(row));
}

// ---- the ledger set-up ----

QString GstBooksMatchScreenState::ledgerButtonLabel() const {
  if (f_.ledgerRefreshing) return QString::fromUtf8("Reading ledgers from Tally…");
  if (!f_.ledgerSetup) return QStringLiteral("Set up GST ledgers");
  const size_t n = f_.ledgerSetup->questions.size();
  if (n == 0) return QStringLiteral("GST ledgers");
  if (n == 1) return QStringLiteral("1 GST ledger needs you");
  return QString::number(n) + QStringLiteral(" GST ledgers need you");
}

bool GstBooksMatchScreenState::ledgerButtonWarns() const {
  return f_.ledgerSetup && f_.ledgerSetup->gate == GstSetupGate::blocked;
}

GstLedgerSetupSheetState* GstBooksMatchScreenState::showLedgerSetup() {
  const QString guid = companyText(f_.company, "company_guid").trimmed();
  if (!f_.ledgerSetup || guid.isEmpty()) return nullptr;
  if (sheet_) return sheet_;
  QPointer<GstBooksMatchScreenState> self(this);
  auto decide = [self](GstLedgerDecisionInput input) -> QCoro::Task<QString> {
    if (!self) co_return QString();
    co_return co_await self->decideLedger(std::move(input));
  };
  auto refresh = [self]() -> QCoro::Task<QString> {
    if (!self) co_return QString();
    co_await self->refreshLedgerMetadata();
    co_return self ? plainLedgerRefusal(self->f_.ledgerRefreshMessage) : QString();
  };
  sheet_ = new GstLedgerSetupSheetState(*f_.ledgerSetup, decide, GstLedgerSetupSheetState::Refresh(refresh), this);
  sheet_->setShown(true);
  // The sheet shows the set-up the screen holds now, or the one it opened with when that is gone.
  connect(this, &GstBooksMatchScreenState::changed, sheet_, [this] {
    if (sheet_ && f_.ledgerSetup) sheet_->setSetup(*f_.ledgerSetup);
  });
  return sheet_;
}

QCoro::Task<QString> GstBooksMatchScreenState::decideLedger(GstLedgerDecisionInput input) {
  QPointer<GstBooksMatchScreenState> self(this);
  const QString guid = companyText(f_.company, "company_guid").trimmed();
  try {
    std::vector<GstLedgerDecisionInput> inputs;
    inputs.push_back(std::move(input));
    const auto outcomes = co_await services_.papers->ledgerDecisions().saveUser(guid, std::move(inputs));
    if (!self) co_return QString();
    if (!outcomes.empty() && !outcomes.front().reason.isEmpty()) co_return plainLedgerRefusal(outcomes.front().reason);
    co_await loadLedgerSetup(guid);
    if (self && isShown()) Q_EMIT changed();
    co_return QString();
  } catch (...) {
    co_return QStringLiteral("That answer could not be saved. Nothing was changed. Please try again.");
  }
}

QCoro::Task<void> GstBooksMatchScreenState::refreshLedgerMetadata() {
  if (f_.ledgerRefreshing) co_return;
  const QString guid = companyText(f_.company, "company_guid");
  const QString name = companyText(f_.company, "company_name");
  if (guid.isEmpty()) {
    land([](GstBooksMatchFields& f) {
      f.ledgerRefreshMessage = QString::fromUtf8("Select a Tally company first — its ledgers are what this reads.");
    });
    co_return;
  }
  land([](GstBooksMatchFields& f) {
    f.ledgerRefreshing = true;
    f.ledgerRefreshMessage.clear();
  });
  QPointer<GstBooksMatchScreenState> self(this);
  try {
    GstRefreshReport report = co_await gstRefreshLedgerMetadata(guid, name, *services_.papers, services_.tallySend);
    if (!self || !isShown()) co_return;
    land([&](GstBooksMatchFields& f) {
      f.ledgerRefreshing = false;
      f.ledgerRefreshMessage = report.refusal;
      if (report.refusal.isEmpty()) f.ledgerSetup = std::move(report.setup);
    });
  } catch (...) {
    if (self && isShown())
      land([](GstBooksMatchFields& f) {
        f.ledgerRefreshing = false;
        f.ledgerRefreshMessage = QStringLiteral(
            "Tally could not be read. Make sure Tally is open with this company loaded, then try again. Nothing was "
            "changed.");
      });
  }
}

void GstBooksMatchScreenState::ledgerSheetClosed() {
  if (sheet_) {
    sheet_->deleteLater();
    sheet_.clear();
  }
  if (!isShown()) return;
  if (f_.ledgerSetup && f_.ledgerSetup->gate != GstSetupGate::blocked && !f_.error.isEmpty()) {
    land([](GstBooksMatchFields& f) { f.error.clear(); });
    launchAndLog(boot(), QStringLiteral("[gst-recon] "));
  }
}

// ---- reads ----

QCoro::Task<std::vector<GstDocPtr>> GstBooksMatchScreenState::pageAll(QString fy) {
  std::vector<GstDocPtr> docs;
  QPointer<GstBooksMatchScreenState> self(this);
  for (;;) {
    gst_engine::GstRegisterFilter filter;
    filter.fy = fy;
    filter.docType = QStringLiteral("ALL");
    filter.offset = qint64(docs.size());
    const GstRegister page = co_await services_.registerPage(companyId_, 2000, filter);
    if (!self) co_return docs;
    for (const auto& d : page.rows) docs.push_back(d);
    if (isShown())
      land([&](GstBooksMatchFields& f) {
        f.progress = QString::fromUtf8("Reading the GST portal register… ") + QString::number(docs.size()) +
                     QStringLiteral(" documents");
      });
    if (qint64(docs.size()) > kRegisterCap) throw GstBooksMatchCapError(fy);
    if (page.rows.empty() || page.offset + qint64(page.rows.size()) >= page.matched) break;
  }
  co_return docs;
}

QCoro::Task<std::vector<GstBookRow>> GstBooksMatchScreenState::fetchBooksUniverse(QString companyGuid, QString fromDate,
                                                                                  QString toDate) {
  f_.headSplitMismatches = 0;
  f_.booksFallback = false;
  f_.booksFallbackWhy.clear();
  const GstTaxSqlPredicates tax = taxPredicates();
  std::vector<GstBookRow> rows;
  try {
    // Each page's rows are read, and its reply freed, on a worker while the next page is asked for: the UI
    // thread only hands replies on.
    std::vector<QFuture<UniversePage>> pages;
    for (int page = 0;; ++page) {
      if (page == kUniversePages) throw GstBooksMatchCapError(f_.fy);
      Json request = withTax(pageRequest(companyGuid, fromDate, toDate, page * kUniversePage), tax);
      Json reply = co_await call(QStringLiteral("getGstBooksUniverse"), std::move(request));
      const std::size_t count = rowsOf(reply).size();
      pages.push_back(QtConcurrent::run([reply = std::move(reply)] { return readUniversePage(reply); }));
      if (count < std::size_t(kUniversePage)) break;
    }
    for (auto& future : pages) {
      UniversePage page = co_await future;
      if (page.failure) std::rethrow_exception(page.failure);
      f_.headSplitMismatches += page.headSplitMismatches;
      if (rows.empty())
        rows = std::move(page.rows);
      else
        rows.insert(rows.end(), std::make_move_iterator(page.rows.begin()), std::make_move_iterator(page.rows.end()));
    }
    co_return rows;
  } catch (const GstBooksMatchCapError&) {
    throw;
  } catch (const std::exception& e) {
    f_.booksFallback = true;
    f_.booksFallbackWhy = ::errorText(e);
  }
  // The purchases list stands in, with every voucher's tax unknown.
  rows.clear();
  for (int page = 0;; ++page) {
    if (page == kPurchasePages) throw GstBooksMatchCapError(f_.fy);
    Json request = purchasesRequest(companyGuid, fromDate, toDate, kPurchasePage, page * kPurchasePage);
    const Json reply = co_await call(QStringLiteral("getPurchasesList"), std::move(request));
    const auto it = reply.is_object() ? reply.find("vouchers") : reply.end();
    if (!reply.is_object() || it == reply.end() || !it->is_array())
      throw FormatError(QStringLiteral("The purchases list could not be read."));
    for (const auto& v : *it) {
      if (!v.is_object()) continue;
      GstBookRow r;
      r.date = json::textOf(v, "date");
      r.voucherType = json::textOf(v, "voucher_type");
      r.baseType = r.voucherType;
      r.voucherNumber = json::textOf(v, "voucher_number");
      r.reference = v.contains("reference") && !v["reference"].is_null() ? json::textOf(v, "reference") : QString();
      r.partyLedgerName = json::textOf(v, "party_ledger_name");
      r.partyGstin = v.contains("party_gstin") && !v["party_gstin"].is_null() ? json::textOf(v, "party_gstin") : QString();
      const double total = std::fabs(numberOf(v, "total_amount"));
      r.value = total != 0 ? total : std::fabs(numberOf(v, "amount"));
      r.gst = -1;
      rows.push_back(std::move(r));
    }
    if (it->size() < size_t(kPurchasePage)) break;
  }
  co_return rows;
}

QCoro::Task<QHash<QString, QStringList>> GstBooksMatchScreenState::fetchBillReferences(QString companyGuid,
                                                                                       QString fromDate, QString toDate) {
  QHash<QString, QStringList> refs;
  try {
    for (int page = 0;; ++page) {
      // Every page full means more than the cap holds: a partial list would mislead, so none is used.
      if (page == kBillRefPages) co_return QHash<QString, QStringList>{};
      Json request = pageRequest(companyGuid, fromDate, toDate, page * kBillRefPage);
      const Json reply = co_await call(QStringLiteral("getGstBillReferences"), std::move(request));
      const Json& list = rowsOf(reply);
      for (const auto& r : list) {
        if (!r.is_object()) continue;
        const QString guid = json::textOf(r, "vg");
        const QString bill = json::textOf(r, "bn").trimmed();
        if (guid.isEmpty() || bill.isEmpty() || guid == QLatin1String("null") || bill == QLatin1String("null")) continue;
        QStringList& names = refs[guid];
        if (!names.contains(bill)) names << bill;
      }
      if (list.size() < size_t(kBillRefPage)) break;
    }
  } catch (const std::exception&) {
    co_return QHash<QString, QStringList>{};
  }
  co_return refs;
}

QCoro::Task<std::vector<GstVoucherTypeCensusRow>> GstBooksMatchScreenState::fetchVoucherTypeCensus(QString companyGuid,
                                                                                                  QString fromDate,
                                                                                                  QString toDate) {
  std::vector<GstVoucherTypeCensusRow> out;
  try {
    Json request = withTax(periodRequest(companyGuid, fromDate, toDate), taxPredicates());
    const Json reply = co_await call(QStringLiteral("getGstVoucherTypeCensus"), std::move(request));
    for (const auto& r : rowsOf(reply)) {
      if (!r.is_object()) continue;
      out.push_back({json::textOf(r, "name"), json::textOf(r, "parent"), json::textOf(r, "reserved_name"),
                     countOf(r, "vouchers"), countOf(r, "with_input_gst"), countOf(r, "with_gstin")});
    }
  } catch (const std::exception&) {
    co_return std::vector<GstVoucherTypeCensusRow>{};
  }
  co_return out;
}

QCoro::Task<void> GstBooksMatchScreenState::loadLedgerSetup(QString companyGuid) {
  try {
    f_.ledgerSetup = co_await gstLoadLedgerSetup(companyGuid, *services_.papers);
  } catch (...) {
    f_.ledgerSetup.reset();
  }
}

// ---- start-up, ITC, run ----

QCoro::Task<void> GstBooksMatchScreenState::boot() {
  QPointer<GstBooksMatchScreenState> self(this);
  land([](GstBooksMatchFields& f) {
    f.loading = true;
    f.error.clear();
  });
  try {
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Reading your GST documents…"); });
    const GstRegister head = co_await services_.registerPage(companyId_, 1, gst_engine::GstRegisterFilter{});
    if (!self) co_return;
    if (head.financialYears.isEmpty()) {
      land([](GstBooksMatchFields& f) {
        f.error = QStringLiteral("No GST data downloaded yet. Download GSTR-2A and 2B first.");
        f.loading = false;
      });
      co_return;
    }
    f_.years = head.financialYears;
    f_.recipientGstins = head.diagnostics.recipientGstins();
    f_.mixedRecipients = head.diagnostics.mixedRecipientGstins();
    f_.unparsedSections.clear();
    for (const auto& s : head.diagnostics.unparsedSections())
      if (s.isCreditThatBelongsHere() && s.records() > 0) f_.unparsedSections.push_back(s);
    f_.ownersUncertain = head.diagnostics.ownersUncertain();
    f_.unreadableFiles = head.diagnostics.unreadableFiles();
    f_.unreadableFileList = head.diagnostics.unreadableFileList();
    f_.company = co_await services_.selectedCompany();
    if (!self) co_return;
    if (f_.fy.isEmpty()) {
      Json period = Json::object();
      for (const char* key : {"starting_from", "ending_at"}) {
        const QString text = companyText(f_.company, key).trimmed();
        if (!text.isEmpty()) period[key] = json::toStd(text);
      }
      f_.fy = defaultMatchYear(f_.years, period);
    }
    co_await match();
  } catch (...) {
    const auto failure = std::current_exception();
    if (self && self->isShown())
      land([&](GstBooksMatchFields& f) {
        f.error = humanError(failure);
        f.loading = false;
      });
  }
}

void GstBooksMatchScreenState::switchYear(const QString& fy) {
  land([&](GstBooksMatchFields& f) { f.fy = fy; });
  launchAndLog(match(), QStringLiteral("[gst-recon] "));
}

QCoro::Task<void> GstBooksMatchScreenState::loadItc() {
  QPointer<GstBooksMatchScreenState> self(this);
  const int token = ++f_.itcToken;
  std::optional<std::vector<gst_engine::GstItcYear>> years;
  QString error;
  try {
    years = co_await services_.itcPosition(companyId_);
  } catch (...) {
    error = humanError(std::current_exception()).section(u'\n', 0, 0);
  }
  if (!self || !self->isShown() || f_.itcToken != token) co_return;
  land([&](GstBooksMatchFields& f) {
    f.itcYears = years;
    f.itcError = error;
  });
}

QCoro::Task<void> GstBooksMatchScreenState::match() {
  QPointer<GstBooksMatchScreenState> self(this);
  auto stop = [&](const QString& sentence) {
    land([&](GstBooksMatchFields& f) {
      f.error = sentence;
      f.loading = false;
    });
  };
  // 1, 2.
  land([](GstBooksMatchFields& f) {
    f.loading = true;
    f.error.clear();
    f.selfCheckPassed = false;
    f.itcYears.reset();
    f.itcError.clear();
    f.selected.clear();
    f.selectionAnchor.reset();
    f.expandedRow.reset();
    f.drawerRow.reset();
    f.rowNotice.clear();
    f.drawerHistory.reset();
  });
  launchAndLog(loadItc(), QStringLiteral("[gst-recon] "));
  try {
    // 3 to 6. The portal side.
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Reading the GST portal register…"); });
    const QString fy = f_.fy;
    const std::vector<GstDocPtr> year = co_await pageAll(fy);
    if (!self) co_return;
    GstBooksMatchInputs in;
    in.fy = fy;
    in.registerRead = !year.empty();
    f_.uncomparedByKind.clear();
    f_.uncomparedByDocType.clear();
    f_.portalNotes.clear();
    gst_recon::GstYearDocuments split = gst_recon::gstSplitYearDocuments(year);
    in.yearInvoices = std::move(split.invoices);
    in.yearOthers = std::move(split.others);
    for (const auto& d : in.yearOthers) {
      auto& kind = f_.uncomparedByKind[d->docTypeLabel()];
      ++kind.docs;
      kind.tax += std::fabs(d->totalTax());
      auto& type = f_.uncomparedByDocType[d->docType()];
      ++type.docs;
      type.tax += std::fabs(d->totalTax());
      f_.portalNotes.push_back(d->map());
    }
    in.portalNotes = f_.portalNotes;
    const QString next = nextFy(fy);
    if (!next.isEmpty() && f_.years.contains(next)) {
      for (const auto& d : co_await pageAll(next))
        if (isInvoice(*d)) in.nextYearInvoices.push_back(d);
      if (!self) co_return;
    }

    // 7 to 10. The company, its ledger set-up and the tax-head selection.
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Reading your Tally purchase vouchers…"); });
    f_.company = co_await services_.selectedCompany();
    if (!self) co_return;
    const QString companyGuid = companyText(f_.company, "company_guid").trimmed();
    if (companyGuid.isEmpty()) co_return stop(kSelectCompany);
    co_await loadLedgerSetup(companyGuid);
    if (!self) co_return;
    const GstTaxSqlPredicates tax = taxPredicates();
    if (!tax.refusal.isEmpty()) co_return stop(tax.refusal);

    // 11, 16. The books, bill references and census, one after another.
    const auto period = range(fy);
    const QString fromDate = period.first, toDate = period.second;
    in.books = co_await fetchBooksUniverse(companyGuid, fromDate, toDate);
    if (!self) co_return;
    in.booksFallback = f_.booksFallback;
    in.billRefs = co_await fetchBillReferences(companyGuid, fromDate, toDate);
    if (!self) co_return;
    in.census = co_await fetchVoucherTypeCensus(companyGuid, fromDate, toDate);
    if (!self) co_return;

    // 22. The review decisions, filed under the Tally company.
    try {
      f_.review = co_await services_.papers->load(companyGuid, fy);
    } catch (...) {
      f_.review.reset();
      f_.papersError = QStringLiteral("Please close this screen and open it again.");
    }
    if (!self) co_return;

    // 18 to 30 on a worker, over copies.
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Matching…"); });
    std::shared_ptr<const GstBooksMatchStages> stages = services_.stages;
    // The outcome comes back behind a pointer: a future's result is handed out as a copy, and copying (then
    // freeing) every row on the main thread is what would hold it up.
    QFuture<std::shared_ptr<GstBooksMatchOutcome>> future = QtConcurrent::run(
        [stages, in = std::move(in)] { return std::make_shared<GstBooksMatchOutcome>(stages->run(in)); });
    const std::shared_ptr<GstBooksMatchOutcome> outcome = co_await future;
    if (!self) co_return;
    GstBooksMatchOutcome& out = *outcome;

    f_.noteRecon = std::move(out.noteRecon);
    f_.noteReconTotals = std::move(out.noteReconTotals);
    f_.identity = std::move(out.identity);
    f_.identityTotals = std::move(out.identityTotals);
    f_.booksNoPurchaseWhy = std::move(out.booksNoPurchaseWhy);
    f_.universeNotes = std::move(out.universeNotes);
    f_.portalNoDocumentsWhy = std::move(out.portalNoDocumentsWhy);
    f_.booksTaxHeadsWhy = std::move(out.booksTaxHeadsWhy);
    if (out.consistencyFailure) {
      vlog::print(QStringLiteral("[gst-recon] ") + *out.consistencyFailure);
      if (isShown()) stop(kConsistency);
      co_return;
    }
    f_.noteEvidence = std::move(out.noteEvidence);
    f_.cases = std::move(out.cases);

    // 31, 32.
    if (!isShown()) co_return;
    land([&](GstBooksMatchFields& f) {
      f.rows = std::move(out.rows);
      if (!f.month.isEmpty()) {
        bool any = false;
        for (const auto& r : f.rows) any |= gstYyyymm(r.date) == f.month || gstYyyymm(r.portalDate) == f.month;
        if (!any) f.month.clear();
      }
      f.expandedRow.reset();
      f.statement = std::move(out.statement);
      f.months = std::move(out.months);
      f.booksCount = out.booksCount;
      f.portalCount = out.portalCount;
      f.skippedNoKey = out.skippedNoKey;
      f.unsyncedMonths = out.unsyncedMonths;
      f.staleNotInBooks = out.staleNotInBooks;
      f.dataQuality = std::move(out.dataQuality);
      f.selfCheckPassed = !f.booksFallback && f.booksNoPurchaseWhy.isEmpty() && f.portalNoDocumentsWhy.isEmpty();
      f.ranAt = Clock::instance().nowUtc().toLocalTime();
      f.loading = false;
    });
  } catch (const GstBooksMatchCapError& e) {
    if (self && self->isShown()) stop(e.userMessage());
  } catch (...) {
    const auto failure = std::current_exception();
    if (self && self->isShown())
      land([&](GstBooksMatchFields& f) {
        f.error = humanError(failure);
        f.loading = false;
      });
  }
}
