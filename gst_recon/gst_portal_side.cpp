#include "gst_recon/gst_portal_side.h"

#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <algorithm>
#include <cstdint>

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

// normalizeDocKey as a number pair: the trimmed, upper-cased GSTIN's number and the normalised number's, equal
// exactly when the key texts are equal (a normalised number holds no '|'). A supplier's documents usually
// share one GSTIN text, so its number is kept by the text's storage as well.
class DocKeys {
 public:
  std::uint64_t of(const QString& gstin, const QString& docNo) {
    const int g = byStorage_.of(gstin, [&](const QString& t) { return gstins_.id(t.trimmed().toUpper()); });
    gstNormaliseDocNo(docNo, norm_);
    return gstPairKey(g, numbers_.id(norm_));
  }
  std::uint64_t of(const GstDoc& doc) { return of(doc.supplierGstin(), doc.docNo()); }

 private:
  GstTextIds gstins_, numbers_;
  GstByStorage<int> byStorage_;
  QString norm_;
};

// A number key's position among the held documents.
class KeyIndex {
 public:
  // The position held under key, or `fresh` newly placed there.
  // Room for `count` keys at once: growing by doubling would place a large register's keys several times over.
  void reserve(size_t count) {
    size_t size = std::max<size_t>(1024, keys_.size());
    while ((count + 1) * 2 > size) size *= 2;
    if (size > keys_.size()) grow(size);
  }
  std::pair<size_t, bool> place(std::uint64_t key, size_t fresh) {
    if ((count_ + 1) * 2 > keys_.size()) grow();
    size_t at = spread(key) & (keys_.size() - 1);
    for (; used_[at]; at = (at + 1) & (keys_.size() - 1))
      if (keys_[at] == key) return {values_[at], false};
    used_[at] = 1;
    keys_[at] = key;
    values_[at] = fresh;
    ++count_;
    return {fresh, true};
  }
  const size_t* find(std::uint64_t key) const {
    if (keys_.empty()) return nullptr;
    for (size_t at = spread(key) & (keys_.size() - 1); used_[at]; at = (at + 1) & (keys_.size() - 1))
      if (keys_[at] == key) return &values_[at];
    return nullptr;
  }

 private:
  static size_t spread(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    return size_t(k);
  }
  void grow() { grow(std::max<size_t>(1024, keys_.size() * 2)); }
  void grow(size_t size) {
    std::vector<std::uint64_t> keys(size);
    std::vector<size_t> values(size);
    std::vector<char> used(size, 0);
    for (size_t i = 0; i < keys_.size(); ++i) {
      if (!used_[i]) continue;
      size_t at = spread(keys_[i]) & (size - 1);
      while (used[at]) at = (at + 1) & (size - 1);
      used[at] = 1;
      keys[at] = keys_[i];
      values[at] = values_[i];
    }
    keys_ = std::move(keys);
    values_ = std::move(values);
    used_ = std::move(used);
  }
  std::vector<std::uint64_t> keys_;
  std::vector<size_t> values_;
  std::vector<char> used_;
  size_t count_ = 0;
};

// Holds one document per key in first-seen key order.
struct Held {
  KeyIndex index;
  std::vector<GstDocPtr> docs;

  // The key's position among the held documents.
  size_t offer(std::uint64_t key, const GstDocPtr& doc) {
    const auto [at, fresh] = index.place(key, docs.size());
    if (fresh) {
      docs.push_back(doc);
      return at;
    }
    GstDocPtr& held = docs[at];
    if (better(*doc, *held))
      held = GstDoc::carryOneSided(doc, *held);
    else
      held = GstDoc::carryOneSided(held, *doc);
    return at;
  }
};
}  // namespace

