#pragma once
// The router from a built question's destination key to its screen: a table of handlers, one per key,
// filled with the question bank's own areas' keys (each area's `*_question_destinations.cpp`) and by areas outside it
// that add theirs (registerBuiltQuestionDestination).
// It refuses a key it does not know; a handler asks for the ledger, group, item, godown, voucher, customer or
// supplier the question is about when the caller chose none, checks the pick, and pushes the target with what
// it needs. Every target is a screen id; those of later areas open the "not built yet" page, which records
// what it was given.
#include "kits/qb/final_question_api.h"
#include "final/question_bank/question_entity_picker.h"  // FinalHomeSearchRow as a QVariant
#include "final_records/final_home_search_row.h"
#include "final_records/final_question_listing.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>


struct BuiltQuestionArgs {
  // The calling screen: pickers and the target are pushed over it, and only while it still exists.
  QPointer<QObject> context;
  std::shared_ptr<const FinalQuestionApi> api;
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  FinalQuestionListing listing;
  std::optional<QString> compareFromYmd = {};
  std::optional<QString> compareToYmd = {};
  std::optional<QString> moneyScope = {};
  // "company_guid", "ledger_guid", "customer".
  std::optional<QVariantMap> preselectedCustomer = {};
  std::optional<FinalHomeSearchRow> preselectedEntity = {};
  bool preserveAgeingDate = false;
  bool preserveLedgerDates = false;
  std::optional<int> purchaseTopN = {};
};

// Pushes a page by screen id and gives its result once it closes (the navigator's push here; a test derives).
// The entity picker answers a FinalHomeSearchRow, the customer and supplier pickers a map; nothing is a
// cancelled pick.
class BuiltQuestionPages {
 public:
  BuiltQuestionPages() = default;
  virtual ~BuiltQuestionPages() = default;
  BuiltQuestionPages(const BuiltQuestionPages&) = delete;
  BuiltQuestionPages& operator=(const BuiltQuestionPages&) = delete;

  virtual QCoro::Task<QVariant> push(QString id, QVariantMap properties);
};

using BuiltQuestionPagesPtr = std::shared_ptr<BuiltQuestionPages>;

// One call of the router: what a handler reads (the arguments, the key, the listing's focus) and the steps
// handlers share.
struct BuiltQuestionOpen {
  BuiltQuestionArgs args;
  BuiltQuestionPagesPtr pages;
  QString key;
  QString focus;

  // The sentences of a pick that does not fit, shared by the areas that check one.
  static const QString kindChanged;      // a row of another company or kind
  static const QString customerChanged;  // a customer of another company

  // The calling screen is still there.
  bool mounted() const;
  QVariantMap company() const;
  QVariantMap period() const;
  // The question API: targets read the call (its customerRpc) or the API itself from it.
  QVariant apiValue() const;
  QVariantMap withCall(QVariantMap m, const QString& apiClass = {}) const;
  QVariantMap withListing(QVariantMap m) const;
  // Pushes the target while the calling screen exists.
  QCoro::Task<void> target(QString id, QVariantMap props);
  // The entity picker of `kind` (with a flag of QuestionEntityPickerFlags by name), or the preselection in its
  // place; none when the pick was cancelled or the caller went away.
  QCoro::Task<std::optional<FinalHomeSearchRow>> entity(QString kind, QString flag);
  // Fails with FormatError(error) for a row of another company or kind, or one whose role is false.
  void checkRow(const FinalHomeSearchRow& row, const QString& kind, bool role, const QString& error) const;
  // A customer or supplier map: this company's, with a ledger GUID that is a non-empty text.
  static bool partyFits(const QVariantMap& m, const QString& companyGuid);
  // "customer" or "supplier": the preselection (customers only) or the picker; none when cancelled.
  QCoro::Task<std::optional<QVariantMap>> party(bool supplier);
  // The current financial year from the period API into args (only its end with endOnly), unless the caller
  // keeps its ledger dates.
  QCoro::Task<void> currentYear(bool endOnly);
  // The ageing page's options from the listing's defaults.
  QVariantMap ageing(QVariantMap p, bool debtorsOnly = false, bool debtorRows = false) const;
};

// Opens one destination; it may throw FormatError for a pick that does not fit.
class BuiltQuestionHandler {
 public:
  BuiltQuestionHandler() = default;
  virtual ~BuiltQuestionHandler() = default;
  BuiltQuestionHandler(const BuiltQuestionHandler&) = delete;
  BuiltQuestionHandler& operator=(const BuiltQuestionHandler&) = delete;

  virtual QCoro::Task<void> open(BuiltQuestionOpen& open) const = 0;
};

using BuiltQuestionHandlerPtr = std::shared_ptr<const BuiltQuestionHandler>;

// The handler that is the opening step `Step`, an area's own function, bound when the program is compiled.
template <QCoro::Task<void> (*Step)(BuiltQuestionOpen&)>
class BuiltQuestionStep final : public BuiltQuestionHandler {
 public:
  QCoro::Task<void> open(BuiltQuestionOpen& o) const override { return Step(o); }
};

template <QCoro::Task<void> (*Step)(BuiltQuestionOpen&)>
BuiltQuestionHandlerPtr builtQuestionStep() {
  return std::make_shared<const BuiltQuestionStep<Step>>();
}

// Adds a destination key (or gives a key a new handler): an area's question opens its screen through it.
void registerBuiltQuestionDestination(const QString& key, BuiltQuestionHandlerPtr open);

// Every key: the question bank's own 96 in the order its questions list them, then those areas registered.
const QStringList& builtQuestionDestinations();
bool isBuiltQuestionDestination(const QString& key);

// Fails with std::invalid_argument "Unknown built question destination" for another key, with FormatError
// for a pick that does not fit; a cancelled picker or a closed calling screen ends it quietly.
QCoro::Task<void> openBuiltQuestion(BuiltQuestionArgs args, BuiltQuestionPagesPtr pages = nullptr);
