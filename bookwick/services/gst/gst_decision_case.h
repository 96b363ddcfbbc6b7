#pragma once
// One question a person must answer about a portal bill, built the same way from this engine's case rows
// and from the server's "decisionCases" list.
#include "core/json.h"
#include "services/gst/gst_review_key.h"

#include <QString>
#include <vector>

enum class GstCaseKind { isThisTheOne, confirmThis };
QString gstCaseKindText(GstCaseKind kind);

struct GstCasePortalSide {
  QString supplier;
  QString gstin;
  QString invoiceNo;
  QString date;
  double filedValue = 0;
  double gst = 0;
};

struct GstCaseCandidate {
  QString voucherGuid;
  QString voucherType;
  QString voucherNumber;
  QString party;
  QString date;
  double value = 0;
  QString why;
};

class GstDecisionCase {
 public:
  // Never fails: every key is optional and any value reads.
  static GstDecisionCase fromEngineRow(const Json& row);

  GstReviewKeyOutcome reviewKey() const;
  bool isAnswerable() const;

  QString candidateId;
  GstCaseKind kind = GstCaseKind::confirmThis;
  QString title;
  GstCasePortalSide portal;
  std::vector<GstCaseCandidate> candidates;
  QString refusal;
  double amendedFrom = 0;
};
