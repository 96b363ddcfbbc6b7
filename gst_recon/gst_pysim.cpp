/*
 * Two paths share the split into code points. For a ratio, the matcher repeatedly takes the
 * longest common block, goes on with what lies on either side of it, and the total is scaled by
 * both lengths; a cheap character count can rule a pair out beforehand. For an identifier, sorted
 * keys are written as ASCII JSON and hashed, so a single changed space gives another identifier.
 * Only the matcher's per-thread buffers outlive a call.
 */
#include "gst_recon/gst_pysim.h"

#include <QCryptographicHash>
#include <algorithm>
#include <unordered_map>

namespace gst_recon {

std::vector<char32_t> gstCodePoints(const QString& text) {
  // A valid surrogate pair is one code point; an unpaired surrogate stays an element of its own.
  std::vector<char32_t> out;
  out.reserve(size_t(text.size()));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out.push_back(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
      ++i;
    } else {
      out.push_back(u);
    }
  }
  return out;
}

// Adds up block sizes, so the order in which ranges leave the stack does not matter. "INV12"
// against "INV012" gives "INV" (3), then "12" from the range to its right (2), so 5.
qint64 matchingCharacters(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  const qsizetype la = qsizetype(a.size()), lb = qsizetype(b.size());
  const bool shortB = lb < 200;
  std::unordered_map<char32_t, std::vector<qsizetype>> b2j;
  if (!shortB) {
    for (qsizetype j = 0; j < lb; ++j) b2j[b[size_t(j)]].push_back(j);
    // At 200 code points the limit is 3, so an element met 4 times in b leaves the index.
    const size_t limit = size_t(lb / 100 + 1);
    for (auto it = b2j.begin(); it != b2j.end();) {
      if (it->second.size() > limit)
        it = b2j.erase(it);
      else
        ++it;
    }
  }
  // Run lengths ending at each j of B for the previous and the current i; `touched` resets them cheaply.
  // The buffers are kept between calls (every entry is back at 0 when a call ends), since the matchers
  // compare many short numbers.
  struct Range {
    qsizetype alo, ahi, blo, bhi;
  };
  thread_local std::vector<qsizetype> prevLen, curLen, prevTouched, curTouched;
  thread_local std::vector<Range> stack;
  if (prevLen.size() < size_t(lb) + 1) {
    prevLen.resize(size_t(lb) + 1, 0);
    curLen.resize(size_t(lb) + 1, 0);
  }
  prevTouched.clear();
  curTouched.clear();
  stack.assign(1, Range{0, la, 0, lb});
  qint64 matched = 0;
  while (!stack.empty()) {
    const Range r = stack.back();
    stack.pop_back();
    qsizetype bi = r.alo, bj = r.blo, size = 0;
    // Lengths left by the previous range's last row would otherwise leak into this range's runs.
    for (qsizetype j : prevTouched) prevLen[size_t(j)] = 0;
    prevTouched.clear();
    for (qsizetype i = r.alo; i < r.ahi; ++i) {
      curTouched.clear();
      auto step = [&](qsizetype j) {
        // A run ending at j extends the one ending at j - 1 in the previous row, so that row must
        // stay unchanged until the scan is over.
        const qsizetype k = (j > 0 ? prevLen[size_t(j - 1)] : 0) + 1;
        curLen[size_t(j)] = k;
        curTouched.push_back(j);
        // Strictly greater, so among equally long blocks the earliest in a wins, then the earliest
        // in b. Another choice would split the ranges differently and could change the total.
        if (k > size) {
          bi = i - k + 1;
          bj = j - k + 1;
          size = k;
        }
      };
      if (shortB) {
        // Nothing is pruned below 200 code points, so a scan of the range meets the same positions in the same order.
        const char32_t c = a[size_t(i)];
        for (qsizetype j = r.blo; j < r.bhi; ++j)
          if (b[size_t(j)] == c) step(j);
      } else if (const auto it = b2j.find(a[size_t(i)]); it != b2j.end()) {
        for (qsizetype j : it->second) {
          if (j < r.blo) continue;
          // Positions were indexed in ascending order, so nothing later can fall inside the range.
          if (j >= r.bhi) break;
          step(j);
        }
      }
      // The old row is cleared before the new one is copied, because a position can be in both
      // lists.
      for (qsizetype j : prevTouched) prevLen[size_t(j)] = 0;
      for (qsizetype j : curTouched) prevLen[size_t(j)] = curLen[size_t(j)];
      for (qsizetype j : curTouched) curLen[size_t(j)] = 0;
      std::swap(prevTouched, curTouched);
    }
    // Blocks grow over neighbours that pruning hid from the index. With size still 0, the forward
    // loop can even start a block at the range's first positions.
    while (bi > r.alo && bj > r.blo && a[size_t(bi - 1)] == b[size_t(bj - 1)]) {
      --bi;
      --bj;
      ++size;
    }
    while (bi + size < r.ahi && bj + size < r.bhi && a[size_t(bi + size)] == b[size_t(bj + size)]) ++size;
    if (size == 0) continue;
    matched += size;
    // A side that is empty in either text can match nothing and is not pushed.
    if (r.alo < bi && r.blo < bj) stack.push_back({r.alo, bi, r.blo, bj});
    if (bi + size < r.ahi && bj + size < r.bhi) stack.push_back({bi + size, r.ahi, bj + size, r.bhi});
  }
  for (qsizetype j : prevTouched) prevLen[size_t(j)] = 0;
  return matched;
}