double GstPortalSide::amendedDownFrom(const GstDoc& doc) const {
  // Most registers file no key twice: then no document has a higher copy, and its key need not be made.
  if (highestValue.isEmpty()) return 0;
  const double value = gstPortalDocValue(doc);
  const double highest = highestValue.value(keyOf(doc), value);
  const double margin = std::max(1.0, 0.01 * value);
  return highest > value + margin ? highest : 0;
}

GstPortalSide gstPortalSide(const QString& yearLabel, const std::vector<GstDocPtr>& nextYearDocs,
                            const std::vector<GstDocPtr>& yearDocs) {
  GstPortalSide side;
  DocKeys keys;
  Held year;
  // Each key's highest value and how many copies carried it, by held position.
  std::vector<double> highest;
  std::vector<int> copies;
  year.index.reserve(yearDocs.size());
  year.docs.reserve(yearDocs.size());
  highest.reserve(yearDocs.size());
  copies.reserve(yearDocs.size());
  for (size_t i = 0; i < yearDocs.size(); ++i) {
    if (i + 2 * kGstTextsAhead < yearDocs.size()) yearDocs[i + 2 * kGstTextsAhead]->prefetch();
    if (i + kGstTextsAhead < yearDocs.size()) yearDocs[i + kGstTextsAhead]->prefetchTexts();
    const GstDocPtr& doc = yearDocs[i];
    // The texts read where the document keeps them: a copy would write each one's count.
    const QString* gstin = doc->keptSupplierGstin();
    const QString* docNo = doc->keptDocNo();
    std::uint64_t key = 0;
    if (gstin && docNo) {
      if (gstin->isEmpty() || docNo->isEmpty()) continue;
      key = keys.of(*gstin, *docNo);
    } else {
      if (doc->supplierGstin().isEmpty() || doc->docNo().isEmpty()) continue;
      key = keys.of(*doc);
    }
    const double value = gstPortalDocValue(*doc);
    const size_t at = year.offer(key, doc);
    if (at == highest.size()) highest.push_back(0), copies.push_back(0);
    if (value > highest[at]) highest[at] = value;
    ++copies[at];
  }
  // A key filed once has no other copy to have been amended down from, so only keys filed twice or more are
  // kept: amendedDownFrom reads a key it does not find as its own value, the same answer.
  for (size_t at = 0; at < year.docs.size(); ++at)
    if (copies[at] > 1 && highest[at] > 0) side.highestValue.insert(keyOf(*year.docs[at]), highest[at]);
  side.docs = std::move(year.docs);
  side.count = int(side.docs.size());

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
    const std::uint64_t key = keys.of(*doc);
    if (year.index.find(key)) continue;
    const QString original = doc->originalDocNo().trimmed();
    if (!original.isEmpty()) {
      const size_t* at = year.index.find(keys.of(doc->supplierGstin(), original));
      if (at && prdOrd(*doc) > prdOrd(*side.docs[*at])) continue;
    }
    next.offer(key, doc);
  }
  side.docs.insert(side.docs.end(), next.docs.begin(), next.docs.end());
  return side;
}

bool gstIsInvoiceDoc(const GstDoc& doc) {
  const QString t = doc.docType();
  return t.isEmpty() || t == QLatin1String("INV");
}

GstYearDocuments gstSplitYearDocuments(const std::vector<GstDocPtr>& yearDocs) {
  GstYearDocuments out;
  QHash<QString, size_t> placeOf;
  for (const GstDocPtr& d : yearDocs) {
    if (!d) continue;
    if (gstIsInvoiceDoc(*d)) {
      out.invoices.push_back(d);
      continue;
    }
    // The same note read from both statements, or filed again, is one note.
    const QString key = d->docType() + u'|' + d->supplierGstin() + u'|' + d->docNo() + u'|' + d->docDate();
    const auto it = placeOf.constFind(key);
    if (it != placeOf.constEnd()) {
      out.others[*it] = d;
      continue;
    }
    placeOf.insert(key, out.others.size());
    out.others.push_back(d);
  }
  return out;
}

}  // namespace gst_recon
