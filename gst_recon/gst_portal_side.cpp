#include "gst_recon/gst_portal_side.h"

#include "gst_recon/gst_matcher.h"

#include <algorithm>

namespace gst_recon {

namespace {
int prdOrd(const GstDoc& doc) {
  const QString p = doc.returnPeriod();
  if (p.size() != 6) return 0;
  for (QChar c : p)
    if (c.unicode() < '0' || c.unicode() > '9') return 0;
  return p.mid(2, 4).toInt() * 100 + p.left(2).toInt();
}

// Is the newcomer better than the copy held?
bool better(const GstDoc& newcomer, const GstDoc& held) {
  if (newcomer.isSuperseded() != held.isSuperseded()) return !newcomer.isSuperseded();
  const bool new2B = newcomer.source() == QLatin1String("2B"), held2B = held.source() == QLatin1String("2B");
  if (new2B != held2B) return new2B;
  return prdOrd(newcomer) >= prdOrd(held);
}

QString keyOf(const GstDoc& doc) { return normalizeDocKey(doc.supplierGstin(), doc.docNo()); }

// Holds one document per key in first-seen key order.
struct Held {
  QHash<QString, size_t> index;
  std::vector<GstDocPtr> docs;

  void offer(const QString& key, const GstDocPtr& doc) {
    const auto it = index.constFind(key);
    if (it == index.constEnd()) {
      index.insert(key, docs.size());
      docs.push_back(doc);
      return;
    }
    GstDocPtr& held = docs[*it];
    if (better(*doc, *held))
      held = GstDoc::carryOneSided(doc, *held);
    else
      held = GstDoc::carryOneSided(held, *doc);
  }
};
}  // namespace

double GstPortalSide::amendedDownFrom(const GstDoc& doc) const {
  const double value = gstPortalDocValue(doc);
  const double highest = highestValue.value(keyOf(doc), value);
  const double margin = std::max(1.0, 0.01 * value);
  return highest > value + margin ? highest : 0;
}

GstPortalSide gstPortalSide(const QString& yearLabel, const std::vector<GstDocPtr>& nextYearDocs,
                            const std::vector<GstDocPtr>& yearDocs) {
  GstPortalSide side;
  Held year;
  // Each key's highest value and how many copies carried it, by held position.
  std::vector<double> highest;
  std::vector<int> copies;
  for (const auto& doc : yearDocs) {
    if (doc->supplierGstin().isEmpty() || doc->docNo().isEmpty()) continue;
    const QString key = keyOf(*doc);
    const double value = gstPortalDocValue(*doc);
    year.offer(key, doc);
    const size_t at = year.index.value(key);
    if (at == highest.size()) highest.push_back(0), copies.push_back(0);
    if (value > highest[at]) highest[at] = value;
    ++copies[at];
  }
  // A key filed once has no other copy to have been amended down from, so only keys filed twice or more are
  // kept: amendedDownFrom reads a key it does not find as its own value, the same answer.
  for (auto it = year.index.constBegin(); it != year.index.constEnd(); ++it)
    if (copies[*it] > 1 && highest[*it] > 0) side.highestValue.insert(it.key(), highest[*it]);
  side.docs = year.docs;
  side.count = int(year.docs.size());

  bool ok = false;
  const int startYear = yearLabel.section(u'-', 0, 0).toInt(&ok);
  const int y = ok ? startYear : 0;
  side.fyStart = QString::number(y) + QStringLiteral("0401");
  const QString last = QString::number(y + 1) + QStringLiteral("0331");

  Held next;
  for (const auto& doc : nextYearDocs) {
    if (doc->supplierGstin().isEmpty() || doc->docNo().isEmpty()) continue;
    const QString date = gstYmd(doc->docDate());
    if (date.isEmpty() || date < side.fyStart || date > last) continue;
    const QString key = keyOf(*doc);
    if (year.index.contains(key)) continue;
    const QString original = doc->originalDocNo().trimmed();
    if (!original.isEmpty()) {
      const auto it = year.index.constFind(normalizeDocKey(doc->supplierGstin(), original));
      if (it != year.index.constEnd() && prdOrd(*doc) > prdOrd(*year.docs[*it])) continue;
    }
    next.offer(key, doc);
  }
  side.docs.insert(side.docs.end(), next.docs.begin(), next.docs.end());
  return side;
}

}  // namespace gst_recon