// An upper bound that ignores order: "12" and "21" share 2 characters, so the bound is 1.0, while
// gstPyRatio gives 0.5.
bool gstPyRatioCouldReach(const QString& a, const QString& b, double least) {
  int count[128] = {};
  for (QChar c : a) {
    if (c.unicode() >= 128) return true;
    ++count[c.unicode()];
  }
  qint64 shared = 0;
  for (QChar c : b) {
    if (c.unicode() >= 128) return true;
    // Each match uses up one occurrence from a, so repeats in b count only as often as a has them.
    if (count[c.unicode()] > 0) --count[c.unicode()], ++shared;
  }
  return 2.0 * double(shared) / double(a.size() + b.size()) >= least;
}

double gstPyRatio(const QString& a, const QString& b) {
  const auto A = gstCodePoints(a), B = gstCodePoints(b);
  const qint64 total = qint64(A.size() + B.size());
  if (total == 0) return 1.0;
  // For "INV12" and "INV012" this is 2 * 5 / 11, about 0.909.
  return 2.0 * double(matchingCharacters(A, B)) / double(total);
}

QString pyJsonString(const QString& text) {
  static const char* hex = "0123456789abcdef";
  // Printable ASCII without a quote or a backslash is written as it is.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E && c != u'"' && c != u'\\'; }))
    return u'"' + text + u'"';
  QString out;
  out.reserve(text.size() + 2);
  out += u'"';
  auto escape = [&](char32_t u) {
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4) out += QLatin1Char(hex[(u >> shift) & 0xF]);
  };
  // An unpaired surrogate arrives as its own element and is escaped like other values up to
  // 0xFFFF, so the output stays ASCII.
  for (char32_t cp : gstCodePoints(text)) {
    switch (cp) {
      case 0x22: out += QLatin1String("\\\""); continue;
      case 0x5C: out += QLatin1String("\\\\"); continue;
      case 0x08: out += QLatin1String("\\b"); continue;
      case 0x09: out += QLatin1String("\\t"); continue;
      case 0x0A: out += QLatin1String("\\n"); continue;
      case 0x0C: out += QLatin1String("\\f"); continue;
      case 0x0D: out += QLatin1String("\\r"); continue;
      default: break;
    }
    if (cp >= 0x20 && cp <= 0x7E) {
      out += QChar(char16_t(cp));
    } else if (cp <= 0xFFFF) {
      escape(cp);
    } else {
      // U+1F600 leaves 0xF600 here and is written as the pair d83d, de00.
      const char32_t v = cp - 0x10000;
      escape(0xD800 + (v >> 10));
      escape(0xDC00 + (v & 0x3FF));
    }
  }
  out += u'"';
  return out;
}

namespace {
void appendPyJsonList(QString& out, const QStringList& items) {
  out += u'[';
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i > 0) out += QLatin1String(", ");
    out += pyJsonString(items[i]);
  }
  out += u']';
}
}  // namespace

QString pyJsonList(const QStringList& items) {
  QString out;
  appendPyJsonList(out, items);
  return out;
}

QString gstPyIdentityDocument(const QStringList& bookKeys, const QString& kind, const QStringList& portalKeys) {
  // Sorted copies make the identifier independent of the order in which keys were given;
  // duplicates are kept and do change it.
  QStringList books = bookKeys, portal = portalKeys;
  // QString orders by UTF-16 code units, a proper prefix first.
  std::sort(books.begin(), books.end());
  std::sort(portal.begin(), portal.end());
  // Built in one text: a case is made for every candidate, and each makes one of these.
  QString out;
  qsizetype size = kind.size() + 48;
  for (const QStringList* keys : {&books, &portal})
    for (const QString& k : *keys) size += k.size() + 4;
  out.reserve(size);
  // The key order and the spaces after colons and commas are part of the hashed bytes.
  out += QLatin1String("{\"books\": ");
  appendPyJsonList(out, books);
  out += QLatin1String(", \"kind\": ");
  out += pyJsonString(kind);
  out += QLatin1String(", \"portal\": ");
  appendPyJsonList(out, portal);
  out += u'}';
  return out;
}

QString gstPyCandidateId(const QStringList& bookKeys, const QString& kind, const QStringList& portalKeys) {
  const QByteArray doc = gstPyIdentityDocument(bookKeys, kind, portalKeys).toUtf8();
  const QByteArray digest = QCryptographicHash::hash(doc, QCryptographicHash::Sha256).toHex();
  return QStringLiteral("CR-") + QString::fromLatin1(digest.left(14)).toUpper();
}

}  // namespace gst_recon
