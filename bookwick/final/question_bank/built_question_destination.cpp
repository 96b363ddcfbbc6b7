/*
 * Turns a listing's destination key into a running handler and holds the steps that handlers
 * share. openBuiltQuestion finds the key in one process-wide table, moves the arguments into a
 * BuiltQuestionOpen in its own coroutine frame and awaits the handler with a reference to it. A
 * handler can get its subject from entity or party, renew the dates in args with currentYear,
 * build a property map from the const helpers and hand it to target. The picker steps test mounted
 * again after their wait, since the calling screen can close meanwhile.
 */
#include "final/question_bank/built_question_destination.h"

#include "core/errors.h"
#include "final/question_bank/question_destination_areas.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_date_api.h"

#include <QHash>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kSupplierChanged = u"Supplier selection changed its company"_s;

// Falls back for a missing key and for a value that is not text, because get<std::string>() throws
// on any other type. With {"method": "x", "clock": 5}, "method" gives "x" and "clock" gives the
// fallback.
QString defaultText(const Json* defaults, const char* key, const QString& fallback) {
  if (!defaults || !defaults->is_object()) return fallback;
  const auto it = defaults->find(key);
  if (it == defaults->end() || !it->is_string()) return fallback;
  return QString::fromStdString(it->get<std::string>());
}

}  // namespace

const QString BuiltQuestionOpen::kindChanged = u"Selection changed its company or kind"_s;
const QString BuiltQuestionOpen::customerChanged = u"Customer selection changed its company"_s;

// The QPointer clears itself when the calling screen is destroyed, so the answer can change across
// any co_await. A context that was null from the start counts as closed too.
bool BuiltQuestionOpen::mounted() const { return !args.context.isNull(); }

QVariantMap BuiltQuestionOpen::company() const {
  return {{u"companyGuid"_s, args.companyGuid}, {u"companyName"_s, args.companyName}};
}

QVariantMap BuiltQuestionOpen::period() const {
  QVariantMap m = company();
  m.insert(u"fromYmd"_s, args.fromYmd);
  m.insert(u"toYmd"_s, args.toYmd);
  return m;
}

// The variant holds its own shared_ptr, so the API lives at least as long as a property map that
// carries it.
QVariant BuiltQuestionOpen::apiValue() const { return QVariant::fromValue(args.api); }

QVariantMap BuiltQuestionOpen::withCall(QVariantMap m, const QString& apiClass) const {
  m.insert(u"call"_s, apiValue());
  // Without a class the key is left out altogether, not set to an empty text; party relies on this
  // form.
  if (!apiClass.isEmpty()) m.insert(u"apiClass"_s, apiClass);
  return m;
}

QVariantMap BuiltQuestionOpen::withListing(QVariantMap m) const {
  m.insert(u"listingId"_s, args.listing.id());
  m.insert(u"wording"_s, args.listing.wording());
  m.insert(u"focus"_s, focus);
  return m;
}

// The id and map are taken by value because the coroutine frame has to own them while the page is
// open. If the calling screen is gone, this finishes without a push or an error.
QCoro::Task<void> BuiltQuestionOpen::target(QString id, QVariantMap props) {
  if (!mounted()) co_return;
  co_await pages->push(std::move(id), std::move(props));
}

