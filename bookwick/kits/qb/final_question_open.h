#pragma once
// What opens one question of the registry, and the door any area opens it through: the question bank sets
// the door when it registers its screens, so an area showing questions need not link the bank.
#include "core/json.h"
#include "final_records/final_home_search_row.h"
#include "final_records/final_question_listing.h"
#include "kits/qb/final_question_api.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What a caller already chose for a question (usually what the user named to the assistant).
struct FinalQuestionPreselect {
  std::optional<QString> ledgerGuid, ledgerName;
  bool isFixedAsset = false, isCapital = false, isExpense = false, isSalesLedger = false, isPurchaseLedger = false,
       isDutiesTax = false, isAdvancesLedger = false, isInvestmentLedger = false, isDepositsLedger = false,
       isIncomeLedger = false, isIncomeGroup = false;
  std::optional<QString> groupGuid, groupName;
  std::optional<QString> customerGuid, customerName;
  std::optional<QString> itemGuid, itemName;
  std::optional<QString> stockGroupGuid;
  std::optional<QString> godownGuid, godownName;
  std::optional<QString> voucherGuid, voucherLabel;
  bool keepDates = false;
  std::optional<QString> partySide;

  // No master chosen: names, flags and the side do not count.
  bool isEmpty() const;
  std::optional<FinalHomeSearchRow> entityFor(const QString& kind, const QString& companyGuid) const;
  // The customer picker's shape.
  std::optional<QVariantMap> customerFor(const QString& companyGuid) const;
  // The generic answer's selections.
  Json answerSelections() const;
};

struct FinalQuestionOpen {
  QPointer<QObject> context;
  std::shared_ptr<const FinalQuestionApi> api;  // none: the default API
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  FinalQuestionListing listing;
  std::optional<QString> compareFromYmd = {};
  std::optional<QString> compareToYmd = {};
  std::optional<QString> moneyScope = {};
  std::optional<int> purchaseTopN = {};
  std::optional<QString> expenseMovementFilter = {};
  std::optional<int> expenseTopN = {};
  FinalQuestionPreselect pre = {};
};

inline const QString kQuestionNotOpened = QStringLiteral("This question could not be opened. Please try again.");

// Opens one question; the bank's own door is the one the program registers.
class FinalQuestionDoor {
 public:
  FinalQuestionDoor() = default;
  virtual ~FinalQuestionDoor() = default;
  FinalQuestionDoor(const FinalQuestionDoor&) = delete;
  FinalQuestionDoor& operator=(const FinalQuestionDoor&) = delete;

  virtual QCoro::Task<void> open(FinalQuestionOpen open) = 0;
};
using FinalQuestionDoorPtr = std::shared_ptr<FinalQuestionDoor>;

// None (nullptr) takes the door away.
void setFinalQuestionDoor(FinalQuestionDoorPtr door);
// Opens through the door; with none set (a program without the bank) it fails the call with kQuestionNotOpened.
QCoro::Task<void> openFinalQuestionThroughDoor(FinalQuestionOpen open);
