#include "gst_recon/gst_correction_helpers.h"

#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_portal_doc.h"
#include "gst_recon/gst_recon_error.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace gst_recon {

void gstSortByValue(std::vector<std::pair<double, int>>& items, bool largestFirst) {
  // Radix sort, least significant byte first, of each value's bits made to order as the values do (zero of
  // either sign alike): a stable sort, so equal values keep their ascending positions, where a comparison
  // sort read each pair many times over. A byte every value shares is passed over.
  const size_t n = items.size();
  const auto before = [&](const std::pair<double, int>& a, const std::pair<double, int>& b) {
    return largestFirst ? a.first > b.first || (a.first == b.first && a.second < b.second) : a < b;
  };
  // A list already in order (the bills an earlier pass left, largest first) is left as it is.
  if (std::is_sorted(items.begin(), items.end(), before)) return;
  if (n < 64) {
    std::sort(items.begin(), items.end(), before);
    return;
  }
  std::vector<std::pair<quint64, int>> keys(n), spare(n);
  for (size_t i = 0; i < n; ++i) {
    const double v = items[i].first == 0 ? 0.0 : items[i].first;
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
    keys[i] = {largestFirst ? ~bits : bits, int(i)};
  }
  for (int shift = 0; shift < 64; shift += 8) {
    size_t count[257] = {};
    for (const auto& k : keys) ++count[((k.first >> shift) & 0xff) + 1];
    if (count[((keys[0].first >> shift) & 0xff) + 1] == n) continue;
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (const auto& k : keys) spare[count[(k.first >> shift) & 0xff]++] = k;
    keys.swap(spare);
  }
  std::vector<std::pair<double, int>> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = items[size_t(keys[i].second)];
  items.swap(sorted);
}

double tol(double x) {
  const double t = std::fabs(x) * 0.01;
  if (t < 0.05) return 0.05;
  if (t > 2) return 2;
  return t;
}

qint64 paise(double x) {
  if (!std::isfinite(x)) return 0;
  return gstCheckedWhole(x * 100, x);
}

qint64 pyPaise(double x) {
  if (!std::isfinite(x)) return 0;
  const double y = x * 100;
  const double f = std::floor(y);
  if (y - f != 0.5) return gstCheckedWhole(y, x);
  const double r = std::fmod(f, 2.0);
  const bool even = r == 0;  // fmod keeps the sign; -0.0 and 0 both compare equal to 0
  return gstCheckedWhole(even ? f : f + 1, x);
}

qint64 day(const QString& raw) {
  // The usual yyyy-mm-dd or yyyymmdd, read in place; anything else goes the long way below.
  int digits[8];
  int count = 0;
  bool plain = true;
  for (const QChar c : raw) {
    if (c == u'-') continue;
    if (count == 8 || c < u'0' || c > u'9') {
      plain = false;
      break;
    }
    digits[count++] = c.unicode() - u'0';
  }
  if (plain) {
    if (count != 8) return 0;
    const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], m = digits[4] * 10 + digits[5],
              d = digits[6] * 10 + digits[7];
    if (!gstIsRealDate(y, m, d)) return 0;
    return gstDaysFromCivil(y, m, d);
  }
  QString t = raw;
  t.remove(u'-');
  if (t.size() != 8) return 0;
  bool ok1 = false, ok2 = false, ok3 = false;
  const int y = t.left(4).toInt(&ok1), m = t.mid(4, 2).toInt(&ok2), d = t.mid(6, 2).toInt(&ok3);
  if (!ok1 || !ok2 || !ok3) return 0;
  if (!gstIsRealDate(y, m, d)) return 0;
  return gstDaysFromCivil(y, m, d);
}

std::optional<double> gstParseDecimal(const QString& text) {
  const QString t = text.trimmed();
  // Words ("NaN", "Infinity") are not amounts; they read as no number, like any other word.
  if (t.isEmpty()) return std::nullopt;
  // sign? (digits [. digits?] | . digits) ([eE] sign? digits)?
  qsizetype i = 0;
  const qsizetype n = t.size();
  auto digit = [&](qsizetype k) { return k < n && t[k].unicode() >= '0' && t[k].unicode() <= '9'; };
  if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
  qsizetype intDigits = 0, fracDigits = 0;
  while (digit(i)) ++i, ++intDigits;
  if (i < n && t[i] == u'.') {
    ++i;
    while (digit(i)) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    if (!digit(i)) return std::nullopt;
    while (digit(i)) ++i;
  }
  if (i != n) return std::nullopt;
  const std::string ascii = t.toStdString();
  const double v = std::strtod(ascii.c_str(), nullptr);
  // Digits past a double's range (1e400) read as no number, as a word does, rather than as an infinity.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {
// The member named `key`, or null when absent or `map` is no object: a plain scan over the members, as the
// ordered object's own find does, without its iterator layer (every row read goes through here).
const Json* memberOf(const Json& map, std::string_view key) {
  const auto* members = map.get_ptr<const Json::object_t*>();
  if (!members) return nullptr;
  for (const auto& m : *members)
    if (m.first.size() == key.size() && std::char_traits<char>::compare(m.first.data(), key.data(), key.size()) == 0) return &m.second;
  return nullptr;
}
}  // namespace

