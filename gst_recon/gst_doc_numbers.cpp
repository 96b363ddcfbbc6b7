// Invoice and reference numbers read alike: visual pairs of characters, the edit distance, a number's
// segments and core, and the similarity and points of two numbers.
#include "gst_recon/gst_case_rows.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_matcher.h"
#include "gst_recon/gst_pysim.h"
#include "gst_recon/gst_recon_error.h"

#include <QCryptographicHash>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define GST_SHA_EXTENSIONS 1
#endif

namespace gst_recon {

bool crIsVisualPair(QChar x, QChar y) {
  static const QStringList pairs{"O0", "I1", "S5", "B8", "Z2", "G6"};
  const QString xy = QString(x) + y, yx = QString(y) + x;
  return pairs.contains(xy) || pairs.contains(yx);
}

int crEditDistance(const QString& a, const QString& b) {
  const qsizetype la = a.size(), lb = b.size();
  if (std::llabs(la - lb) >= 3) return 3;
  // Two rows of the table; on the stack for the usual short numbers.
  constexpr qsizetype kOnStack = 64;
  int stackRows[2][kOnStack + 1];
  std::vector<int> heapRows;
  int* prev = stackRows[0];
  int* cur = stackRows[1];
  if (lb > kOnStack) {
    heapRows.resize(2 * size_t(lb + 1));
    prev = heapRows.data();
    cur = heapRows.data() + lb + 1;
  }
  for (qsizetype j = 0; j <= lb; ++j) prev[j] = int(j);
  for (qsizetype i = 1; i <= la; ++i) {
    cur[0] = int(i);
    int rowMin = cur[0];
    for (qsizetype j = 1; j <= lb; ++j) {
      const int sub = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, sub});
      rowMin = std::min(rowMin, cur[j]);
    }
    if (rowMin > 2) return 3;
    std::swap(prev, cur);
  }
  return std::min(prev[lb], 3);
}

QStringList crDocSegments(const QString& raw) {
  const QString up = raw.toUpper();
  QStringList out;
  QString cur;
  int kind = 0;  // 1 letters, 2 digits
  auto flush = [&] {
    if (cur.isEmpty()) return;
    if (kind == 2) {
      qsizetype k = 0;
      while (k < cur.size() - 1 && cur[k] == u'0') ++k;
      cur = cur.mid(k);
    }
    out << cur;
    cur.clear();
  };
  for (QChar c : up) {
    const int k = (c >= u'A' && c <= u'Z') ? 1 : (c >= u'0' && c <= u'9') ? 2 : 0;
    if (k != kind) flush();
    kind = k;
    if (k) cur += c;
  }
  flush();
  return out;
}

QString crInvoiceNumberCore(const QString& s) {
  // Every bill and reference asks for its core: the text is read in place, its ASCII digit runs (crDocSegments'
  // digit segments, their leading zeros dropped but one; upper-casing changes no digit and makes none) kept as
  // spans, and only the one returned is copied.
  const char16_t* d = reinterpret_cast<const char16_t*>(s.utf16());
  const qsizetype n = s.size();
  struct Run {
    qsizetype from, size;
    bool marked;
  };
  QVarLengthArray<Run, 16> runs;
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  for (qsizetype i = 0; i < n;) {
    if (!isDigit(d[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < n && isDigit(d[end])) ++end;
    qsizetype from = i;
    while (from < end - 1 && d[from] == u'0') ++from;
    runs.append({from, end - from, false});
    i = end;
  }
  if (runs.isEmpty()) return {};
  auto valueOf = [&](const Run& r) {
    qint64 v = 0;
    for (qsizetype k = r.from; k < r.from + r.size; ++k) v = v * 10 + (d[k] - u'0');
    return v;
  };
  for (Run& r : runs) {
    // A year (four digits) or a year and month (six); longer runs are never either.
    if (r.size != 4 && r.size != 6) continue;
    const qint64 v = valueOf(r);
    if ((r.size == 4 && v >= 1990 && v <= 2099) || (r.size == 6 && v >= 199000 && v <= 209999)) r.marked = true;
  }
  for (qsizetype i = 0; i + 1 < runs.size(); ++i) {
    if (runs[i].size != 2 || runs[i + 1].size != 2) continue;
    const qint64 a = valueOf(runs[i]), b = valueOf(runs[i + 1]);
    if (a >= 20 && a <= 99 && b == (a + 1) % 100) runs[i].marked = runs[i + 1].marked = true;
  }
  const Run* pick = &runs.back();
  for (qsizetype i = runs.size() - 1; i >= 0; --i)
    if (!runs[i].marked) {
      pick = &runs[i];
      break;
    }
  return QString(reinterpret_cast<const QChar*>(d + pick->from), pick->size);
}

std::optional<double> crDocSimilarity(const QString& a, const QString& b) {
  return crDocSimilarity(CrDocNo::read(a), CrDocNo::read(b));
}

CrDocNo CrDocNo::read(const QString& raw) { return {raw, normalizeDocNo(raw), {}}; }
const QString& CrDocNo::core() const {
  if (!core_) core_ = crInvoiceNumberCore(raw);
  return *core_;
}


std::optional<double> crDocSimilarity(const CrDocNo& a, const CrDocNo& b) {
  const QString &A = a.normalized, &B = b.normalized;
  if (A.isEmpty() || B.isEmpty()) return std::nullopt;
  if (A == B) return 1.0;
  const QString& shorter = A.size() <= B.size() ? A : B;
  const QString& longer = A.size() <= B.size() ? B : A;
  if (shorter.size() >= 5 && longer.contains(shorter)) return double(shorter.size()) / double(longer.size()) >= 0.65 ? 0.9 : 0.7;
  const QString &ca = a.core(), &cb = b.core();
  if (!ca.isEmpty() && ca == cb) return 0.72;
  if (A.size() == B.size()) {
    const int d = crEditDistance(A, B);
    if (d == 1) {
      for (qsizetype i = 0; i < A.size(); ++i)
        if (A[i] != B[i]) return crIsVisualPair(A[i], B[i]) ? 0.5 : 0.25;
    }
    if (d == 2) {
      // A with one neighbouring pair swapped equals B: the texts differ in exactly two neighbouring places,
      // crosswise.
      qsizetype first = 0;
      while (first < A.size() && A[first] == B[first]) ++first;
      if (first + 1 < A.size() && A[first] == B[first + 1] && A[first + 1] == B[first] &&
          QStringView(A).mid(first + 2) == QStringView(B).mid(first + 2))
        return 0.45;
    }
  }
  if (A.size() >= 6 && B.size() >= 6 && gstPyRatioCouldReach(A, B, 0.88) && gstPyRatio(A, B) >= 0.88) return 0.4;
  return 0.0;
}

int crDocPoints(const QStringList& portalDocNos, const QStringList& booksRefs) {
  std::optional<double> best;
  for (const QString& p : portalDocNos)
    for (const QString& r : booksRefs) {
      const auto v = crDocSimilarity(p, r);
      if (v && (!best || *v > *best)) best = v;
    }
  return best ? int(crRound(*best * 15)) : 0;
}

}  // namespace gst_recon
