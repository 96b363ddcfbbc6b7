// The books-vs-portal screen's reads: the books' universe page by page, the bill references and the voucher type
// census, the ledger setup, the year's boot, input tax, and the match of books against the portal.
#include "screens/gst/gst_books_match_screen.h"
#include "screens/gst/gst_books_match_parts.h"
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

// Gathers what a books-against-portal run needs and puts the result into f_. boot() reads the
// register's years and the company, picks a year and calls match(); switchYear() calls match()
// again. match() pages the portal register, loads the ledger setup, reads the books with their
// bill references and voucher types, then runs the stages on a worker and lands the outcome. The
// screen may be closed during an await, so the main coroutines hold a QPointer to it and test that
// before touching members again. Reads that only help the match fail quietly; the others end the
// run with a sentence.
const QString kSelectCompany = QString::fromUtf8("Select a Tally company first — this compares against its purchase vouchers.");

// Shown in place of the failed check's own text, which match() writes to the log.
const QString kConsistency = QString::fromUtf8(
    "Internal consistency check failed — the reconciliation refused to show numbers it could not prove. Please report "
    "this; nothing is wrong with your data.");

// One universe page read into rows; a reply that does not read gives its failure, to be thrown on the UI thread.
struct UniversePage {
  std::vector<GstBookRow> rows;
  int headSplitMismatches = 0;
  // Null when the page was read. An exception on the worker is parked here, since the page itself
  // is what the future delivers.
  std::exception_ptr failure;
};

// A document without a type counts as an invoice, so leaving it untyped does not drop it from the
// comparison.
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
        // Points into the row, which outlives the call, so the text is not copied on the common
        // path.
        text[i] = &*it;
        any = true;
        break;
      }
  }
  if (!any) return;
  // Goes through the keys in the table's order, so with two bad amounts the error names the same
  // one however the row is arranged. Blanks around a number are accepted; an empty text is not a
  // number and throws.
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
  // A static, because the function returns a reference and an empty local would be gone by then.
  // For the same reason the reply must outlive the list taken from it.
  static const Json none = Json::array();
  if (!reply.is_object()) return none;
  const auto it = reply.find("rows");
  // A missing or null list means no rows; anything else that is not an array is an error, so a
  // malformed reply is not taken for the last page.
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
    // Rows read before the failure stay in the page, but fetchBooksUniverse rethrows before it
    // takes them.
    page.failure = std::current_exception();
  }
  return page;
}

// Accepts a number or its text and falls back to 0. 12.9 is cut to 12 and "12" gives 12, while
// "12.5" gives 0, because the text has to be a whole number.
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

// Lenient, unlike checkAmounts(): text that is no number gives 0 and does not stop the read.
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

// Works on its own copy of the request. A tax key with the same name as a request key replaces it.
Json withTax(Json request, const GstTaxSqlPredicates& tax) {
  const Json keys = tax.toParams();
  for (auto it = keys.begin(); it != keys.end(); ++it) request[it.key()] = it.value();
  return request;
}

}  // namespace

// Reads one financial year of the register, all document types, page by page. If the screen goes
// away it returns what it has, so callers must test their own pointer before using the result.
QCoro::Task<std::vector<GstDocPtr>> GstBooksMatchScreenState::pageAll(QString fy) {
  std::vector<GstDocPtr> docs;
  QPointer<GstBooksMatchScreenState> self(this);
  for (;;) {
    gst_engine::GstRegisterFilter filter;
    filter.fy = fy;
    filter.docType = QStringLiteral("ALL");
    // The next offset is the number of documents held so far, which stays right even if a page
    // comes back shorter than asked.
    filter.offset = qint64(docs.size());
    const GstRegister page = co_await services_->registerPage(companyId_, 2000, filter);
    if (!self) co_return docs;
    for (const auto& d : page.rows) docs.push_back(d);
    if (isShown())
      land([&](GstBooksMatchFields& f) {
        f.progress = QString::fromUtf8("Reading the GST portal register… ") + QString::number(docs.size()) +
                     QStringLiteral(" documents");
      });
    // Tested before the end of the register is, so a year above the cap fails even when this was
    // its last page. Exactly the cap is still accepted.
    if (qint64(docs.size()) > kRegisterCap) throw GstBooksMatchCapError(fy);
    // With 4,500 matched and pages of 2,000, the third starts at 4,000, brings 500 and ends the
    // loop. The test for an empty page prevents endless asking should the total be higher than the
    // rows delivered.
    if (page.rows.empty() || page.offset + qint64(page.rows.size()) >= page.matched) break;
  }
  co_return docs;
}

