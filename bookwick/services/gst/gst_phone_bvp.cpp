/*
 * Fetches one reconciliation, reads the JSON into rows, counts and totals on a worker, and turns a
 * server refusal or an unreadable reply into a `GstPhoneBvp` that carries a code and a sentence.
 * Callers test `usable()`, which looks at the code alone, so each refusal must have a non-empty
 * one. The totals are worked out last, from the finished rows.
 */
#include "services/gst/gst_phone_bvp.h"

#include "core/clock.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/on_worker.h"
#include "gst_recon/gst_books_match_view.h"
#include "gst_recon/gst_bvp_row_wire.h"
#include "gst_recon/gst_explain.h"
#include "services/api/api_client.h"
#include "services/gst/gst_bvp_logic.h"
#include "services/api/cloud_route.h"
#include "services/gst/gst_working_papers.h"

#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

using gst_recon::GstBvpRow;

GstPhoneBvp GstPhoneBvp::refused(QString code, QString sentence) {
  GstPhoneBvp r;
  r.refusalCode = std::move(code);
  r.refusal = std::move(sentence);
  return r;
}

namespace {

const QString kLog = QStringLiteral("[GST] ");

// A value that is not a number, or that `truncated` cannot give, counts as 0 and does not refuse
// the reply.
qint64 wholeOr0(const Json& v) {
  if (!v.is_number()) return 0;
  return gst_recon::wire::truncated(v).value_or(0);
}

QString keyText(const std::string& key) { return QString::fromStdString(key); }

}  // namespace

GstPhoneBvp gstPhoneBvpFromReply(const Json& reply) {
  // Points into the reply, at the envelope or at its `data`, so nothing is copied and the reply
  // must stay alive until this function returns.
  const Json* map = &reply;
  if (reply.is_object())
    if (const auto d = reply.find("data"); d != reply.end() && d->is_object()) map = &*d;
  const Json* rows = map->is_object() ? gst_recon::wire::at(*map, "rows") : nullptr;
  const Json* published = map->is_object() ? gst_recon::wire::at(*map, "published") : nullptr;
  // Rows and published counts are the two parts a reconciliation cannot do without; the parts read
  // further down may be missing.
  if (!rows || !rows->is_array() || !published || !published->is_object())
    return GstPhoneBvp::refused(QStringLiteral("reply_unreadable"), GstPhoneBvp::kNotAReconciliation);

  GstPhoneBvp out;
  // One unreadable row refuses the whole reply, since totals over the remaining rows would look
  // complete and be wrong. A view that is present but unreadable does the same, while an absent
  // one leaves the pointer null.
  try {
    out.rows.reserve(rows->size());
    for (const Json& row : *rows) {
      if (!row.is_object()) throw FormatError(QStringLiteral("a reconciliation row is not an object"));
      out.rows.push_back(gst_recon::gstBvpRowFromJson(row));
    }
    if (const Json* view = gst_recon::wire::at(*map, "view"); view && view->is_object())
      out.view = std::make_shared<const gst_recon::GstBooksMatchView>(gst_recon::GstBooksMatchView::fromJson(*view));
  } catch (const std::exception& e) {
    return GstPhoneBvp::refused(QStringLiteral("reply_unreadable"),
                                QStringLiteral("This reconciliation uses something this version of the app cannot read (") +
                                    errorText(e) + QStringLiteral("). Update the app to see it."));
  }
  // Read more leniently than the rows: an entry that is not an object, or a case that cannot be
  // answered, is skipped.
  if (const Json* cases = gst_recon::wire::at(*map, "decisionCases"); cases && cases->is_array())
    for (const Json& c : *cases) {
      if (!c.is_object()) continue;
      GstDecisionCase dc = GstDecisionCase::fromEngineRow(c);
      if (dc.isAnswerable()) out.decisionCases.push_back(std::move(dc));
    }
  for (auto it = published->begin(); it != published->end(); ++it) out.published[keyText(it.key())] = wholeOr0(it.value());
  out.taxBasis = gst_recon::wire::text(gst_recon::wire::at(*map, "taxBasis"));
  out.registerBuiltAt = gst_recon::wire::text(gst_recon::wire::at(*map, "registerBuiltAt"));
  if (const Json* n = gst_recon::wire::at(*map, "booksTaxHeadsRefused")) out.booksTaxHeadsRefused = wholeOr0(*n);
  if (const Json* c = gst_recon::wire::at(*map, "selfCheck"); c && c->is_object())
    out.selfCheck = GstPhoneSelfCheck{gst_recon::wire::flag(gst_recon::wire::at(*c, "passed")),
                                      gst_recon::wire::text(gst_recon::wire::at(*c, "reason"))};
  out.tally = std::make_shared<const GstPhoneBvpTally>(gstPhoneBvpTally(out.rows));
  return out;
}

bool bvpPhoneRestsOnDocNumber(const GstBvpRow& row) {
  using gst_recon::MatchKind;
  // A row without a GSTIN in the books has a narrower rule: just the plain number kind counts, so
  // `exact` gives false here though it gives true in the switch.
  if (row.noGstinInBooks) return row.matchKind == MatchKind::number;
  switch (row.matchKind) {
    case MatchKind::exact:
    case MatchKind::number:
    case MatchKind::shortNumber:
    case MatchKind::rebound:
    case MatchKind::pan:
    case MatchKind::wrongGstinByDoc:
      return true;
    default:
      return false;
  }
}

