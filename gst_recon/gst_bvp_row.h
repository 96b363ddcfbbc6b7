#pragma once
#include "core/json.h"
// One line of the books-versus-portal comparison. The join decides `bucket` and never changes it;
// corrections settle a row once (`resolveAs`), choosing the bucket it is published under or withdrawing it.
#include "gst_recon/gst_bucket.h"
#include "gst_recon/gst_portal_flags.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>

namespace gst_recon {

// Evidence that a supplier's credit note explains a document missing in the books.
struct GstNoteEvidence {
  int index = 0;
  QString portalInvoiceNo;
  QString gstin;
  std::optional<Json> replacement;  // the matched row of the re-issued invoice
  QString sentence;
};

// An optional value kept behind a pointer: for a member most records leave empty, so the empty ones cost
// one pointer rather than the value's full size. Copies copy the value.
template <class T>
class GstBoxedOptional {
 public:
  GstBoxedOptional() = default;
  GstBoxedOptional(const GstBoxedOptional& o) : value_(o.value_ ? std::make_unique<T>(*o.value_) : nullptr) {}
  GstBoxedOptional(GstBoxedOptional&&) noexcept = default;
  GstBoxedOptional& operator=(const GstBoxedOptional& o) {
    if (this != &o) value_ = o.value_ ? std::make_unique<T>(*o.value_) : nullptr;
    return *this;
  }
  GstBoxedOptional& operator=(GstBoxedOptional&&) noexcept = default;
  GstBoxedOptional& operator=(T v) {
    value_ = std::make_unique<T>(std::move(v));
    return *this;
  }
  GstBoxedOptional& operator=(std::optional<T> v) {
    value_ = v ? std::make_unique<T>(std::move(*v)) : nullptr;
    return *this;
  }
  GstBoxedOptional& operator=(std::nullopt_t) {
    value_.reset();
    return *this;
  }