// Tries the detailed universe first and turns to the plain purchases list if that fails. Which of
// the two was used is left in f_.booksFallback, with the cause beside it.
QCoro::Task<std::vector<GstBookRow>> GstBooksMatchScreenState::fetchBooksUniverse(QString companyGuid, QString fromDate,
                                                                                  QString toDate) {
  // Cleared at the start because the page counts are added up, and a flag left from an earlier run
  // would label these rows as fallback.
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
      // Reached only when all allowed pages were full, so the end of the books was never seen.
      // Failing is preferred to matching against part of them.
      if (page == kUniversePages) throw GstBooksMatchCapError(f_.fy);
      Json request = withTax(pageRequest(companyGuid, fromDate, toDate, page * kUniversePage), tax);
      Json reply = co_await call(QStringLiteral("getGstBooksUniverse"), std::move(request));
      // The size has to be taken before the next line moves the reply away.
      const std::size_t count = rowsOf(reply).size();
      pages.push_back(QtConcurrent::run([reply = std::move(reply)] { return readUniversePage(reply); }));
      if (count < std::size_t(kUniversePage)) break;
    }
    // Awaited in the order the pages were asked for, so the rows keep the books' order whichever
    // worker finishes first.
    for (auto& future : pages) {
      UniversePage page = co_await future;
      // Thrown inside the try, so a page that does not parse leads to the fallback just as a
      // failed call does.
      if (page.failure) std::rethrow_exception(page.failure);
      f_.headSplitMismatches += page.headSplitMismatches;
      if (rows.empty())
        rows = std::move(page.rows);
      else
        rows.insert(rows.end(), std::make_move_iterator(page.rows.begin()), std::make_move_iterator(page.rows.end()));
    }
    co_return rows;
  } catch (const GstBooksMatchCapError&) {
    // Too many rows is an answer, not a failed read: the purchases list would cover the same
    // vouchers, so the error goes to the caller.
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
    // Stricter than rowsOf(): a reply without the voucher list throws, as there is no further
    // source to turn to.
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
      // The sign is dropped and amount steps in when the total is 0 or unreadable: total 0 with
      // amount -1180 gives 1180.
      r.value = total != 0 ? total : std::fabs(numberOf(v, "amount"));
      // Minus one marks the tax as unknown; a 0 would claim that the voucher carries none.
      r.gst = -1;
      rows.push_back(std::move(r));
    }
    // Compares the raw page size, so entries skipped above do not make a full page look like the
    // last.
    if (it->size() < size_t(kPurchasePage)) break;
  }
  co_return rows;
}

// Collects the distinct bill names of each voucher. The references are an aid to the match, so a
// failure gives an empty map and the run goes on without them.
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
        // The word "null" is refused too, or unrelated vouchers would share a bill of that name.
        if (guid.isEmpty() || bill.isEmpty() || guid == QLatin1String("null") || bill == QLatin1String("null")) continue;
        QStringList& names = refs[guid];
        // A bill listed twice for a voucher is kept once, in order of first appearance.
        if (!names.contains(bill)) names << bill;
      }
      if (list.size() < size_t(kBillRefPage)) break;
    }
  } catch (const std::exception&) {
    co_return QHash<QString, QStringList>{};
  }
  co_return refs;
}

// Reads how often each voucher type occurs, using the same tax selection as the books. On failure
// the rows gathered so far are dropped, so the match sees a whole census or none.
QCoro::Task<std::vector<GstVoucherTypeCensusRow>> GstBooksMatchScreenState::fetchVoucherTypeCensus(QString companyGuid,
                                                                                                  QString fromDate,
                                                                                                  QString toDate) {
  std::vector<GstVoucherTypeCensusRow> out;
  try {
    Json request = withTax(periodRequest(companyGuid, fromDate, toDate), taxPredicates());
    const Json reply = co_await call(QStringLiteral("getGstVoucherTypeCensus"), std::move(request));
    for (const auto& r : rowsOf(reply)) {
      if (!r.is_object()) continue;
      // The values are filled in by position and must follow the field order of the row type.
      out.push_back({json::textOf(r, "name"), json::textOf(r, "parent"), json::textOf(r, "reserved_name"),
                     countOf(r, "vouchers"), countOf(r, "with_input_gst"), countOf(r, "with_gstin")});
    }
  } catch (const std::exception&) {
    co_return std::vector<GstVoucherTypeCensusRow>{};
  }
  co_return out;
}

