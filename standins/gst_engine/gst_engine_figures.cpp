// The stand-in's figures over what was downloaded: months, suppliers, the credit position and the 2A/2B
// comparison.
#include "gst_recon/gst_portal_collapse.h"
#include "standins/gst_engine/gst_engine_standin.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace gst_engine_standin {

namespace {
// Rounds to two decimals, so 12.346 becomes 12.35. Sums are kept unrounded and pass through here
// only when sent, which keeps small errors from adding up.
double figureRounded(double v) { return std::round(v * 100.0) / 100.0; }

// One copy of each document, superseded ones left out: what the figures below count.
std::vector<gst_recon::GstDocPtr> standing(const std::vector<gst_recon::GstDocPtr>& docs, const QString& fy = QStringLiteral("ALL")) {
  // The year is filtered first, so duplicates are collapsed only among documents of the year asked
  // for; "ALL" lets every year in.
  std::vector<gst_recon::GstDocPtr> in;
  for (const auto& d : docs)
    if (fy == u"ALL" || d->financialYear() == fy) in.push_back(d);
  std::vector<gst_recon::GstDocPtr> out;
  for (const auto& d : gst_recon::collapsePortalDuplicates(in).kept)
    if (!d->isSuperseded()) out.push_back(d);
  return out;
}
// One reason is enough to put the document's whole tax at risk, and a document with two reasons
// still adds its tax once.
bool risky(const gst_recon::GstDoc& d) { return d.itcAvailable() == u"No" || d.supplierFiledGstr3B() == u"Not filed" || d.invoicedAfterCancellation(); }
}  // namespace

void GstEngineStandin::months(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  struct Month {
    int documents = 0, blocked = 0, not3b = 0;
    double tax = 0, atRisk = 0;
  };
  QMap<QString, Month> byPeriod;  // yyyymm
  // Takes every year, since the months call has no year filter.
  for (const auto& d : standing(docsOf(c->id).ptrs)) {
    const QString p = d->returnPeriod();
    // The period arrives as mmyyyy and is turned round so the map sorts by time: "042024" becomes
    // "202404" and comes before "202501". A month not seen before starts from zeros.
    Month& m = byPeriod[p.mid(2) + p.left(2)];
    ++m.documents;
    m.tax += d->totalTax();
    if (risky(*d)) m.atRisk += d->totalTax();
    // The two counters are independent: a document that is blocked and also lacks the supplier's
    // 3B raises both, though its tax went into atRisk once.
    m.blocked += d->itcAvailable() == u"No" ? 1 : 0;
    m.not3b += d->supplierFiledGstr3B() == u"Not filed" ? 1 : 0;
  }
  Json list = Json::array();
  for (auto it = byPeriod.begin(); it != byPeriod.end(); ++it) {
    // Turned back to mmyyyy for financialYearOf: "202404" gives "042024", while the reply shows
    // "2024-04". Months without documents have no entry.
    const QString mmyyyy = it.key().mid(4) + it.key().left(4);
    list.push_back(Json{{"period", json::toStd(it.key().left(4) + QLatin1Char('-') + it.key().mid(4))},
                        {"financialYear", json::toStd(financialYearOf(mmyyyy))},
                        {"month", it.key().mid(4).toInt()},
                        {"year", it.key().left(4).toInt()},
                        {"documents", it->documents},
                        {"totalTax", figureRounded(it->tax)},
                        {"taxAtRisk", figureRounded(it->atRisk)},
                        {"itcBlocked", it->blocked},
                        {"gstr3bNotFiled", it->not3b}});
  }
  send(out, 200, Json{{"ok", true}, {"months", list}});
}

