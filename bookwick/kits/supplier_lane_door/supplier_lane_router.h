#pragma once
// The supplier questions' openers: the four lane questions by their question id, and credit terms against
// paying habit. Each pushes its page (by screen id) with its inputs and finishes when the page closes; the
// lane opener pushes only while the page it was opened from is in place, and so does the terms opener. The
// Question Bank's destinations of the five question ids call them.
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// The pages these open, by the screen ids the payables area registers them under.
namespace supplier_lane::page_ids {
inline const QString olderBills = QStringLiteral("payablesOlderBills");
inline const QString quiet = QStringLiteral("quietSuppliers");
inline const QString rateChange = QStringLiteral("supplierRateChange");
inline const QString parties = QStringLiteral("partiesBothSides");
inline const QString terms = QStringLiteral("supplierTermsPayment");
inline const QString supplierPicker = QStringLiteral("supplierPicker");
}  // namespace supplier_lane::page_ids

// Pushes a page by screen id and gives its result once it closes; the caller's own.
class SupplierLanePusher {
 public:
  SupplierLanePusher() = default;
  virtual ~SupplierLanePusher() = default;
  SupplierLanePusher(const SupplierLanePusher&) = delete;
  SupplierLanePusher& operator=(const SupplierLanePusher&) = delete;

  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties) = 0;
};
using SupplierLanePusherPtr = std::shared_ptr<SupplierLanePusher>;

struct SupplierLaneOpen {
  QPointer<QObject> context;  // the page it is opened from
  QString companyGuid, companyName;
  std::optional<QString> compareFromYmd, compareToYmd;
  QString questionId;
  QString fromYmd, toYmd;
  std::optional<QString> supplierGuid, supplierName;
  QVariant call;  // the call function, handed to every page as it was given
  // None: nothing is pushed.
  SupplierLanePusherPtr push;
};

// Fails with ArgumentError "Unknown supplier question destination" for another id, with FormatError
// "Supplier belongs to another company" for a picked supplier that does not fit; a closed picker or a gone
// calling page push nothing.
QCoro::Task<void> openSupplierLaneQuestion(SupplierLaneOpen open);
QCoro::Task<void> openSupplierTermsPaymentQuestion(SupplierLaneOpen open);