GstPhoneBvpTally gstPhoneBvpTally(const std::vector<GstBvpRow>& rows) {
  using gst_recon::GstBucket;
  GstPhoneBvpTally t;
  for (const auto& r : rows) {
    const auto published = r.published();
    if (!published) continue;
    const int at = int(*published);
    // The group's number is the index into arrays of four, so a value outside 0 to 3 must be
    // dropped before it is used.
    if (at < 0 || at > 3) continue;
    const bool explained = gstRowExplained(r);
    // The conditional picks the array first, then the group's slot in it is incremented.
    ++(explained ? t.explained : t.toReview)[at];
    switch (*published) {
      case GstBucket::missingInPortal:
        // Input tax exposed: open bills the books claim that no supplier filed.
        if (explained) break;
        ++t.exposedN;
        t.exposedValue += r.booksValue;
        // A negative `booksGst` means that no tax is stated. A claimed row with 1800 adds 1800 to
        // the exposed tax, a claimed row with -1 adds one to `exposedNoTax`, and an unclaimed row
        // touches neither, though its count and value are already in.
        if (r.gstClaimed && r.booksGst >= 0) t.exposedTax += r.booksGst;
        if (r.gstClaimed && r.booksGst < 0) ++t.exposedNoTax;
        break;
      case GstBucket::missingInBooks:
        if (explained) break;
        ++t.notInBooksN;
        t.notInBooksTax += r.portalTax;
        break;
      case GstBucket::amountDiffers: {
        // Unlike the two missing groups, explained rows are counted here as well.
        ++t.differsN;
        if (r.booksGst < 0) {
          ++t.differsNoTax;
          break;
        }
        // Books 1800 against portal 1500 adds 300 to `booksHigher`; 1000 against 1200 adds 200 to
        // `portalHigher`. Netting them to 100 would hide both differences.
        const double d = r.booksGst - r.portalTax;
        if (d > 0) t.booksHigher += d;
        else if (d < 0) t.portalHigher += -d;
        break;
      }
      case GstBucket::matched:
        ++t.matchedN;
        t.matchedTax += r.portalTax;
        t.onNumber += bvpPhoneRestsOnDocNumber(r);
        break;
    }
  }
  return t;
}

GstPhoneBvp gstPhoneBvpFromRefusal(int httpStatus, const QString& code, const QString& message) {
  // Without the fallback an empty code would make the refusal look usable; status 502 with no code
  // becomes "http_502".
  return GstPhoneBvp::refused(code.isEmpty() ? QStringLiteral("http_") + QString::number(httpStatus) : code,
                              message.trimmed().isEmpty() ? GstPhoneBvp::kServerDefault : message);
}

GstPhoneBvp gstPhoneBvpUnreachable(const QString& failureText) {
  return GstPhoneBvp::refused(QStringLiteral("unreachable"),
                              QStringLiteral("The reconciliation could not be fetched (") + failureText +
                                  QStringLiteral("). Nothing is shown rather than a guess. Check the connection and try again."));
}

QCoro::Task<GstPhoneBvp> gstFetchPhoneBvp(GstPhoneBvpRequest request, CallRoutePtr route) {
  // The route is settled before the first await, so a null pointer from the caller or the default
  // argument is never called.
  if (!route) route = longCloudRoute();
  Json body{{"companyGuid", json::toStd(request.companyGuid)},
            {"recipientGstin", json::toStd(request.recipientGstin)},
            {"fy", json::toStd(request.fy)},
            {"fromDate", json::toStd(request.fromDate)},
            {"toDate", json::toStd(request.toDate)}};
  Json reply;
  try {
    reply = co_await route->call(QStringLiteral("getGstReconciliation"), std::move(body));
  } catch (const ApiException& e) {
    vlog::print(kLog + QStringLiteral("reconciliation refused: ") + e.text());
    co_return gstPhoneBvpFromRefusal(e.statusCode(), e.code(), e.message());
  }
  // A year's reply holds thousands of rows: read away from the UI thread, landed in one piece.
  // The reply is freed on the worker too, once read.
  auto reading = onWorker([reply = std::make_shared<Json>(std::move(reply))]() mutable {
    GstPhoneBvp bvp = gstPhoneBvpFromReply(*reply);
    reply.reset();
    return bvp;
  });
  co_return co_await reading;
}

std::optional<QString> gstPhoneProvisionalMonthOf(const GstBvpRow& row, const QStringList& unsyncedMonths) {
  const auto key = gst_recon::gstYyyymm(row.date);
  // The months in the list must be in the form `gstYyyymm` gives, as they are compared as text. A
  // row date that yields no key gives no label.
  if (!key || !unsyncedMonths.contains(*key)) return std::nullopt;
  return gst_recon::gstMonthLabel(*key);
}

std::shared_ptr<const GstPhoneDeps> GstPhoneDeps::make() {
  auto deps = std::make_shared<GstPhoneDeps>();
  deps->service = std::make_shared<const GstPhoneService>();
  // Papers and clock are shared instances held by bare pointer; this object does not own them.
  deps->papers = &GstServerWorkingPapers::instance();
  // Passes no route, so each fetch takes the long cloud route.
  deps->fetchBvp = [](GstPhoneBvpRequest request) { return gstFetchPhoneBvp(std::move(request)); };
  deps->clock = &Clock::instance();
  return deps;
}