void GstBooksMatchScreenState::landFailure(const std::exception_ptr& failure) {
  land([&](GstBooksMatchFields& f) {
    f.error = humanError(failure);
    f.loading = false;
  });
}

// Leaves the setup unset when it cannot be loaded and does not throw, so match() goes on to ask
// taxPredicates() and lets its refusal decide.
QCoro::Task<void> GstBooksMatchScreenState::loadLedgerSetup(QString companyGuid) {
  try {
    f_.ledgerSetup = co_await gstLoadLedgerSetup(companyGuid, *papers_);
  } catch (...) {
    f_.ledgerSetup.reset();
  }
}

// Runs the first load: register diagnostics, company, default year, then match().
QCoro::Task<void> GstBooksMatchScreenState::boot() {
  QPointer<GstBooksMatchScreenState> self(this);
  land([](GstBooksMatchFields& f) {
    f.loading = true;
    f.error.clear();
  });
  try {
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Reading your GST documents…"); });
    // One row is enough here: the years and diagnostics come with the page, not from its rows.
    const GstRegister head = co_await services_->registerPage(companyId_, 1, gst_engine::GstRegisterFilter{});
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
    // Keeps a section only if it is credit that belongs here and holds at least one record.
    for (const auto& s : head.diagnostics.unparsedSections())
      if (s.isCreditThatBelongsHere() && s.records() > 0) f_.unparsedSections.push_back(s);
    f_.ownersUncertain = head.diagnostics.ownersUncertain();
    f_.unreadableFiles = head.diagnostics.unreadableFiles();
    f_.unreadableFileList = head.diagnostics.unreadableFileList();
    f_.company = co_await services_->selectedCompany();
    if (!self) co_return;
    // A year already chosen is kept; the default is worked out from the register's years and the
    // company's own period.
    if (f_.fy.isEmpty()) {
      Json period = Json::object();
      for (const char* key : {"starting_from", "ending_at"}) {
        const QString text = books_match_parts::companyText(f_.company, key).trimmed();
        if (!text.isEmpty()) period[key] = json::toStd(text);
      }
      f_.fy = defaultMatchYear(f_.years, period);
    }
    co_await match();
  } catch (...) {
    // The pointer is tested first, since the screen may have gone while something was awaited.
    if (self && self->isShown()) landFailure(std::current_exception());
  }
}

// The year is landed before the match starts, because match() takes its year from f_.fy.
void GstBooksMatchScreenState::switchYear(const QString& fy) {
  land([&](GstBooksMatchFields& f) { f.fy = fy; });
  launchAndLog(match(), QStringLiteral("[gst-recon] "));
}

QCoro::Task<void> GstBooksMatchScreenState::loadItc() {
  QPointer<GstBooksMatchScreenState> self(this);
  // Each call takes a new number. If the year is switched while call 1 is waiting, call 2 raises
  // the token to 2 and the late answer of call 1 is dropped.
  const int token = ++f_.itcToken;
  std::optional<std::vector<gst_engine::GstItcYear>> years;
  QString error;
  try {
    years = co_await services_->itcPosition(companyId_);
  } catch (...) {
    // Only the first line of the sentence is kept, as the section prints it as a single fact.
    error = humanError(std::current_exception()).section(u'\n', 0, 0);
  }
  if (!self || !self->isShown() || f_.itcToken != token) co_return;
  // Both are written together. After a failure years is still unset, so the section sees the error
  // without figures from an earlier read.
  land([&](GstBooksMatchFields& f) {
    f.itcYears = years;
    f.itcError = error;
  });
}

