/*
 * Turns one purchase scope (company, item, day, optional supplier) into the texts and bill cards
 * of a page. Opening stores the scope and starts a read; fetch gets the checked reply, and
 * acceptReply rebuilds the headline, the lines under it and the cards from it. Changing the day or
 * supplier goes through reload, which replaces the scope and reads again. The note, its button and
 * its action are all derived from answer() and the scope, so the three have to be changed
 * together.
 */
#include "final/sales_bill/item_last_purchase_screen.h"

#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <nlohmann/json.hpp>

using item_answer::numberAt;
using item_answer::valueAt;

namespace item_last_purchase {

// A missing rate becomes words, not a zero, so a bill without a rate can't be mistaken for a free
// purchase.
QString rate(const Json& row) {
  const std::optional<double> r = numberAt(row, "rate");
  if (!r) return QStringLiteral("No rate");
  return item_answer::rateText(r, valueAt(row, "unit"));
}

// Used where a sentence closes with a supplier's name: "Traders Ltd." keeps its one stop,
// "Traders" gains one.
QString end(const QString& text) { return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.'); }

// Empty when there is no previous bill. One bill gets its rate, date and supplier. Two or more on
// the previous date have no single rate to quote, so only their number and date are given.
QString beforeLine(const Json& reply) {
  const Json& previous = reply["previous"];
  if (previous.size() >= 2)
    return QStringLiteral("Before that: ") + QString::number(previous.size()) + QStringLiteral(" Purchase bills on ") +
           OnbFmt::date(valueAt(reply, "previous_date")) + QLatin1Char('.');
  if (previous.size() != 1) return {};
  const Json& row = previous[0];
  QString line = end(QStringLiteral("Before that: ") + rate(row) + QStringLiteral(" on ") + OnbFmt::date(valueAt(row, "date")) +
                     QStringLiteral(" from ") + valueAt(row, "supplier"));
  // The change is optional: without it the line ends after the supplier.
  const Json& change = json::member(reply, "change_from_previous");
  if (change.is_object()) {
    const QString direction = valueAt(change, "direction");
    // The sign is dropped because the direction word already carries it: an amount of -2.5 is
    // written as 2.5 followed by the reply's direction. With neither "same" nor an amount, nothing
    // is added.
    const std::optional<double> amount = numberAt(change, "amount");
    if (direction == u"same")
      line += QStringLiteral(" Same rate now.");
    else if (amount)
      line += QLatin1Char(' ') + QbMoney::exact(std::abs(*amount)) + QStringLiteral(" /") + valueAt(change, "unit") + QLatin1Char(' ') +
              direction + QStringLiteral(" now.");
  }
  return line;
}

// Empty when the count is not a number or not above zero, so the page has no line to show. The
// count is cut to a whole number before the singular is chosen, so 1.0 reads as one transfer.
QString ownBranchLine(const Json& count) {
  if (!count.is_number() || count.get<double>() <= 0) return {};
  const qint64 n = qint64(count.get<double>());
  if (n == 1) return QStringLiteral("1 later transfer from your own branch is not counted as a purchase.");
  return QString::number(n) + QStringLiteral(" later transfers from your own branches are not counted as purchases.");
}

}  // namespace item_last_purchase

namespace {
QString lastPurchaseProp(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }
}  // namespace

// The card's key, the voucher GUID, identifies a row in the model, and openBill gets the same
// value back.
ItemLastPurchaseScreenState::ItemLastPurchaseScreenState(QObject* parent)
    : ItemAnswerState(parent),
      cards_(new KeyedListModel<PurchaseBillCard>({{"key", &PurchaseBillCard::key},
                                                   {"number", &PurchaseBillCard::number},
                                                   {"supplier", &PurchaseBillCard::supplier},
                                                   {"dateLine", &PurchaseBillCard::dateLine},
                                                   {"figures", &PurchaseBillCard::figures}},
                                                  [](const PurchaseBillCard& c) { return c.key; }, this)) {}

// takeRoute comes first because route_ is handed on below. The page starts without a supplier; one
// can only be set later through chooseSupplierFlow.
void ItemLastPurchaseScreenState::open(const QVariantMap& p) {
  setShown(true);
  takeRoute(p);
  open(lastPurchaseProp(p, "wording"), lastPurchaseProp(p, "companyName"), lastPurchaseProp(p, "itemLabel"),
       {lastPurchaseProp(p, "companyGuid"), lastPurchaseProp(p, "itemGuid"), lastPurchaseProp(p, "asOnYmd"), std::nullopt, std::nullopt}, route_);
}

void ItemLastPurchaseScreenState::open(QString question, QString companyName, QString itemName, ItemLastPurchaseScope scope,
                                       CallRoutePtr route) {
  // A further opening changes none of the inputs below and starts no read. Later scope changes go
  // through reload, which has no such guard.
  if (!firstOpening()) return;
  question_ = std::move(question);
  companyName_ = std::move(companyName);
  itemName_ = std::move(itemName);
  scope_ = std::move(scope);
  route_ = std::move(route);
  emit inputsChanged();
  // Last on purpose: fetch reads scope_ and route_, so both must be in place before the read
  // starts.
  retry();
}

QString ItemLastPurchaseScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.asOnDate); }

