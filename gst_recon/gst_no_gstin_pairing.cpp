#include "gst_recon/gst_no_gstin_pairing.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>

namespace gst_recon {


std::vector<GstNoGstinPair> pairNoGstinWithPortal(const QSet<int>& pairedPortal,
                                                  const std::vector<GstNoGstinBooksRow>& books,
                                                  const std::vector<GstMatchCandidate>& portal,
                                                  const GstMatchKeys& keys) {
  std::vector<char> takenDoc(portal.size(), 0), takenRow(books.size(), 0);
  for (int p : pairedPortal)
    if (p >= 0 && size_t(p) < portal.size()) takenDoc[size_t(p)] = 1;
  std::vector<GstNoGstinPair> out;
  auto within = [&](int b, int p) {
    return std::fabs(books[size_t(b)].value - portal[size_t(p)].value) <= tol(portal[size_t(p)].value);
  };

  // Pass 1: a distinctive bill number held by exactly one row and one free document.
  GstKeyGroups bg;
  for (int b = 0; b < int(books.size()); ++b) {
    const QString key = normalizeDocNo(gstStripTallyCounter(books[size_t(b)].reference));
    if (key.isEmpty() || !gstDistinctiveDocNo(key) || !(books[size_t(b)].value > 0)) continue;
    bg.add(key, b);
  }
  // Only numbers some row holds are looked up, and those are distinctive already. The documents of each row
  // group's number, by position.
  std::vector<std::vector<int>> docsOf(bg.keys.size());
  // Numbers are equal exactly when their numbers among the matcher's texts are: a row's number no document
  // holds has none there.
  GstIdGroups groupOf;
  std::vector<int> groups;
  for (size_t g = 0; g < bg.keys.size(); ++g)
    if (const int id = keys.texts.find(bg.keys[g]); id >= 0) {
      groupOf.add(std::uint32_t(id), int(g));
      groups.push_back(int(g));
    }
  for (int p = 0; p < int(portal.size()) && !groups.empty(); ++p) {
    const int id = keys.portalNormDoc[size_t(p)];
    if (id < 0 || takenDoc[size_t(p)]) continue;
    if (const int k = groupOf.find(std::uint32_t(id)); k >= 0) docsOf[size_t(groups[size_t(k)])].push_back(p);
  }
  for (size_t g = 0; g < bg.keys.size(); ++g) {
    if (bg.members[g].size() != 1) continue;
    const int b = bg.members[g][0];
    int p = -1, free = 0;
    for (int d : docsOf[g])
      if (!takenDoc[size_t(d)] && ++free == 1) p = d;
    if (free != 1) continue;
    // Whatever the values: the server pairs by the number alone here, and the join files it as matched.
    if (!gstNamesAgree(portal[size_t(p)].name, books[size_t(b)].name)) continue;
    out.push_back({b, NoGstinKind::byBillNumber, p});
    takenDoc[size_t(p)] = 1;
    takenRow[size_t(b)] = 1;
  }

  // Pass 2: value within tolerance on the same date, unique both ways. A date's group holds every free
  // document of that day, so each side is read by value: only members within two rupees (the most `within`
  // allows, a little more; `within` decides exactly) are counted. A value that is not finite is within
  // tolerance of nothing.
  GstKeyGroups vb, vp;
  for (int b = 0; b < int(books.size()); ++b)
    if (!takenRow[size_t(b)] && !books[size_t(b)].date.isEmpty() && books[size_t(b)].value > 0)
      vb.add(books[size_t(b)].date, b);
  for (int p = 0; p < int(portal.size()); ++p)
    if (!takenDoc[size_t(p)] && !portal[size_t(p)].date.isEmpty() && vb.find(portal[size_t(p)].date))
      vp.add(portal[size_t(p)].date, p);
  std::vector<std::pair<double, int>> docsByValue, rowsByValue;
  for (size_t g = 0; g < vb.keys.size(); ++g) {
    const auto* docs = vp.find(vb.keys[g]);
    if (!docs) continue;
    gstSortedByValue(*docs, [&](int d) { return portal[size_t(d)].value; }, docsByValue);
    gstSortedByValue(vb.members[g], [&](int r) { return books[size_t(r)].value; }, rowsByValue);
    for (int b : vb.members[g]) {
      if (takenRow[size_t(b)] || !std::isfinite(books[size_t(b)].value)) continue;
      const int p = gstOnlyNear(docsByValue, books[size_t(b)].value, 2, [&](int d) { return !takenDoc[size_t(d)] && within(b, d); });
      if (p < 0 || gstOnlyNear(rowsByValue, portal[size_t(p)].value, 2, [&](int r) { return within(r, p); }) != b) continue;
      if (!gstNamesAgree(portal[size_t(p)].name, books[size_t(b)].name)) continue;
      out.push_back({b, NoGstinKind::byValueDate, p});
      takenDoc[size_t(p)] = 1;
      takenRow[size_t(b)] = 1;
    }
  }
  return out;
}

std::vector<GstNoGstinPair> pairNoGstinWithPortal(const QSet<int>& pairedPortal,
                                                  const std::vector<GstNoGstinBooksRow>& books,
                                                  const std::vector<GstMatchCandidate>& portal) {
  GstMatchKeys keys;
  pairBooksWithPortal({}, portal, nullptr, &keys);
  return pairNoGstinWithPortal(pairedPortal, books, portal, keys);
}

}  // namespace gst_recon