void GstEngineStandin::suppliers(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  const QString fy = r.query("fy").value_or(QStringLiteral("ALL"));
  // Text that is not a number reads as 0 and gives no rows; 900 is cut to 500, -3 becomes 0, and
  // no limit at all means 6.
  const int limit = std::clamp(r.query("limit").value_or(QStringLiteral("6")).toInt(), 0, 500);
  const bool riskyOnly = r.query("risky").value_or(QString()) == u"1";
  struct Supplier {
    QString gstin, name;
    double tax = 0, atRisk = 0, notYetDue = 0;
    int blocked = 0, not3b = 0;
  };
  QHash<QString, Supplier> by;
  for (const auto& d : standing(docsOf(c->id).ptrs, fy)) {
    // Documents without a supplier GSTIN are left out of the rows and of the totals below.
    if (d->supplierGstin().isEmpty()) continue;
    Supplier& s = by[d->supplierGstin()];
    s.gstin = d->supplierGstin();
    // The name is overwritten each time, so the last document read decides it.
    s.name = d->supplierName();
    s.tax += d->totalTax();
    if (risky(*d)) s.atRisk += d->totalTax();
    s.blocked += d->itcAvailable() == u"No" ? 1 : 0;
    s.not3b += d->supplierFiledGstr3B() == u"Not filed" ? 1 : 0;
  }
  QList<Supplier> list = by.values();
  // Most tax at risk first, then most tax, then GSTIN. A QHash gives its values in no fixed order,
  // and as each GSTIN occurs once the last step makes the result repeatable.
  std::sort(list.begin(), list.end(), [](const Supplier& a, const Supplier& b) {
    return a.atRisk != b.atRisk ? a.atRisk > b.atRisk : (a.tax != b.tax ? a.tax > b.tax : a.gstin < b.gstin);
  });
  int riskyCount = 0;
  double totalAtRisk = 0;
  Json out_ = Json::array();
  for (const Supplier& s : list) {
    // Counted before the filter and the limit, so the totals cover the whole year: of 10 suppliers
    // with 4 risky, a limit of 2 sends 2 rows but reports 10 and 4. A supplier whose sum at risk
    // is zero or less does not count as risky.
    if (s.atRisk > 0) ++riskyCount, totalAtRisk += s.atRisk;
    if ((riskyOnly && s.atRisk <= 0) || int(out_.size()) >= limit) continue;
    out_.push_back(Json{{"supplierGstin", json::toStd(s.gstin)}, {"supplierName", json::toStd(s.name)}, {"totalTax", figureRounded(s.tax)},
                        {"taxAtRisk", figureRounded(s.atRisk)}, {"itcBlocked", s.blocked}, {"gstr3bNotFiled", s.not3b}});
  }
  send(out, 200, Json{{"ok", true}, {"suppliers", out_}, {"totalSuppliers", list.size()}, {"riskySuppliers", riskyCount},
                      {"totalTaxAtRisk", figureRounded(totalAtRisk)}, {"suppliersNotYetDue", 0}, {"totalTaxNotYetDue", 0.0}});
}

void GstEngineStandin::itcPosition(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  const Docs& all = docsOf(c->id);
  Json years = Json::array();
  for (const QString& fy : portal().financialYears) {
    double available = 0, atRisk = 0, cancelledTax = 0;
    int cancelledDocs = 0;
    QSet<QString> months2B;
    // Goes through the raw documents, so a 2B month counts as on file even when its documents are
    // superseded or collapsed away below. The set counts each period once.
    for (const Json& d : all.docs)
      if (json::textOf(d, "financialYear") == fy && json::textOf(d, "source") == u"2B") months2B.insert(json::textOf(d, "returnPeriod"));
    for (const auto& d : standing(all.ptrs, fy)) {
      // Credit available comes from 2B alone, without blocked documents. The at-risk sum takes
      // both sources and only the missing 3B, so it is narrower than risky().
      if (d->source() == u"2B" && d->itcAvailable() != u"No") available += d->totalTax();
      if (d->supplierFiledGstr3B() == u"Not filed") atRisk += d->totalTax();
      if (d->invoicedAfterCancellation()) ++cancelledDocs, cancelledTax += d->totalTax();
    }
    // What the company's own 3B files claimed.
    double claimed = 0;
    int claimedMonths = 0;
    for (const QString& p : periodsOf(fy)) {
      QFile f(returnFile(c->id, Task{fy, p, QStringLiteral("GSTR3B"), {}, {}}));
      // A month without a saved 3B is passed over and lowers claimedMonths, which later makes the
      // year not comparable.
      if (!f.open(QIODevice::ReadOnly)) continue;
      try {
        // A file that does not parse throws here, before the month is counted, and the loop goes
        // on with the next period.
        const Json content = json::parse(f.readAll());
        if (content.value("filed", false) != true) continue;
        ++claimedMonths;
        claimed += num(content["return"], "itcClaimed");
      } catch (const std::exception&) {
      }
    }
    int availableMonths = int(months2B.size());
    // A reason asked for by the test: the months on file say it, and the year is not comparable.
    const QString forced = config_.itcNotComparable;
    // Each forced reason also bends the figures to fit it: the partial ones cap the months at 7,
    // below the 12 a comparison needs, and no3b drops the claimed amounts from the reply.
    if (forced == u"no3b") claimedMonths = 0;
    if (forced == u"partial3b") claimedMonths = std::min(claimedMonths, 7);
    if (forced == u"partial2b") availableMonths = std::min(availableMonths, 7);
    if (forced == u"no2b") {
      availableMonths = 0;
      available = 0;
    }
    Json y{{"financialYear", json::toStd(fy)}, {"available", figureRounded(available)}, {"availableMonths", availableMonths},
           {"claimedMonths", claimedMonths}, {"atRisk", figureRounded(atRisk)}, {"atRiskNotYetDue", 0.0},
           {"cancelledTax", figureRounded(cancelledTax)}, {"cancelledDocs", cancelledDocs}, {"claimedOutside2B", 0.0},
           {"claimedOutside2BByType", Json::object()}};
    // These keys are sent only when at least one month was claimed, so a missing claim differs
    // from a claim of zero. With 1000 available and 1200 claimed the difference is -200.
    if (claimedMonths > 0) {
      y["claimed"] = figureRounded(claimed);
      y["reversed"] = 0.0;
      y["difference"] = figureRounded(available - claimed);
    }
    // All 12 months are needed on both sides. Otherwise a missing 3B is named first, then 2B, then
    // a partial 3B: 10 months of 2B with 8 of 3B gives "partial2b".
    const bool comparable = forced.isEmpty() && availableMonths == 12 && claimedMonths == 12;
    y["comparable"] = comparable;
    if (!forced.isEmpty())
      y["notComparableReason"] = json::toStd(forced);
    else if (!comparable)
      y["notComparableReason"] = claimedMonths == 0 ? "no3b" : (availableMonths < 12 ? "partial2b" : "partial3b");
    years.push_back(y);
  }
  send(out, 200, Json{{"ok", true}, {"years", years}});
}

