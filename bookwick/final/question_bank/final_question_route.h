#pragma once
// Opening one question of the registry: a few payables and party screens opened here, a customer or supplier
// report that first asks which one, a built destination (through openBuiltQuestion), or the page
// finalQuestionPage names: a dedicated report for some ids and destinations, the generic answer for the rest.
#include "final/question_bank/built_question_destination.h"

#include <QString>
#include <QVariantMap>
#include <optional>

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

// A page to push: its screen id and what it is opened with.
struct FinalQuestionPage {
  QString id;
  QVariantMap properties;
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

FinalQuestionPage finalQuestionPage(const FinalQuestionOpen& open);

// Opening a built destination fails into the snack bar "This question could not be opened. Please try
// again." (4 seconds) over a calling screen still open; a customer or supplier of another company fails the
// call. `push` as for openBuiltQuestion (the navigator in the program).
QCoro::Task<void> openFinalQuestion(FinalQuestionOpen open, BuiltQuestionPush push = {});