// The entity picker, or the preselection in its place; none when the pick was cancelled or the caller
// went away.
QCoro::Task<std::optional<FinalHomeSearchRow>> BuiltQuestionOpen::entity(QString kind, QString flag) {
  // A preselected row is returned as it is: kind and flag are not compared with it here, so a
  // handler that depends on them has to pass the row through checkRow.
  if (args.preselectedEntity) {
    if (!mounted()) co_return std::nullopt;
    co_return std::optional<FinalHomeSearchRow>(args.preselectedEntity);  // a copy: the task library moves from a plain lvalue
  }
  QuestionEntityPickerInputs inputs;
  inputs.kind = kind;
  inputs.api = args.api;
  // The dates must be eight digits: "20250401" reads as 1 April 2025, while a text of another
  // shape gives an invalid QDate.
  inputs.scope = {args.companyGuid, args.companyName, QDate::fromString(args.fromYmd, u"yyyyMMdd"_s),
                  QDate::fromString(args.toYmd, u"yyyyMMdd"_s)};
  // Maps a flag's name to the bool member it switches on, so a new flag needs both the member and
  // an entry here.
  static const QHash<QString, bool QuestionEntityPickerFlags::*> flags = {
      {u"salesOnly"_s, &QuestionEntityPickerFlags::salesOnly},
      {u"purchaseOnly"_s, &QuestionEntityPickerFlags::purchaseOnly},
      {u"incomeOnly"_s, &QuestionEntityPickerFlags::incomeOnly},
      {u"expensesOnly"_s, &QuestionEntityPickerFlags::expensesOnly},
      {u"fixedAssetsOnly"_s, &QuestionEntityPickerFlags::fixedAssetsOnly},
      {u"capitalOnly"_s, &QuestionEntityPickerFlags::capitalOnly},
      {u"dutiesTaxOnly"_s, &QuestionEntityPickerFlags::dutiesTaxOnly},
      {u"advancesOnly"_s, &QuestionEntityPickerFlags::advancesOnly},
      {u"investmentsOnly"_s, &QuestionEntityPickerFlags::investmentsOnly},
      {u"depositsOnly"_s, &QuestionEntityPickerFlags::depositsOnly},
      {u"loansOnly"_s, &QuestionEntityPickerFlags::loansOnly},
  };
  // At most one flag is set. An empty or unlisted name sets none, and the picker gets the flags at
  // their defaults.
  if (const auto it = flags.constFind(flag); it != flags.cend()) inputs.flags.*(*it) = true;
  // A cancelled pick comes back as an empty variant, which does not convert to a row and so ends
  // as nullopt below.
  const QVariant picked = co_await pages->push(ScreenIds::questionEntityPicker, question_entity_picker::properties(inputs));
  if (!mounted() || !picked.canConvert<FinalHomeSearchRow>()) co_return std::nullopt;
  co_return picked.value<FinalHomeSearchRow>();
}

// The caller works out role from the row itself, as only the handler knows which group or type its
// question needs; the caller's error text is thrown whichever of the four conditions fails.
void BuiltQuestionOpen::checkRow(const FinalHomeSearchRow& row, const QString& kind, bool role, const QString& error) const {
  if (row.companyGuid != args.companyGuid || row.kind != kind || row.entityGuid.isEmpty() || !role)
    throw FormatError(error);
}

// A customer or supplier map: this company's, with a ledger GUID that is a non-empty text.
bool BuiltQuestionOpen::partyFits(const QVariantMap& m, const QString& companyGuid) {
  // The types are tested before the texts because QVariant::toString would also turn a number into
  // text: a ledger_guid of 42 would pass as "42". A missing key gives an invalid variant, which
  // fails the type test.
  const QVariant ledger = m.value(u"ledger_guid"_s);
  return m.value(u"company_guid"_s).typeId() == QMetaType::QString &&
         m.value(u"company_guid"_s).toString() == companyGuid && ledger.typeId() == QMetaType::QString &&
         !ledger.toString().isEmpty();
}

// "customer" or "supplier": the preselection (customers only) or the picker; none when cancelled.
QCoro::Task<std::optional<QVariantMap>> BuiltQuestionOpen::party(bool supplier) {
  std::optional<QVariantMap> picked;
  if (!supplier && args.preselectedCustomer) {
    picked = args.preselectedCustomer;
  } else {
    QVariantMap props = withCall(company());
    const QVariant r = co_await pages->push(supplier ? ScreenIds::supplierPicker : ScreenIds::customerPicker, props);
    if (r.typeId() == QMetaType::QVariantMap) picked = r.toMap();
  }
  // From here a preselected customer and a picked one take the same path, so the caller's own
  // choice is also held to the company.
  if (!picked || !mounted()) co_return std::nullopt;
  if (!partyFits(*picked, args.companyGuid)) throw FormatError(supplier ? kSupplierChanged : customerChanged);
  co_return picked;
}

// Writes into args, so a handler has to await it before it calls period(), which copies the dates.
// If the year found is 20250401 to 20260331 and args start at 20240401, endOnly keeps that start
// and moves only the end to 20260331.
QCoro::Task<void> BuiltQuestionOpen::currentYear(bool endOnly) {
  if (args.preserveLedgerDates) co_return;
  FinalDateApi dates(args.api);  // the question API is a route itself: its calls take its customerRpc
  FinalDateApi::LoadArgs load;
  load.unit = u"fy"_s;
  load.mode = u"current"_s;
  load.count = 1;
  const FinalDatePeriods periods = co_await dates.load(load);
  // Thrown before either date is written, so args keep their old range when no period is selected.
  if (!periods.selection) throw FormatError(u"Missing current period"_s);
  if (!endOnly) args.fromYmd = periods.selection->fromYmd;
  args.toYmd = periods.selection->toYmd;
}