void GstEngineStandin::recon2a2b(const RecordedRequest& r, const std::shared_ptr<Responder>& out) {
  const Company* c = companyOf(r, out);
  if (!c) return;
  const QString fy = r.query("fy").value_or(QStringLiteral("ALL"));
  const Docs& all = docsOf(c->id);
  struct Pair {
    const Json* a = nullptr;
    const Json* b = nullptr;
  };
  // The pairs point into all.docs and copy nothing, so that list has to stay unchanged until the
  // rows are built. The map sorts by key, which puts the rows in order of GSTIN.
  QMap<QString, Pair> pairs;
  for (const Json& d : all.docs) {
    if ((fy != u"ALL" && json::textOf(d, "financialYear") != fy) || superseded(d)) continue;
    // Built for its document number and type, which go into the key; the amounts are read from the
    // Json itself.
    const gst_recon::GstDoc doc(d);
    // The period is left out of the key: a copy in 2A a month later is the same document.
    const QString key = json::textOf(d, "supplierGstin") + QLatin1Char('|') + gst_recon::normalisePortalDocNo(doc.docNo()) +
                        QLatin1Char('|') + doc.docType();
    // One entry collects both sides. A second copy from the same source replaces the first, so a
    // pair holds at most one of each.
    Pair& p = pairs[key];
    (json::textOf(d, "source") == u"2A" ? p.a : p.b) = &d;
  }
  // The two arrays run in parallel: kFields[i] is the name in the reply for the document's
  // kKeys[i]. A new amount needs an entry in both at the same place and the loops' 6 raised.
  static const char* kFields[] = {"taxable", "igst", "cgst", "sgst", "cess", "invValue"};
  static const char* kKeys[] = {"taxableValue", "igst", "cgst", "sgst", "cess", "invoiceValue"};
  auto values = [](const Json& d) {
    Json m = Json::object();
    for (int i = 0; i < 6; ++i) m[kFields[i]] = num(d, kKeys[i]);
    return m;
  };
  Json rows = Json::array();
  QMap<QString, std::pair<int, double>> byStatus;
  QSet<QString> suppliers;
  int not3b = 0, blocked = 0, count = 0;
  double atRisk = 0, totalTax = 0;
  for (auto it = pairs.begin(); it != pairs.end(); ++it) {
    const Pair& p = *it;
    // An entry exists only once a side was set, so one of the two pointers is there. The 2B copy
    // is preferred, and the row and the totals take their amounts from it.
    const Json& d = p.b ? *p.b : *p.a;
    QString status = p.a && p.b ? QStringLiteral("MATCHED") : (p.a ? QStringLiteral("ONLY_2A") : QStringLiteral("ONLY_2B"));
    Json diff = Json::object();
    if (p.a && p.b)
      for (int i = 0; i < 6; ++i) {
        // 2B minus 2A, so a positive value means 2B is higher. Rounding first removes
        // floating-point noise: 1000.00 against 999.50 gives -0.5 and a mismatch, while a gap of
        // 0.004 becomes 0 and stays matched.
        const double delta = figureRounded(num(*p.b, kKeys[i]) - num(*p.a, kKeys[i]));
        if (std::abs(delta) >= 0.01) {
          diff[kFields[i]] = delta;
          status = QStringLiteral("MISMATCH");
        }
      }
    // A document may carry the status a newer engine would give it, one this build does not know.
    if (const QString named = json::textOf(d, "standinStatus"); !named.isEmpty()) status = named;
    const QString remark = status == u"MATCHED" ? QStringLiteral("Same in GSTR-2A and GSTR-2B.")
                           : status == u"MISMATCH" ? QStringLiteral("GSTR-2A and GSTR-2B disagree on the amounts.")
                           : status == u"ONLY_2A" ? QStringLiteral("In GSTR-2A only: the supplier filed after the 2B cut-off, or the credit moved to a later 2B.")
                                                  : QStringLiteral("In GSTR-2B only: not in the GSTR-2A that was downloaded.");
    Json row{{"supplier", d.value("supplierName", "")}, {"ctin", d.value("supplierGstin", "")}, {"docType", d.value("docType", "")},
             {"docNo", d.value("docNo", "")}, {"docDate", d.value("docDate", "")}, {"pos", d.value("placeOfSupply", "")},
             {"invValue", num(d, "invoiceValue")}, {"taxable", num(d, "taxableValue")}, {"igst", num(d, "igst")},
             {"cgst", num(d, "cgst")}, {"sgst", num(d, "sgst")}, {"cess", num(d, "cess")}, {"tax", num(d, "totalTax")},
             {"status", json::toStd(status)}, {"in2A", p.a != nullptr}, {"in2B", p.b != nullptr},
             {"r1Date", d.value("supplierFiledGstr1On", "")}, {"filed3B", d.value("supplierFiledGstr3B", "")},
             {"itcAvailable", d.value("itcAvailable", "")}, {"remark", json::toStd(remark)}, {"diff", diff}};
    // A missing side is sent as null, so both keys are in every row.
    row["a2"] = p.a ? values(*p.a) : Json(nullptr);
    row["b2"] = p.b ? values(*p.b) : Json(nullptr);
    rows.push_back(row);
    // Filed under the final status, after any named one has replaced the computed one. Tax comes
    // from d alone, so an invoice of 180 found on both sides adds 180, not 360.
    auto& bucket = byStatus[status];
    ++bucket.first;
    bucket.second += num(d, "totalTax");
    ++count;
    totalTax += num(d, "totalTax");
    if (const QString g = json::textOf(d, "supplierGstin"); !g.isEmpty()) suppliers.insert(g);
    // A missing 3B adds to the tax at risk; a blocked credit is only counted.
    if (json::textOf(d, "supplierFiledGstr3B") == u"Not filed") ++not3b, atRisk += num(d, "totalTax");
    if (json::textOf(d, "itcAvailable") == u"No") ++blocked;
  }
  // Holds only statuses that occurred, so a reader must expect missing ones.
  Json statuses = Json::object();
  for (auto it = byStatus.begin(); it != byStatus.end(); ++it)
    statuses[json::toStd(it.key())] = Json{{"count", it->first}, {"tax", figureRounded(it->second)}};
  Json fys = Json::array();
  // Lists the years the portal knows, whatever fy was asked for.
  for (const QString& y : portal().financialYears) fys.push_back(json::toStd(y));
  Json unreadable = Json::array();
  // Files that could not be read are reported whichever year was asked for, as the year filter
  // above works on documents only.
  for (const QString& u : all.unreadable) unreadable.push_back(json::toStd(u));
  send(out, 200, Json{{"ok", true}, {"rows", rows}, {"financialYears", fys},
                      {"summary", {{"byStatus", statuses}, {"total", {{"count", count}, {"tax", figureRounded(totalTax)}}},
                                   {"suppliers", suppliers.size()}, {"notFiled3B", not3b}, {"itcBlocked", blocked},
                                   {"atRiskTax", figureRounded(atRisk)}}},
                      {"unreadableFiles", all.unreadable.size()}, {"unreadableFileList", unreadable}});
}

}  // namespace gst_engine_standin
