#include "gst_recon/gst_portal_side.h"

#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <algorithm>
#include <cstdint>
#include <optional>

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
    const int g = gstinOf(gstin);
    gstNormaliseDocNo(docNo, norm_);
    return gstPairKey(g, numbers_.id(norm_));
  }
  std::uint64_t of(const GstDoc& doc) { return of(doc.supplierGstin(), doc.docNo()); }
  // The two halves of a key without numbering the number: the GSTIN's number, and the normalised number,
  // valid until the next call.
  // Each document holds its GSTIN's text of its own, so one already trimmed and upper-cased is looked up in
  // place rather than by its storage.
  int gstinOf(const QString& gstin) {
    if (gstIsTrimmedUpperAscii(gstin)) return gstins_.id(gstin);
    return byStorage_.of(gstin, [&](const QString& t) { return gstins_.id(t.trimmed().toUpper()); });
  }
  const QString& normalised(const QString& docNo) {
    gstNormaliseDocNo(docNo, norm_);
    return norm_;
  }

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

// A document's GSTIN and number where it keeps them (a copy would write each one's count); one that is not
// plain gives copies, held here.
struct DocTexts {
  explicit DocTexts(const GstDoc& doc) : gstin(doc.keptSupplierGstin()), docNo(doc.keptDocNo()) {
    if (!gstin) gstin = &(gstinCopy = doc.supplierGstin());
    if (!docNo) docNo = &(docNoCopy = doc.docNo());
  }
  DocTexts(const DocTexts&) = delete;
  DocTexts& operator=(const DocTexts&) = delete;
  QString gstinCopy, docNoCopy;
  const QString* gstin;
  const QString* docNo;
};

// The year's documents by key, found by sorting the keys' hashes rather than by a table of the whole year:
// on a large register that table lies far beyond the cache and every document read it at random.
struct YearKeys {
  struct Entry {
    std::uint32_t hash;
    std::uint32_t at;  // in the year's documents
  };
  // A key filed more than once: its documents folded into one, in the order filed.
  struct Folded {
    GstDocPtr held;
    double highest = 0;
    int copies = 0;
  };
  // A key as the following year's documents look it up: its hash, its halves, and its place among the held.
  struct Key {
    std::uint32_t hash;
    int gstin;
    std::uint32_t at;  // in the year's documents, the key's first
    size_t held;
  };

  static std::uint32_t hashOf(int gstin, QStringView number) {
    std::uint64_t h = std::uint64_t(qHash(number, 0)) ^ (std::uint64_t(std::uint32_t(gstin)) * 0x9e3779b97f4a7c15ULL);
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    return std::uint32_t(h);
  }

