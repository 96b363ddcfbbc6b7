#pragma once
// GSTR-2A against GSTR-2B on the phone: each 2A invoice or note paired with the 2B document of the same
// supplier, number and kind, a status and remark per pair or lone document, and the sums overall and per
// status. Its headline is the credit at risk: tax 2A shows that 2B does not let the recipient claim yet,
// plus the tax of pairs whose values disagree. A pure function of the register's documents.
#include "gst_recon/gst_portal_doc.h"

#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

inline const QString kCrossMatched = QStringLiteral("MATCHED");
inline const QString kCrossMismatch = QStringLiteral("MISMATCH");
inline const QString kCrossOnly2A = QStringLiteral("ONLY_2A");
inline const QString kCrossOnly2B = QStringLiteral("ONLY_2B");

// The amounts are read off the document once: a year's cross-check reads each several times.
struct GstCrossCheckSide {
  explicit GstCrossCheckSide(gst_recon::GstDocPtr d);

  gst_recon::GstDocPtr doc;

  double taxable() const { return amounts_[0]; }
  double igst() const { return amounts_[1]; }
  double cgst() const { return amounts_[2]; }
  double sgst() const { return amounts_[3]; }
  double cess() const { return amounts_[4]; }
  double invValue() const { return amounts_[5]; }
  double tax() const { return igst() + cgst() + sgst() + cess(); }
  // "taxable", "igst", "cgst", "sgst", "cess", "invValue"; throws ArgumentError for any other name.
  double money(const QString& name) const;

 private:
  std::array<double, 6> amounts_{};
};

struct GstCrossCheckRow {
  QString key;
  QString status;
  std::optional<GstCrossCheckSide> a2;
  std::optional<GstCrossCheckSide> b2;
  QString supplier;
  std::vector<std::pair<QString, double>> deltas;  // 2B minus 2A beyond a rupee, in compared-amount order

  const GstCrossCheckSide& base() const { return b2 ? *b2 : *a2; }
  double taxable() const { return base().taxable(); }
  double igst() const { return base().igst(); }
  double cgst() const { return base().cgst(); }
  double sgst() const { return base().sgst(); }
  double cess() const { return base().cess(); }
  double invValue() const { return base().invValue(); }
  double tax() const { return base().tax(); }
  QString docNo() const { return base().doc->docNo(); }
  QString docDate() const { return base().doc->docDate(); }
  QString docDateIso() const { return dateIso_; }
  QString docType() const { return base().doc->docType(); }
  QString pos() const { return base().doc->placeOfSupply(); }
  QString filed3B() const { return filed3B_; }
  QString itcAvailable() const { return itcAvailable_; }
  QString itcReason() const { return b2 ? b2->doc->itcNotAvailableReason() : QString(); }
  QString r1Date() const;
  QString remark() const;

  // Reads the texts the sums and the order use, once the sides are set.
  void settle();

 private:
  QString dateIso_, filed3B_, itcAvailable_;
};

struct GstCrossCheckTotals {
  qint64 count = 0;
  double taxable = 0, igst = 0, cgst = 0, sgst = 0, cess = 0, tax = 0, invValue = 0;

  void add(const GstCrossCheckRow& row);
  void round();
};

struct GstCrossCheck {
  std::vector<GstCrossCheckRow> rows;
  GstCrossCheckTotals totals;
  std::vector<std::pair<QString, GstCrossCheckTotals>> byStatus;  // MATCHED, MISMATCH, ONLY_2A, ONLY_2B
  qint64 suppliers = 0;
  qint64 itcBlocked = 0;
  qint64 notFiled3B = 0;
  double atRiskTax = 0;
  // Documents that lost their key to a larger one of the same statement: not compared, only counted.
  qint64 sharedKey = 0;

  const GstCrossCheckTotals& of(const QString& status) const;
};

GstCrossCheck gstCrossCheck(const std::vector<gst_recon::GstDocPtr>& documents);
// GSTIN in capitals | normalised number | document kind.
QString gstCrossCheckKey(const QString& gstin, const QString& docNo, const QString& docType = {});
QString gstCrossCheckDocNo(const QString& docNo);
QString gstCrossCheckStatusLabel(const QString& status);
// A difference as the remark writes it: whole numbers without a point, others in shortest form.
QString gstCrossCheckNumber(double value);