QString ItemLastPurchaseScreenState::supplierLabel() const {
  return scope_.supplierGuid ? QStringLiteral("From ") + scope_.supplierName.value_or(QString()) : QStringLiteral("From any supplier");
}

// The status is looked at before available_, which still holds the result of the last accepted
// reply while a new read is running or after one has failed.
ItemLastPurchaseScreenState::Answer ItemLastPurchaseScreenState::answer() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Answer::Reading;
    case Status::Failed: return Answer::Failed;
    default: return available_ ? Answer::Available : Answer::Zero;
  }
}

QString ItemLastPurchaseScreenState::noteText() const {
  if (answer() == Answer::Failed) return errorText();
  if (answer() != Answer::Zero) return {};
  // The reply's own reason is used only for the any-supplier question, with a fixed sentence when
  // it is blank. With a supplier set, the note names the item, supplier and day instead.
  if (!scope_.supplierGuid) return reason_.trimmed().isEmpty() ? QStringLiteral("No Purchase bill of this item is recorded.") : reason_;
  return itemName_ + QStringLiteral(" has no Purchase bill from ") + scope_.supplierName.value_or(QString()) +
         QStringLiteral(" on or before ") + OnbFmt::date(scope_.asOnDate) + QLatin1Char('.');
}

// Empty when there is nothing to offer: while reading, with bills shown, or when no bill exists
// from any supplier. The conditions mirror those in noteAction.
QString ItemLastPurchaseScreenState::noteButton() const {
  if (answer() == Answer::Failed) return QStringLiteral("Try again");
  return answer() == Answer::Zero && scope_.supplierGuid ? QStringLiteral("Show the latest purchase from any supplier") : QString();
}

QCoro::Task<Json> ItemLastPurchaseScreenState::fetch() {
  // api is a local of this coroutine, so it lives until load has finished. load takes its own copy
  // of the scope, so the reply is checked against the question sent even if scope_ changes
  // meanwhile.
  const ItemLastPurchaseApi api(route_);
  auto job = api.load(scope_);
  co_return co_await std::move(job);
}