// Runs one comparison from start to end for the year in f_.fy. The order of the reads matters: the
// ledger setup settles the tax selection, which the books query needs, and the worker starts once
// all inputs are in hand.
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
    // Stays false until the last landing, so a run that stops halfway does not keep the earlier
    // verdict.
    f.selfCheckPassed = false;
    f.itcYears.reset();
    f.itcError.clear();
    // Selection, open row and drawer belong to the previous run's rows, which are about to be
    // replaced.
    f.selected.clear();
    f.selectionAnchor.reset();
    f.expandedRow.reset();
    f.drawerRow.reset();
    f.rowNotice.clear();
    f.drawerHistory.reset();
  });
  // Started without waiting: the ITC position has its own error field, so its failure does not
  // stop the match.
  launchAndLog(loadItc(), QStringLiteral("[gst-recon] "));
  try {
    // 3 to 6. The portal side.
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Reading the GST portal register…"); });
    // A copy, because f_.fy may be changed while this run is waiting; the reads below have to stay
    // on one year.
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
      // Tallied twice, by label for the status bar and by type for the compared section. Absolute
      // amounts keep opposite signs from cancelling: 500 and -300 count as 800 of tax left out.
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
    // The following year's invoices are added only if the register holds that year, which spares a
    // read that could bring nothing.
    if (!next.isEmpty() && f_.years.contains(next)) {
      for (const auto& d : co_await pageAll(next))
        if (isInvoice(*d)) in.nextYearInvoices.push_back(d);
      if (!self) co_return;
    }

    // 7 to 10. The company, its ledger set-up and the tax-head selection.
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Reading your Tally purchase vouchers…"); });
    f_.company = co_await services_->selectedCompany();
    if (!self) co_return;
    const QString companyGuid = books_match_parts::companyText(f_.company, "company_guid").trimmed();
    if (companyGuid.isEmpty()) co_return stop(kSelectCompany);
    co_await loadLedgerSetup(companyGuid);
    if (!self) co_return;
    // Has to follow the ledger setup. A refusal ends the run before the books are queried.
    const GstTaxSqlPredicates tax = taxPredicates();
    if (!tax.refusal.isEmpty()) co_return stop(tax.refusal);

    // 11, 16. The books, bill references and census, one after another.
    const auto period = range(fy);
    const QString fromDate = period.first, toDate = period.second;
    in.books = co_await fetchBooksUniverse(companyGuid, fromDate, toDate);
    if (!self) co_return;
    // Read after the await, since fetchBooksUniverse() is what sets the flag.
    in.booksFallback = f_.booksFallback;
    in.billRefs = co_await fetchBillReferences(companyGuid, fromDate, toDate);
    if (!self) co_return;
    in.census = co_await fetchVoucherTypeCensus(companyGuid, fromDate, toDate);
    if (!self) co_return;

    // 22. The review decisions, filed under the Tally company.
    try {
      f_.review = co_await papers_->load(companyGuid, fy);
    } catch (...) {
      // Decisions that cannot be loaded do not stop the figures: the run continues without them
      // and the message is kept apart from the main error.
      f_.review.reset();
      f_.papersError = QStringLiteral("Please close this screen and open it again.");
    }
    if (!self) co_return;

    // 18 to 30 on a worker, over copies.
    land([](GstBooksMatchFields& f) { f.progress = QString::fromUtf8("Matching…"); });
    // The worker holds its own share of the stages, so they stay alive even if the screen closes
    // before it finishes.
    std::shared_ptr<const GstBooksMatchStages> stages = stages_;
    // The outcome comes back behind a pointer: a future's result is handed out as a copy, and copying (then
    // freeing) every row on the main thread is what would hold it up.
    QFuture<std::shared_ptr<GstBooksMatchOutcome>> future = QtConcurrent::run(
        [stages, in = std::move(in)] { return std::make_shared<GstBooksMatchOutcome>(stages->run(in)); });
    const std::shared_ptr<GstBooksMatchOutcome> outcome = co_await future;
    if (!self) co_return;
    GstBooksMatchOutcome& out = *outcome;

    // Taken over before the consistency check, so the notes and the reasons for empty sides remain
    // available when the figures are refused.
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
    // Rows, statement, months and counts land in one step, so the screen does not draw new rows
    // beside old totals.
    land([&](GstBooksMatchFields& f) {
      f.rows = std::move(out.rows);
      if (!f.month.isEmpty()) {
        bool any = false;
        // A month filter survives if a row carries that month on either side. Otherwise it is
        // cleared, as it would hide the whole new result.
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
      // Depends on the two reasons stored above. Fallback books or an empty side withhold the pass
      // even though the match itself ran through.
      f.selfCheckPassed = !f.booksFallback && f.booksNoPurchaseWhy.isEmpty() && f.portalNoDocumentsWhy.isEmpty();
      f.ranAt = Clock::instance().nowUtc().toLocalTime();
      f.loading = false;
    });
  } catch (const GstBooksMatchCapError& e) {
    // The cap error brings its own sentence for the user; the handler below words other failures
    // through humanError().
    if (self && self->isShown()) stop(e.userMessage());
  } catch (...) {
    if (self && self->isShown()) landFailure(std::current_exception());
  }
}
