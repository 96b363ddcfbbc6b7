#include "gst_recon/gst_no_gstin_pairing.h"

#include "gst_recon/gst_correction_helpers.h"
#include "gst_recon/gst_key_groups.h"
#include "gst_recon/gst_matcher.h"

#include <QHash>
#include <cmath>

namespace gst_recon {


std::vector<GstNoGstinPair> pairNoGstinWithPortal(const QSet<int>& pairedPortal,
                                                  const std::vector<GstNoGstinBooksRow>& books,
                                                  const std::vector<GstMatchCandidate>& portal) {
  std::vector<char> takenDoc(portal.size(), 0), takenRow(books.size(), 0);
  for (int p : pairedPortal)
    if (p >= 0 && size_t(p) < portal.size()) takenDoc[size_t(p)] = 1;
  std::vector<GstNoGstinPair> out;
  auto within = [&](int b, int p) {
    return std::fabs(books[size_t(b)].value - portal[size_t(p)].value) <= tol(portal[size_t(p)].value);
  };

  // Pass 1: a distinctive bill number held by exactly one row and one free document.
  GstKeyGroups bg, pg;
  for (int b = 0; b < int(books.size()); ++b) {
    const QString key = normalizeDocNo(gstStripTallyCounter(books[size_t(b)].reference));
    if (key.isEmpty() || !gstDistinctiveDocNo(key) || !(books[size_t(b)].value > 0)) continue;
    bg.add(key, b);
  }
  // Only numbers some row holds are looked up, and those are distinctive already.
  QString key;
  for (int p = 0; p < int(portal.size()) && !bg.keys.empty(); ++p) {
    if (size_t(p) + kGstTextsAhead < portal.size()) gstPrefetchText(portal[size_t(p) + kGstTextsAhead].docNo);
    if (takenDoc[size_t(p)]) continue;
    gstDocKeyParts(portal[size_t(p)].docNo, key);
    if (!key.isEmpty() && bg.find(key)) pg.add(key, p);
  }
  for (size_t g = 0; g < bg.keys.size(); ++g) {
    if (bg.members[g].size() != 1) continue;
    const int b = bg.members[g][0];
    const auto* docs = pg.find(bg.keys[g]);
    if (!docs) continue;
    int p = -1, free = 0;
    for (int d : *docs)
      if (!takenDoc[size_t(d)] && ++free == 1) p = d;
    if (free != 1) continue;
    // Whatever the values: the server pairs by the number alone here, and the join files it as matched.
    if (!gstNamesAgree(portal[size_t(p)].name, books[size_t(b)].name)) continue;
    out.push_back({b, NoGstinKind::byBillNumber, p});
    takenDoc[size_t(p)] = 1;
    takenRow[size_t(b)] = 1;
  }

  // Pass 2: value within tolerance on the same date, unique both ways.
  GstKeyGroups vb, vp;
  for (int b = 0; b < int(books.size()); ++b)
    if (!takenRow[size_t(b)] && !books[size_t(b)].date.isEmpty() && books[size_t(b)].value > 0)
      vb.add(books[size_t(b)].date, b);
  for (int p = 0; p < int(portal.size()); ++p)
    if (!takenDoc[size_t(p)] && !portal[size_t(p)].date.isEmpty() && vb.find(portal[size_t(p)].date))
      vp.add(portal[size_t(p)].date, p);
  for (size_t g = 0; g < vb.keys.size(); ++g) {
    const auto* docs = vp.find(vb.keys[g]);
    if (!docs) continue;
    for (int b : vb.members[g]) {
      if (takenRow[size_t(b)]) continue;
      int p = -1, count = 0;
      for (int d : *docs)
        if (!takenDoc[size_t(d)] && within(b, d) && ++count == 1) p = d;
      if (count != 1) continue;
      int back = -1, backCount = 0;
      for (int r : vb.members[g])
        if (within(r, p) && ++backCount == 1) back = r;
      if (backCount != 1 || back != b) continue;
      if (!gstNamesAgree(portal[size_t(p)].name, books[size_t(b)].name)) continue;
      out.push_back({b, NoGstinKind::byValueDate, p});
      takenDoc[size_t(p)] = 1;
      takenRow[size_t(b)] = 1;
    }
  }
  return out;
}

}  // namespace gst_recon