  bool has_value() const { return value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  void reset() { value_.reset(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return value_.get(); }
  const T* operator->() const { return value_.get(); }

 private:
  std::unique_ptr<T> value_;
};

class GstBvpRow {
  // Texts few rows carry: a correction's links to another document, its sentence, and two rare portal
  // notes. They live in one boxed record, so a row without any carries a single pointer; an empty text
  // reads the same as an absent record.
  struct Rare {
    QString supersededBy;
    QString supersededByVoucher;
    QString mergedFromVouchers;
    QString mergedIntoPortalInvoice;
    QString itcNotAvailableReason;
    QString supplierCancelledOn;
    QString correctionWhy;
  };

 public:
  // The values a row may be built with; the nine without a meaningful default are required by the join.
  struct Init {
    GstBucket bucket = GstBucket::missingInPortal;
    QString gstin{};
    QString supplier{};
    QString invoiceNo{};
    QString date{};
    double booksValue = 0;
    double portalTaxable = 0;
    double portalTax = 0;
    double portalValue = 0;
    bool amended = false;
    double booksGst = -1;
    bool dupFiling = false;
    bool duplicate = false;
    bool gstClaimed = true;
    bool invoicedAfterCancellation = false;
    QString itcAvailable{};
    QString itcNotAvailableReason{};
    bool journalEntry = false;
    MatchKind matchKind = MatchKind::exact;
    QString narration{};
    bool negligible = false;
    bool noGstinInBooks = false;
    QString portalDate{};
    QString portalGstin{};
    bool portalInterState = false;
    QString portalInvoiceNo{};
    QString portalSupplier{};
    bool prevYear = false;
    bool reverseCharge = false;
    QString supplierCancelledOn{};
    QString supplierFiled3B{};
    QString voucherGuid{};
    QString voucherNumber{};
    QString voucherType{};
  };

  explicit GstBvpRow(Init init);
  // A row as the server sent it: its published bucket (none: withdrawn) and the correction's sentence are
  // taken as received, even an empty sentence on a withdrawn row, which resolveAs would leave open.
  static GstBvpRow fromWire(Init init, std::optional<GstBucket> published, QString correctionWhy);

  GstBucket bucket() const { return bucket_; }
  std::optional<GstBucket> published() const { return published_; }
  const QString& correctionWhy() const { return rare(&Rare::correctionWhy); }
  bool withdrawn() const { return !published_.has_value(); }
  double difference() const { return booksValue - portalValue; }
  std::optional<GstPortalWarning> portalWarning() const;

  // Settles the row once: the first correction that reaches it decides; an empty sentence leaves it open.
  void resolveAs(std::optional<GstBucket> bucket, const QString& sentence);

  // The links a correction draws to another document.
  const QString& supersededBy() const { return rare(&Rare::supersededBy); }
  const QString& supersededByVoucher() const { return rare(&Rare::supersededByVoucher); }
  const QString& mergedFromVouchers() const { return rare(&Rare::mergedFromVouchers); }
  const QString& mergedIntoPortalInvoice() const { return rare(&Rare::mergedIntoPortalInvoice); }
  void setSupersededBy(const QString& v) { setRare(&Rare::supersededBy, v); }
  void setSupersededByVoucher(const QString& v) { setRare(&Rare::supersededByVoucher, v); }
  void setMergedFromVouchers(const QString& v) { setRare(&Rare::mergedFromVouchers, v); }
  void setMergedIntoPortalInvoice(const QString& v) { setRare(&Rare::mergedIntoPortalInvoice, v); }
  // The portal's notes on the document, as the join received them.
  const QString& itcNotAvailableReason() const { return rare(&Rare::itcNotAvailableReason); }
  const QString& supplierCancelledOn() const { return rare(&Rare::supplierCancelledOn); }
  void setSameBillUnpaired(bool v) { sameBillUnpaired = v; }
  void setSettlementNotBill(bool v) { settlementNotBill = v; }
  void setReverseChargeOpen(bool v) { reverseChargeOpen = v; }

  // Identity and numbers: fixed after the join.
  QString gstin;
  QString supplier;
  QString invoiceNo;
  QString date;
  QString voucherType;
  QString voucherNumber;
  QString narration;
  QString portalInvoiceNo;
  QString portalDate;
  QString portalSupplier;
  QString portalGstin;
  double booksGst = -1;
  double booksValue = 0;
  double portalTaxable = 0;
  double portalTax = 0;
  QString supplierFiled3B;
  MatchKind matchKind = MatchKind::exact;
  bool noGstinInBooks = false;
  bool duplicate = false;
  bool gstClaimed = true;
  bool journalEntry = false;
  bool negligible = false;
  bool prevYear = false;
  bool dupFiling = false;
  // The flags sit together so the row carries no padding between them.
  bool portalInterState = false;
  bool reverseCharge = false;
  bool invoicedAfterCancellation = false;
  bool amended = false;
  qint64 supplierVouchersInBooks = 0;
  QString itcAvailable;
  QString voucherGuid;
  double taxNotClaimed = 0;
  double portalValue = 0;

  // Filled by the corrections.
  QString foundInBooks;
  GstBoxedOptional<GstNoteEvidence> noteEvidence;  // rare: most rows have none

 private:
  GstBoxedOptional<Rare> rare_;

 public:
  bool sameBillUnpaired = false;
  bool settlementNotBill = false;
  bool reverseChargeOpen = false;

 private:
  const QString& rare(QString Rare::*member) const {
    static const QString none;
    return rare_ ? (*rare_).*member : none;
  }
  void setRare(QString Rare::*member, QString v) {
    if (!rare_) {
      if (v.isEmpty()) return;
      rare_ = Rare{};
    }
    (*rare_).*member = std::move(v);
  }

  GstBucket bucket_;
  std::optional<GstBucket> published_;
};

}  // namespace gst_recon
