#pragma once
// The one router from a built question's destination key to its screen: refuses a key it does not know,
// asks for the ledger, group, item, godown, voucher, customer or supplier the question is about when the
// caller chose none, checks the pick, and pushes the target with what it needs. Every target is a screen id;
// those of later areas open the "not built yet" page, which records what it was given.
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

// Pushes a page by screen id and gives its result once it closes (the navigator's push in the program).
// The entity picker answers a FinalHomeSearchRow, the customer and supplier pickers a map; nothing is a
// cancelled pick.
using BuiltQuestionPush = std::function<QCoro::Task<QVariant>(QString id, QVariantMap properties)>;

// The 96 keys, in the order the router tests them.
const QStringList& builtQuestionDestinations();
bool isBuiltQuestionDestination(const QString& key);

// Fails with std::invalid_argument "Unknown built question destination" for another key, with FormatError
// for a pick that does not fit; a cancelled picker or a closed calling screen ends it quietly.
QCoro::Task<void> openBuiltQuestion(BuiltQuestionArgs args, BuiltQuestionPush push = {});
