/*
 * Turns a list of portal documents into the filtered register with its figures, in two stages.
 * Building the base lowers the search texts and collapses duplicates once; each query then walks
 * one of the two prepared lists, sorts what passed and sums it. Source ALL picks the collapsed
 * list and adds the duplicate figures to the summary, while any other source picks the full list
 * and filters by statement. The view takes copies of the document pointers, so it does not refer
 * to the base's entries after the call.
 */
#include "services/gst/gst_register_view.h"

#include "gst_recon/gst_portal_collapse.h"
#include "gst_recon/gst_register_summary.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

using gst_recon::GstDocPtr;
using gst_recon::gstRound2;

// A field left unset in the change keeps its old value. An empty text that is set does replace,
// which is how a search or supplier filter is cleared.
GstRegisterQuery GstRegisterQuery::copyWith(const Change& c) const {
  GstRegisterQuery q = *this;
  if (c.fy) q.fy = *c.fy;
  if (c.source) q.source = *c.source;
  if (c.docType) q.docType = *c.docType;
  if (c.itc) q.itc = *c.itc;
  if (c.search) q.search = *c.search;
  if (c.supplier) q.supplier = *c.supplier;
  return q;
}

namespace gst_register_view_rows {

GstRegisterBase::Entry entryOf(GstDocPtr doc) {
  GstRegisterBase::Entry e;
  const auto& d = *doc;
  e.fy = d.financialYear();
  e.source = d.source();
  e.docType = d.docType();
  e.itc = d.itcAvailable();
  e.gstin = d.supplierGstin();
  const QString name = d.supplierName();
  // The spaces keep neighbouring fields apart: name "Acme", GSTIN "27X" and number "INV-5" give
  // "acme 27x inv-5". The text is lowered here because the query lowers its needle and then
  // compares exactly.
  e.haystack = (name + QLatin1Char(' ') + e.gstin + QLatin1Char(' ') + d.docNo()).toLower();
  e.dateIso = d.s("docDateIso");
  e.nameLower = name.toLower();
  // The pointer is handed over last because d refers to the object behind it.
  e.doc = std::move(doc);
  return e;
}

}  // namespace gst_register_view_rows

GstRegisterBase::GstRegisterBase(std::vector<GstDocPtr> documents) {
  using gst_register_view_rows::entryOf;
  all_.reserve(documents.size());
  for (const auto& d : documents) all_.push_back(entryOf(d));
  struct Tally {
    qint64 n = 0;
    double tax = 0, taxable = 0;
  };
  // Counted over the full list before the collapse, since the copies it drops can no longer be
  // seen afterwards. The same key function fills the tally and looks it up.
  QHash<QString, Tally> tally;
  tally.reserve(qsizetype(documents.size()));
  for (const auto& d : documents) {
    Tally& t = tally[gst_recon::portalCollapseKey(*d)];
    ++t.n;
    t.tax += d->totalTax();
    t.taxable += d->taxableValue();
  }
  const auto kept = gst_recon::collapsePortalDuplicates(documents).kept;
  collapsed_.reserve(kept.size());
  for (const auto& d : kept) {
    Entry e = entryOf(d);
    const auto it = tally.constFind(gst_recon::portalCollapseKey(*d));
    if (it != tally.constEnd() && it->n > 1) {
      // What the dropped copies add is the group's sum less the kept document. Three copies with
      // tax 90 each tally 270, so extraCopies is 2 and extraTax 180. A document without copies
      // keeps zeros.
      e.extraCopies = it->n - 1;
      e.extraTaxable = gstRound2(it->taxable - d->taxableValue());
      e.extraTax = gstRound2(it->tax - d->totalTax());
    }
    collapsed_.push_back(std::move(e));
  }
}