double n(const Json& map, std::string_view key) {
  const Json* v = memberOf(map, key);
  if (!v || v->is_null()) return 0;
  if (const double* d = v->get_ptr<const double*>()) return *d;
  if (v->is_number()) return v->get<double>();
  // "1,234.50" reads 0: the server's engine reads it so, and both must score rows alike.
  return gstParseDecimal(json::textForm(*v)).value_or(0);
}

QString s(const Json& map, std::string_view key) {
  // Most members are ASCII strings: widened straight into the text, which is what the UTF-8 reading gives.
  const Json* v = memberOf(map, key);
  if (const auto* str = v ? v->get_ptr<const std::string*>() : nullptr) {
    const qsizetype n = qsizetype(str->size());
    if (n == 0) return json::textForm(*v);
    const char* text = str->data();
    QString out(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) return json::textForm(*v);
      o[i] = c;
    }
    return out;
  }
  return json::textOf(map, key);
}

bool isTrue(const Json& map, std::string_view key) {
  const Json* v = memberOf(map, key);
  const bool* b = v ? v->get_ptr<const bool*>() : nullptr;
  return b && *b;
}

std::vector<int> biggestFirst(const std::vector<Json>& rows) {
  std::vector<int> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> values(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) values[i] = n(rows[i], "portalValue");
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return values[size_t(a)] > values[size_t(b)]; });
  return order;
}

QString docDigitsAndLetters(const QString& text) { return gstAlphanumericKey(text); }

QString gstIsoDate(const QString& text) {
  const QString ymd = gstYmd(text);
  if (ymd.isEmpty()) return QString();
  QString out(10, Qt::Uninitialized);
  QChar* o = out.data();
  const QChar* d = ymd.constData();
  o[0] = d[0], o[1] = d[1], o[2] = d[2], o[3] = d[3], o[4] = u'-', o[5] = d[4], o[6] = d[5], o[7] = u'-', o[8] = d[6], o[9] = d[7];
  return out;
}

QString joinKey(const QString& a, const QString& b) {
  // The length's digits, then ':', a and b, written into one buffer.
  char16_t digits[24];
  int count = 0;
  for (qsizetype len = a.size(); count == 0 || len > 0; len /= 10) digits[count++] = char16_t(u'0' + len % 10);
  QString out(count + 1 + a.size() + b.size(), Qt::Uninitialized);
  QChar* o = out.data();
  while (count > 0) *o++ = QChar(digits[--count]);
  *o++ = u':';
  std::copy_n(a.constData(), a.size(), o);
  std::copy_n(b.constData(), b.size(), o + a.size());
  return out;
}

Json gstObject(size_t keys) {
  Json object = Json::object();
  object.get_ref<Json::object_t&>().reserve(keys);
  return object;
}

void gstPrefetchObject(const Json& object, bool members) {
  if (!object.is_object()) return;
  const auto& list = object.get_ref<const Json::object_t&>();
  if (!members) {
    __builtin_prefetch(&list);
    return;
  }
  // A row object's members fill a few lines; a larger object is read past its first lines anyway.
  const char* at = reinterpret_cast<const char*>(list.data());
  const size_t bytes = std::min<size_t>(list.size() * sizeof(*list.data()), 1024);
  for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
}

void gstPrefetchObjectsAhead(const std::vector<Json>& list, size_t i) {
  constexpr size_t kListAhead = 16, kMembersAhead = 8;
  if (i + kListAhead < list.size()) gstPrefetchObject(list[i + kListAhead], false);
  if (i + kMembersAhead < list.size()) gstPrefetchObject(list[i + kMembersAhead], true);
}

