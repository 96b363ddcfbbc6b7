#pragma once
// Vouchers whose party carries no GSTIN pair with still-free portal documents: first by a distinctive bill
// number, then by value on the same date; in both passes the names must agree.
#include "gst_recon/gst_bucket.h"
#include "gst_recon/gst_tiered_matcher.h"

#include <QSet>
#include <QString>
#include <vector>

namespace gst_recon {

struct GstNoGstinBooksRow {
  QString date;  // yyyymmdd or ""
  QString name;
  QString reference;  // as stored: not trimmed, counter not stripped
  double value = 0;
};

struct GstNoGstinPair {
  int booksIndex = 0;
  NoGstinKind kind = NoGstinKind::byBillNumber;
  int portalIndex = 0;
};

// `keys` are the matcher's over the same portal candidates: the documents' numbers are read from them, not
// normalised again.
std::vector<GstNoGstinPair> pairNoGstinWithPortal(const QSet<int>& pairedPortal,
                                                  const std::vector<GstNoGstinBooksRow>& books,
                                                  const std::vector<GstMatchCandidate>& portal,
                                                  const GstMatchKeys& keys);
// The same, keying the portal's candidates first as the matcher does.
std::vector<GstNoGstinPair> pairNoGstinWithPortal(const QSet<int>& pairedPortal,
                                                  const std::vector<GstNoGstinBooksRow>& books,
                                                  const std::vector<GstMatchCandidate>& portal);

}  // namespace gst_recon