GstRegisterView gstRegisterView(const GstRegisterBase& registerBase, const GstRegisterQuery& query) {
  const bool both = query.source == QLatin1String("ALL");
  const auto& base = registerBase.entries(both);
  const QString needle = query.search.trimmed().toLower();
  const QString supplier = query.supplier.trimmed();
  const bool anyYear = query.fy == QLatin1String("ALL");
  const bool anyType = query.docType == QLatin1String("ALL");
  const bool anyItc = query.itc == QLatin1String("ALL");

  GstRegisterView view;
  std::vector<const GstRegisterBase::Entry*> kept;
  kept.reserve(base.size());
  for (const auto& e : base) {
    // Counted before any filter, so the figure covers the whole chosen list and does not change
    // with the query.
    if (e.fy.isEmpty()) ++view.withoutYear;
    if (!anyYear && e.fy != query.fy) continue;
    if (!both && e.source != query.source) continue;
    if (!anyType && e.docType != query.docType) continue;
    if (!anyItc && e.itc != query.itc) continue;
    if (!supplier.isEmpty() && e.gstin != supplier) continue;
    if (!needle.isEmpty() && !e.haystack.contains(needle)) continue;
    kept.push_back(&e);
  }
  // Pointers into the base keep its order as the last tie-break.
  std::sort(kept.begin(), kept.end(), [](const GstRegisterBase::Entry* a, const GstRegisterBase::Entry* b) {
    const bool ad = !a->dateIso.isEmpty(), bd = !b->dateIso.isEmpty();
    // Dated documents come before undated ones, then the newest date first, then the supplier name
    // from A to Z.
    if (ad != bd) return ad;
    if (a->dateIso != b->dateIso) return a->dateIso > b->dateIso;
    if (a->nameLower != b->nameLower) return a->nameLower < b->nameLower;
    return a < b;
  });
  view.documents.reserve(kept.size());
  for (const auto* e : kept) view.documents.push_back(e->doc);

  Json summary = gst_recon::gstSummariseRegister(view.documents);
  {
    // The amounts as the credit stands: a supplier's credit note takes back taxable value and tax, so it
    // counts against the invoices rather than with them. Superseded documents are left out, as in the totals.
    constexpr const char* kAmounts[] = {"taxableValue", "igst", "cgst", "sgst", "cess", "totalTax", "invoiceValue"};
    // An invoice of taxable value 1000 and a credit note of 200 give a net of 800 with a count of
    // 2.
    double net[std::size(kAmounts)] = {};
    qint64 counted = 0;
    for (const auto& d : view.documents) {
      if (d->isSuperseded()) continue;
      ++counted;
      const double sign = d->docType() == QLatin1String("CN") ? -1.0 : 1.0;
      for (size_t k = 0; k < std::size(kAmounts); ++k) net[k] += sign * d->d(kAmounts[k]);
    }
    Json block{{"count", counted}};
    for (size_t k = 0; k < std::size(kAmounts); ++k) block[kAmounts[k]] = gstRound2(net[k]);
    summary["netTotal"] = std::move(block);
  }
  if (both) {
    qint64 count = 0;
    double extraTax = 0, extraTaxable = 0;
    // Only entries that passed the filters are summed, so the duplicate figures belong to the
    // documents on show and not to the whole register.
    for (const auto* e : kept) {
      if (e->extraCopies == 0) continue;
      count += e->extraCopies;
      extraTax += e->extraTax;
      extraTaxable += e->extraTaxable;
    }
    summary["collapsedDuplicates"] = count;
    summary["collapsedDuplicatesTotal"] =
        Json{{"count", count}, {"totalTax", gstRound2(extraTax)}, {"taxableValue", gstRound2(extraTaxable)}};
  }
  view.summary = std::make_shared<const Json>(std::move(summary));
  // The size of the list before filtering; under ALL that is the collapsed list, so dropped copies
  // are not in it.
  view.totalCount = qint64(base.size());
  return view;
}

GstRegisterView gstRegisterView(const std::vector<GstDocPtr>& documents, const GstRegisterQuery& query) {
  return gstRegisterView(GstRegisterBase(documents), query);
}
