#include "services/gst/gst_register_view.h"

#include "gst_recon/gst_portal_collapse.h"
#include "gst_recon/gst_register_summary.h"

#include <QHash>
#include <algorithm>
#include <nlohmann/json.hpp>

using gst_recon::GstDocPtr;
using gst_recon::gstRound2;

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

GstRegisterView gstRegisterView(const std::vector<GstDocPtr>& documents, const GstRegisterQuery& query) {
  const bool both = query.source == QLatin1String("ALL");
  std::vector<GstDocPtr> collapsed;
  if (both) collapsed = gst_recon::collapsePortalDuplicates(documents).kept;
  const std::vector<GstDocPtr>& base = both ? collapsed : documents;

  const QString needle = query.search.trimmed().toLower();
  const QString supplier = query.supplier.trimmed();
  const bool anyYear = query.fy == QLatin1String("ALL");
  const bool anySource = query.source == QLatin1String("ALL");
  const bool anyType = query.docType == QLatin1String("ALL");
  const bool anyItc = query.itc == QLatin1String("ALL");

  struct Kept {
    GstDocPtr doc;
    QString dateIso;
    QString name;  // lower case
    size_t position;
  };
  std::vector<Kept> kept;
  kept.reserve(base.size());
  GstRegisterView view;
  for (size_t i = 0; i < base.size(); ++i) {
    const auto& doc = *base[i];
    const QString fy = doc.financialYear();
    if (fy.isEmpty()) ++view.withoutYear;
    if (!anyYear && fy != query.fy) continue;
    if (!anySource && doc.source() != query.source) continue;
    if (!anyType && doc.docType() != query.docType) continue;
    if (!anyItc && doc.itcAvailable() != query.itc) continue;
    if (!supplier.isEmpty() && doc.supplierGstin() != supplier) continue;
    const QString name = doc.supplierName();
    if (!needle.isEmpty()) {
      const QString hay = (name + QLatin1Char(' ') + doc.supplierGstin() + QLatin1Char(' ') + doc.docNo()).toLower();
      if (!hay.contains(needle)) continue;
    }
    kept.push_back({base[i], doc.s("docDateIso"), name.toLower(), i});
  }
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    const bool ad = !a.dateIso.isEmpty(), bd = !b.dateIso.isEmpty();
    if (ad != bd) return ad;
    if (a.dateIso != b.dateIso) return a.dateIso > b.dateIso;
    if (a.name != b.name) return a.name < b.name;
    return a.position < b.position;
  });
  view.documents.reserve(kept.size());
  for (auto& k : kept) view.documents.push_back(std::move(k.doc));

  Json summary = gst_recon::gstSummariseRegister(view.documents);
  if (both) {
    struct Tally {
      qint64 n = 0;
      double tax = 0, taxable = 0;
    };
    QHash<QString, Tally> tally;
    tally.reserve(qsizetype(documents.size()));
    for (const auto& d : documents) {
      Tally& t = tally[gst_recon::portalCollapseKey(*d)];
      ++t.n;
      t.tax += d->totalTax();
      t.taxable += d->taxableValue();
    }
    qint64 count = 0;
    double extraTax = 0, extraTaxable = 0;
    for (const auto& d : view.documents) {
      const auto it = tally.constFind(gst_recon::portalCollapseKey(*d));
      if (it == tally.constEnd() || it->n <= 1) continue;
      count += it->n - 1;
      extraTaxable += gstRound2(it->taxable - d->taxableValue());
      extraTax += gstRound2(it->tax - d->totalTax());
    }
    summary["collapsedDuplicates"] = count;
    summary["collapsedDuplicatesTotal"] =
        Json{{"count", count}, {"totalTax", gstRound2(extraTax)}, {"taxableValue", gstRound2(extraTaxable)}};
  }
  view.summary = std::make_shared<const Json>(std::move(summary));
  view.totalCount = qint64(base.size());
  return view;
}