// Relies on validate having run in load: "latest" and "previous" are arrays, and "latest" has at
// least one bill when the state is "available".
bool ItemLastPurchaseScreenState::acceptReply(const Json& reply) {
  namespace lp = item_last_purchase;
  available_ = valueAt(reply, "data_state") == u"available";
  reason_ = valueAt(reply, "reason");
  std::vector<PurchaseBillCard> cards;
  // Every text is cleared first, so a "zero" answer after an "available" one leaves no old rate or
  // supplier behind.
  hero_.clear();
  underHero_.clear();
  before_.clear();
  ownBranch_.clear();
  heroLarge_ = false;
  if (available_) {
    const Json& latest = reply["latest"];
    const QString latestDate = OnbFmt::date(valueAt(reply, "latest_date"));
    // validate rules out an empty list here, so the else branch means two or more bills. They may
    // differ in rate and supplier, so the headline counts them and leaves the figures to the
    // cards.
    if (latest.size() == 1) {
      const Json& single = latest[0];
      hero_ = lp::rate(single);
      // Large type is for a real rate only; "No rate" stays small.
      heroLarge_ = numberAt(single, "rate").has_value();
      underHero_ = lp::end(QStringLiteral("Bought on ") + latestDate + QStringLiteral(" from ") + valueAt(single, "supplier"));
    } else {
      hero_ = QString::number(latest.size()) + QStringLiteral(" bills on ") + latestDate;
      underHero_ = QStringLiteral("More than one Purchase bill of this item is recorded on ") + latestDate +
                   QStringLiteral("; each is shown below.");
    }
    before_ = lp::beforeLine(reply);
    ownBranch_ = lp::ownBranchLine(json::member(reply, "newer_own_branch_bills"));
    // A single bill gets a card too, since the cards are what openBill searches.
    for (const Json& row : latest) {
      PurchaseBillCard c;
      c.key = valueAt(row, "voucher_guid");
      const QString number = valueAt(row, "voucher_number").trimmed();
      c.number = number.isEmpty() ? QStringLiteral("Unnumbered Purchase voucher") : number;
      c.supplier = valueAt(row, "supplier");
      const QString type = valueAt(row, "voucher_type");
      c.dateLine = OnbFmt::date(valueAt(row, "date")) + QStringLiteral(" · ") + (type.isEmpty() ? QStringLiteral("Purchase") : type);
      // Quantity and amount are skipped when absent, but the rate part is always added, so the
      // line is never empty: a bill with no figures reads "No rate".
      QStringList figures;
      if (const auto q = numberAt(row, "quantity")) figures << QbQty::withUnit(*q, valueAt(row, "unit"));
      if (const auto a = numberAt(row, "amount")) figures << QStringLiteral("item amount ") + QbMoney::exact(*a);
      figures << lp::rate(row);
      c.figures = figures.join(QStringLiteral(" · "));
      cards.push_back(std::move(c));
    }
  }
  // Outside the branch, so a "zero" answer empties the list as well.
  cards_->setRows(std::move(cards));
  return true;
}

// Inputs are announced before the read starts, so the page's day and supplier labels already show
// the new question while its answer is loading.
void ItemLastPurchaseScreenState::reload(ItemLastPurchaseScope scope) {
  scope_ = std::move(scope);
  emit inputsChanged();
  retry();
}

void ItemLastPurchaseScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[LAST PURCHASE] ")); }

QCoro::Task<void> ItemLastPurchaseScreenState::changeDateFlow() {
  // The page may be destroyed while the picker is open. After the await, self is tested before any
  // member is touched.
  QPointer<ItemLastPurchaseScreenState> self(this);
  auto job = pickDay(scope_.asOnDate, QStringLiteral("Choose purchase date"));
  const std::optional<QString> picked = co_await std::move(job);
  if (!self || !picked) co_return;
  // Built from the scope as it is now, not as it was when the picker opened, so a supplier changed
  // in between is kept.
  self->reload(self->scope_.withAsOn(*picked));
}

void ItemLastPurchaseScreenState::chooseSupplier() { launchAndLog(chooseSupplierFlow(), QStringLiteral("[LAST PURCHASE] ")); }

QCoro::Task<void> ItemLastPurchaseScreenState::chooseSupplierFlow() {
  QPointer<ItemLastPurchaseScreenState> self(this);
  auto job = chooseParty(scope_.companyGuid, scope_.asOnDate, true);
  const auto picked = co_await std::move(job);
  // Cancelling, or picking the supplier already set, keeps the present answer and starts no read.
  if (!self || !picked || (self->scope_.supplierGuid && *self->scope_.supplierGuid == picked->first)) co_return;
  self->reload(self->scope_.withSupplier(picked->first, picked->second));
}

// withSupplier clears the GUID and the name together; the day and item stay.
void ItemLastPurchaseScreenState::anySupplier() { reload(scope_.withSupplier(std::nullopt, std::nullopt)); }

// Does what noteButton says, and nothing in the states where that text is empty.
void ItemLastPurchaseScreenState::noteAction() {
  if (answer() == Answer::Zero && scope_.supplierGuid)
    anySupplier();
  else if (answer() == Answer::Failed)
    retry();
}

// Only a key among the cards now shown opens a voucher; an unknown or outdated key does nothing.
void ItemLastPurchaseScreenState::openBill(const QString& key) {
  for (const PurchaseBillCard& c : cards_->rows())
    if (c.key == key) launchAndLog(openVoucher(scope_.companyGuid, c.key), QStringLiteral("[LAST PURCHASE] "));
}