  // Stable: the documents of one hash stay in the order filed.
  static void radixSort(std::vector<Entry>& entries) {
    std::vector<Entry> other(entries.size());
    for (int shift = 0; shift < 32; shift += 8) {
      size_t counts[257] = {};
      for (const Entry& e : entries) ++counts[((e.hash >> shift) & 0xff) + 1];
      if (counts[((entries.empty() ? 0 : entries[0].hash) >> shift & 0xff) + 1] == entries.size()) continue;
      for (int b = 0; b < 256; ++b) counts[b + 1] += counts[b];
      for (const Entry& e : entries) other[counts[(e.hash >> shift) & 0xff]++] = e;
      entries.swap(other);
    }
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
  std::vector<YearKeys::Entry> entries;
  entries.reserve(yearDocs.size());
  for (size_t i = 0; i < yearDocs.size(); ++i) {
    if (i + 2 * kGstTextsAhead < yearDocs.size()) yearDocs[i + 2 * kGstTextsAhead]->prefetch();
    if (i + kGstTextsAhead < yearDocs.size()) yearDocs[i + kGstTextsAhead]->prefetchTexts();
    const DocTexts t(*yearDocs[i]);
    if (t.gstin->isEmpty() || t.docNo->isEmpty()) continue;
    const int g = keys.gstinOf(*t.gstin);
    entries.push_back({YearKeys::hashOf(g, keys.normalised(*t.docNo)), std::uint32_t(i)});
  }
  YearKeys::radixSort(entries);

  // Each document's part in the held list, in the order filed: not held (none), the first and only copy of
  // its key (alone), or the first of a key filed again (its folded copies' number).
  constexpr int none = -2, alone = -1;
  std::vector<int> part(yearDocs.size(), none);
  std::vector<YearKeys::Folded> folded;
  // The keys, in order of hash, as the following year's documents look them up.
  std::vector<YearKeys::Key> yearKeys;
  if (!nextYearDocs.empty()) yearKeys.reserve(entries.size());
  // One hash's documents split by key: each one's GSTIN number and normalised number, read again only here.
  struct Member {
    std::uint32_t at;
    int gstin;
    QString number;
    int key;  // among the run's keys
  };
  std::vector<Member> members;
  std::vector<size_t> firsts;  // a run's keys, by the member that first filed each
  for (size_t a = 0, b = 0; a < entries.size(); a = b) {
    for (b = a + 1; b < entries.size() && entries[b].hash == entries[a].hash;) ++b;
    if (b - a == 1) {
      part[entries[a].at] = alone;
      if (!nextYearDocs.empty()) {
        yearKeys.push_back({entries[a].hash, keys.gstinOf(*DocTexts(*yearDocs[entries[a].at]).gstin), entries[a].at, 0});
      }
      continue;
    }
    members.clear();
    firsts.clear();
    for (size_t k = a; k < b; ++k) {
      const DocTexts t(*yearDocs[entries[k].at]);
      Member m{entries[k].at, keys.gstinOf(*t.gstin), keys.normalised(*t.docNo), -1};
      for (size_t f = 0; f < firsts.size() && m.key < 0; ++f)
        if (members[firsts[f]].gstin == m.gstin && members[firsts[f]].number == m.number) m.key = int(f);
      if (m.key < 0) {
        m.key = int(firsts.size());
        firsts.push_back(members.size());
      }
      members.push_back(std::move(m));
    }
    // Each key's copies folded in the order filed, as one held copy meeting each newcomer.
    const size_t start = folded.size();
    for (size_t f = 0; f < firsts.size(); ++f) {
      const Member& first = members[firsts[f]];
      if (!nextYearDocs.empty()) yearKeys.push_back({entries[a].hash, first.gstin, first.at, 0});
      part[first.at] = int(folded.size());
      folded.push_back({});
    }
    for (const Member& m : members) {
      YearKeys::Folded& into = folded[start + size_t(m.key)];
      const GstDocPtr& doc = yearDocs[m.at];
      if (!into.held)
        into.held = doc;
      else if (better(*doc, *into.held))
        into.held = GstDoc::carryOneSided(doc, *into.held);
      else
        into.held = GstDoc::carryOneSided(into.held, *doc);
      const double value = gstPortalDocValue(*doc);
      if (value > into.highest) into.highest = value;
      ++into.copies;
    }
  }
  std::vector<YearKeys::Entry>().swap(entries);

  // The held documents in the order their keys were first filed. A key filed once has no other copy to have
  // been amended down from, so only keys filed twice or more are kept: amendedDownFrom reads a key it does
  // not find as its own value, the same answer.
  std::vector<size_t> heldAt(nextYearDocs.empty() ? 0 : yearDocs.size());
  for (size_t i = 0; i < yearDocs.size(); ++i) {
    if (part[i] == none) continue;
    if (!heldAt.empty()) heldAt[i] = side.docs.size();
    if (part[i] == alone) {
      side.docs.push_back(yearDocs[i]);
      continue;
    }
    YearKeys::Folded& f = folded[size_t(part[i])];
    if (f.copies > 1 && f.highest > 0) side.highestValue.insert(keyOf(*f.held), f.highest);
    side.docs.push_back(std::move(f.held));
  }
  std::vector<int>().swap(part);
  std::vector<YearKeys::Folded>().swap(folded);
  side.count = int(side.docs.size());
  for (YearKeys::Key& k : yearKeys) k.held = heldAt[k.at];
  // The held position of a year's key, if the year holds it.
  const auto yearFind = [&](int gstin, const QString& number) -> std::optional<size_t> {
    const std::uint32_t h = YearKeys::hashOf(gstin, number);
    auto it = std::lower_bound(yearKeys.begin(), yearKeys.end(), h,
                               [](const YearKeys::Key& k, std::uint32_t want) { return k.hash < want; });
    for (; it != yearKeys.end() && it->hash == h; ++it) {
      if (it->gstin != gstin) continue;
      QString firstNumber;
      gstNormaliseDocNo(*DocTexts(*yearDocs[it->at]).docNo, firstNumber);
      if (firstNumber == number) return it->held;
    }
    return std::nullopt;
  };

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
    const int g = keys.gstinOf(doc->supplierGstin());
    if (yearFind(g, QString(keys.normalised(doc->docNo())))) continue;
    const QString original = doc->originalDocNo().trimmed();
    if (!original.isEmpty()) {
      const auto at = yearFind(g, QString(keys.normalised(original)));
      if (at && prdOrd(*doc) > prdOrd(*side.docs[*at])) continue;
    }
    next.offer(keys.of(*doc), doc);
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
