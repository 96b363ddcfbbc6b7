#pragma once
// The key a person's answer about one comparison row is filed under: the voucher when there is one, else
// the supplier GSTIN and the portal document number together; never either of those alone.
#include <QString>
#include <optional>

struct GstReviewKey {
  QString rowKey;
};

struct GstReviewKeyOutcome {
  std::optional<GstReviewKey> key;
  QString reason;  // empty when a key is present
};

GstReviewKeyOutcome gstReviewKeyForRow(const QString& voucherGuid = {}, const QString& portalGstin = {}, const QString& portalDocNo = {});