QVariantMap BuiltQuestionOpen::ageing(QVariantMap p, bool debtorsOnly, bool debtorRows) const {
  const Json* d = args.listing.defaults();
  p.insert(u"method"_s, defaultText(d, "method", u"fifo_adjusted"_s));
  p.insert(u"clock"_s, defaultText(d, "clock", u"due_date"_s));
  const QString band = defaultText(d, "band", {});
  // The band has no fallback: the key is present only when the defaults name one.
  if (!band.isEmpty()) p.insert(u"band"_s, band);
  p.insert(u"debtorsOnly"_s, debtorsOnly);
  p.insert(u"debtorRows"_s, debtorRows);
  // The sense is turned round here: a caller that preserves its ageing date gets false.
  p.insert(u"endFromServer"_s, !args.preserveAgeingDate);
  p.insert(u"backLabel"_s, u"Back to customer analysis"_s);
  p.insert(u"periodApi"_s, true);
  return p;
}

namespace {

// The question bank's own keys first, each area's in the order its questions list them; areas outside the
// question bank add theirs after (registerBuiltQuestionDestination).
struct Destinations {
  BuiltQuestionDestinationList table;
  QStringList keys;
  Destinations() {
    using Area = BuiltQuestionDestinationList (*)();
    for (const Area area : {supplierLaneQuestionDestinations, appDoorQuestionDestinations, purchaseQuestionDestinations,
                            incomeQuestionDestinations, profitQuestionDestinations, balanceSnapshotQuestionDestinations,
                            ledgerQuestionDestinations, cashBankQuestionDestinations, stockQuestionDestinations,
                            salesQuestionDestinations, receivablesQuestionDestinations, itemQuestionDestinations,
                            customerQuestionDestinations})
      for (BuiltQuestionDestination& d : area()) add(d.key, std::move(d.open));
  }
  // Keeps table and keys in step. A known key gets the new handler but keeps its place, so adding
  // "b" again to a, b leaves the order a, b. This also holds between the areas above: the later
  // one supplies the handler.
  void add(const QString& key, BuiltQuestionHandlerPtr open) {
    for (BuiltQuestionDestination& d : table)
      if (d.key == key) {
        d.open = std::move(open);
        return;
      }
    table.push_back({key, std::move(open)});
    keys.append(key);
  }
  BuiltQuestionHandlerPtr find(const QString& key) const {
    for (const BuiltQuestionDestination& d : table)
      if (d.key == key) return d.open;
    return nullptr;
  }
};

// Built on first use, so the areas' own keys are in place before the first outside registration is
// added, even one made during static initialisation.
Destinations& destinations() {
  static Destinations all;
  return all;
}

}  // namespace

void registerBuiltQuestionDestination(const QString& key, BuiltQuestionHandlerPtr open) {
  destinations().add(key, std::move(open));
}

// This is a reference to the live list, so a later registration with a new key shows up in it;
// copy it before registering while going through it.
const QStringList& builtQuestionDestinations() { return destinations().keys; }

bool isBuiltQuestionDestination(const QString& key) { return destinations().find(key) != nullptr; }

QCoro::Task<QVariant> BuiltQuestionPages::push(QString id, QVariantMap properties) {
  auto job = Navigator::instance().push(std::move(id), std::move(properties));
  co_return co_await std::move(job);
}

QCoro::Task<void> openBuiltQuestion(BuiltQuestionArgs args, BuiltQuestionPagesPtr pages) {
  const std::optional<QString> destination = args.listing.destination();
  // Held here: a registration made while this one runs leaves it alone.
  const BuiltQuestionHandlerPtr handler = destination ? destinations().find(*destination) : nullptr;
  // A listing without a destination ends here as well as one whose key is not in the table, before
  // any page is pushed.
  if (!handler) throw std::invalid_argument("Unknown built question destination");
  if (!pages) pages = std::make_shared<BuiltQuestionPages>();
  // open lives in this coroutine's frame, and the co_await below keeps it there until the handler
  // finishes; the handler must not keep the reference beyond that.
  BuiltQuestionOpen open{std::move(args), std::move(pages), *destination, {}};
  // Read from open.args, because args was moved from on the line above.
  open.focus = open.args.listing.focus().value_or(QString());
  co_await handler->open(open);
}