void gstPrefetchDocMapsAhead(const std::vector<std::shared_ptr<const GstDoc>>& docs, size_t i) {
  constexpr size_t kDocAhead = 24, kListAhead = 16, kMembersAhead = 8;
  if (i + kDocAhead < docs.size()) __builtin_prefetch(&docs[i + kDocAhead]->map());
  if (i + kListAhead < docs.size()) gstPrefetchObject(docs[i + kListAhead]->map(), false);
  if (i + kMembersAhead < docs.size()) gstPrefetchObject(docs[i + kMembersAhead]->map(), true);
}

void gstPreferHugePages(const void* data, size_t bytes) {
#ifdef __linux__
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  const auto from = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = (from + kHuge - 1) & ~(kHuge - 1), end = (from + bytes) & ~(kHuge - 1);
  // Advice only: a system without huge pages answers with an error and the pages stay as they are.
  if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void gstAppend(Json& object, const char* key, Json value) {
  assert(object.find(key) == object.end());
  auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
  members.emplace_back(key, std::move(value));
}

GstDayWindows::GstDayWindows(const std::vector<int>& members, const std::vector<int>& starts,
                             const std::vector<std::optional<qint64>>& dayOf)
    : groupOf_(dayOf.size(), none), leafOf_(dayOf.size(), none), taken_(dayOf.size(), 0) {
  const size_t count = starts.empty() ? 0 : starts.size() - 1;
  groups_.resize(count);
  days_.reserve(members.size());
  tree_.reserve(2 * members.size());
  std::vector<std::pair<qint64, int>> dated;
  for (size_t g = 0; g < count; ++g) {
    Group& group = groups_[g];
    dated.clear();
    group.undated = int(undated_.size());
    for (int k = starts[g]; k < starts[g + 1]; ++k) {
      const int m = members[size_t(k)];
      groupOf_[size_t(m)] = int(g);
      if (const auto& d = dayOf[size_t(m)])
        dated.emplace_back(*d, m);
      else
        undated_.push_back(m);
    }
    group.undatedCount = int(undated_.size()) - group.undated;
    std::sort(dated.begin(), dated.end());
    const size_t n = dated.size();
    group.dated = int(days_.size());
    group.datedCount = int(n);
    const size_t base = tree_.size();
    tree_.resize(base + 2 * n, std::numeric_limits<int>::max());
    for (size_t k = 0; k < n; ++k) {
      days_.push_back(dated[k].first);
      tree_[base + n + k] = dated[k].second;
      leafOf_[size_t(dated[k].second)] = int(k);
    }
    for (size_t k = n; k-- > 1;) tree_[base + k] = std::min(tree_[base + 2 * k], tree_[base + 2 * k + 1]);
  }
}

int GstDayWindows::rangeMin(const Group& g, size_t lo, size_t hi) const {
  const int* tree = tree_.data() + 2 * size_t(g.dated);
  const size_t n = size_t(g.datedCount);
  int best = std::numeric_limits<int>::max();
  for (lo += n, hi += n; lo < hi; lo /= 2, hi /= 2) {
    if (lo & 1) best = std::min(best, tree[lo++]);
    if (hi & 1) best = std::min(best, tree[--hi]);
  }
  return best;
}

int GstDayWindows::firstFree(int group, std::optional<qint64> at, qint64 days) {
  Group& g = groups_[size_t(group)];
  const int* undated = undated_.data() + g.undated;
  while (g.undatedAt < g.undatedCount && taken_[size_t(undated[g.undatedAt])]) ++g.undatedAt;
  int best = g.undatedAt < g.undatedCount ? undated[g.undatedAt] : std::numeric_limits<int>::max();
  if (!at) {
    best = std::min(best, rangeMin(g, 0, size_t(g.datedCount)));
  } else {
    const auto from = days_.begin() + g.dated, to = from + g.datedCount;
    const auto lo = std::lower_bound(from, to, *at - days);
    const auto hi = std::upper_bound(lo, to, *at + days);
    if (lo < hi) best = std::min(best, rangeMin(g, size_t(lo - from), size_t(hi - from)));
  }
  return best == std::numeric_limits<int>::max() ? none : best;
}

void GstDayWindows::take(int member) {
  if (taken_[size_t(member)]) return;
  taken_[size_t(member)] = 1;
  const int leaf = leafOf_[size_t(member)];
  if (leaf == none) return;
  const Group& g = groups_[size_t(groupOf_[size_t(member)])];
  int* tree = tree_.data() + 2 * size_t(g.dated);
  size_t k = size_t(g.datedCount) + size_t(leaf);
  tree[k] = std::numeric_limits<int>::max();
  for (k /= 2; k >= 1; k /= 2) tree[k] = std::min(tree[2 * k], tree[2 * k + 1]);
}

}  // namespace gst_recon
