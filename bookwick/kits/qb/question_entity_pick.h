#pragma once
// What the full-page chooser of one name in the books is opened with, and the door any area opens it
// through: the question bank sets the door when it registers its screens, so an area asking for a name need
// not link the bank.
#include "final_records/final_home_search.h"

#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class FinalQuestionApi;

struct QuestionEntityPickerFlags {
  bool customersOnly = false;
  bool suppliersOnly = false;
  bool loansOnly = false;
  bool dutiesTaxOnly = false;
  bool advancesOnly = false;
  bool investmentsOnly = false;
  bool depositsOnly = false;
  bool fixedAssetsOnly = false;
  bool capitalOnly = false;
  bool expensesOnly = false;
  bool salesOnly = false;
  bool purchaseOnly = false;
  bool incomeOnly = false;
};

struct QuestionEntityPickerInputs {
  QString kind;  // "ledger", "group", "stock_group", "godown", "item" or "voucher"
  QString notice;
  bool dividedRows = false;
  std::shared_ptr<const FinalQuestionApi> api;  // its customer call carries both server calls
  HomeSearchScope scope;
  QString initialQuery;
  QuestionEntityPickerFlags flags;
};
Q_DECLARE_METATYPE(QuestionEntityPickerInputs)
Q_DECLARE_METATYPE(FinalHomeSearchRow)

// Opens the chooser; the bank's own door is the one the program registers.
class QuestionEntityPickerDoor {
 public:
  QuestionEntityPickerDoor() = default;
  virtual ~QuestionEntityPickerDoor() = default;
  QuestionEntityPickerDoor(const QuestionEntityPickerDoor&) = delete;
  QuestionEntityPickerDoor& operator=(const QuestionEntityPickerDoor&) = delete;

  virtual QCoro::Task<std::optional<FinalHomeSearchRow>> open(QuestionEntityPickerInputs inputs) = 0;
};
using QuestionEntityPickerDoorPtr = std::shared_ptr<QuestionEntityPickerDoor>;

// None (nullptr) takes the door away.
void setQuestionEntityPickerDoor(QuestionEntityPickerDoorPtr door);
// The picked row, or none when the user left the picker; with no door set (a program without the bank)
// nothing can be picked, so none at once.
QCoro::Task<std::optional<FinalHomeSearchRow>> openQuestionEntityPickerThroughDoor(QuestionEntityPickerInputs inputs);
