/*
 * Turns one sale scope (company, item, day, optional customer) into the note, lines and bill cards
 * of a page. Opening stores the inputs and starts a read; fetch brings back a checked reply, and
 * acceptReply keeps only the rows marked as latest and rebuilds the cards and side lines. A new
 * day or customer replaces the whole scope through reload and reads again. Customer texts hang on
 * customerName, which withCustomer keeps empty whenever there is no customer GUID.
 */
#include "final/sales_bill/item_last_sale_screen.h"

#include "core/reply_check.h"
#include "final/sales_bill/item_answer_common.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using item_answer::numberAt;
using item_answer::valueAt;

namespace item_last_sale {

// Empty unless the count is a number above zero. The lowest rate opens the rate part; without it
// the highest rate and the unit are left out too, and only the number of bills is told.
QString sameDayLine(const Json& d) {
  if (!d.is_object()) return {};
  const Json& bills = json::member(d, "bills");
  if (!bills.is_number() || bills.get<double>() <= 0) return {};
  const qint64 n = qint64(bills.get<double>());
  QString rate;
  const std::optional<double> lo = numberAt(d, "lowest_rate"), hi = numberAt(d, "highest_rate");
  if (lo) {
    rate = QStringLiteral(" at ") + QbMoney::exact(lo);
    // The range appears only when the two rates differ: 3 bills from 40 to 45 with unit kg give
    // both rates and " /kg", while 40 and 40 give one.
    if (hi && *hi != *lo) rate += QStringLiteral(" to ") + QbMoney::exact(hi);
    const QString unit = valueAt(d, "unit").trimmed();
    if (!unit.isEmpty()) rate += QStringLiteral(" /") + unit;
  }
  return QStringLiteral("Same day: ") + QString::number(n) + QStringLiteral(" more bill") + (n == 1 ? QString() : QStringLiteral("s")) +
         rate + QLatin1Char('.');
}

// Empty for a count that is missing, not a number or not above zero. The number is made whole
// first, so that 1.0 picks the singular sentence.
QString ownBranchLine(const Json& count) {
  if (!count.is_number() || count.get<double>() <= 0) return {};
  const qint64 n = qint64(count.get<double>());
  if (n == 1) return QStringLiteral("1 later transfer to your own branch is not counted as a sale price.");
  return QString::number(n) + QStringLiteral(" later transfers to your own branches are not counted as a sale price.");
}

}  // namespace item_last_sale

namespace {
QString lastSaleProp(const QVariantMap& p, const char* key) { return p.value(QString::fromLatin1(key)).toString(); }
}  // namespace

// The card's date is not given to the model as a role; only dateLine, the readable form, is.
ItemLastSaleScreenState::ItemLastSaleScreenState(QObject* parent)
    : ItemAnswerState(parent),
      cards_(new KeyedListModel<ItemSaleCard>({{"key", &ItemSaleCard::key},
                                               {"rate", &ItemSaleCard::rate},
                                               {"rateKnown", &ItemSaleCard::rateKnown},
                                               {"amount", &ItemSaleCard::amount},
                                               {"number", &ItemSaleCard::number},
                                               {"customer", &ItemSaleCard::customer},
                                               {"dateLine", &ItemSaleCard::dateLine}},
                                              [](const ItemSaleCard& c) { return c.key; }, this)) {}

void ItemLastSaleScreenState::open(const QVariantMap& p) {
  setShown(true);
  takeRoute(p);
  ItemLastSaleScope scope{lastSaleProp(p, "companyGuid"), lastSaleProp(p, "itemGuid"), lastSaleProp(p, "asOnYmd"), std::nullopt, std::nullopt};
  // The customer counts only when a GUID is given; a name alone is dropped, so the page can't name
  // a customer the request does not filter by.
  if (!lastSaleProp(p, "customerGuid").isEmpty()) scope = scope.withCustomer(lastSaleProp(p, "customerGuid"), lastSaleProp(p, "customerName"));
  open(lastSaleProp(p, "wording"), lastSaleProp(p, "companyName"), lastSaleProp(p, "itemLabel"), scope, p.value(QStringLiteral("chooseCustomer")).toBool(),
       route_);
}

void ItemLastSaleScreenState::open(QString question, QString companyName, QString itemName, ItemLastSaleScope scope,
                                   bool chooser, CallRoutePtr route) {
  // A further opening leaves the question, scope and chooser setting as they are and starts no
  // read.
  if (!firstOpening()) return;
  question_ = std::move(question);
  companyName_ = std::move(companyName);
  itemName_ = std::move(itemName);
  scope_ = std::move(scope);
  chooser_ = chooser;
  route_ = std::move(route);
  emit inputsChanged();
  // Comes after scope_ and route_ are set, because fetch uses both.
  retry();
}

QString ItemLastSaleScreenState::asOnLine() const { return QStringLiteral("As on ") + OnbFmt::date(scope_.asOnDate); }

QString ItemLastSaleScreenState::customerLabel() const {
  return scope_.customerName ? QStringLiteral("To ") + *scope_.customerName : QStringLiteral("To any customer");
}

// available_ is consulted only once a read has ended well; during a new read, or after a failed
// one, it still describes the earlier reply.
ItemLastSaleScreenState::Answer ItemLastSaleScreenState::answer() const {
  switch (status()) {
    case Status::Idle:
    case Status::Loading: return Answer::Reading;
    case Status::Failed: return Answer::Failed;
    default: return available_ ? Answer::Available : Answer::Unavailable;
  }
}

QString ItemLastSaleScreenState::noteText() const {
  if (answer() == Answer::Failed) return errorText();
  if (answer() != Answer::Unavailable) return {};
  // No fallback is needed for the reason: validate refuses an unavailable reply whose reason is
  // blank.
  if (!scope_.customerName) return reason_;
  return itemName_ + QStringLiteral(" has no Sales bill to ") + *scope_.customerName + QStringLiteral(" on or before ") +
         OnbFmt::date(scope_.asOnDate) + QLatin1Char('.');
}

// Unlike the purchase page, this text is never empty: whatever is not the any-customer offer reads
// "Try again", matching the else branch of noteAction.
QString ItemLastSaleScreenState::noteButton() const {
  return answer() == Answer::Unavailable && scope_.customerName ? QStringLiteral("Show the latest sale to any customer")
                                                                : QStringLiteral("Try again");
}

// Depends on the scope alone, so it follows the chosen day and customer even before their answer
// arrives.
QString ItemLastSaleScreenState::closingLine() const {
  const QString day = OnbFmt::date(scope_.asOnDate);
  if (!scope_.customerName)
    return QStringLiteral("Latest recorded Sales bill containing this item on or before ") + day + QLatin1Char('.');
  return QStringLiteral("Latest recorded Sales bill of this item to ") + *scope_.customerName + QStringLiteral(" on or before ") + day +
         QLatin1Char('.');
}

QCoro::Task<Json> ItemLastSaleScreenState::fetch() {
  // Kept in this coroutine's frame until load is done. load gets a copy of scope_, so a later
  // change of scope can't affect the check of this reply.
  const ItemLastSaleApi api(route_);
  auto job = api.load(scope_);
  co_return co_await std::move(job);
}

// Relies on the checks made in load: last_sale is an object, its rows are an array and each
// item_amount is a number.
bool ItemLastSaleScreenState::acceptReply(const Json& reply) {
  available_ = valueAt(reply, "state") == u"available";
  const Json& sale = reply["last_sale"];
  std::vector<ItemSaleCard> cards;
  reason_ = valueAt(reply, "reason");
  // Cleared before the branch, so an unavailable answer does not keep lines from the one before
  // it.
  moreLine_.clear();
  sameDay_.clear();
  ownBranch_.clear();
  if (available_) {
    for (const Json& row : sale["rows"]) {
      // The same strict test as in validate, so an available reply gives at least one card and
      // exactly as many as selected_bill_count. Unmarked rows are skipped.
      const Json& c = json::member(row, "latest_candidate");
      if (!c.is_boolean() || !c.get<bool>()) continue;
      ItemSaleCard card;
      card.key = valueAt(row, "voucher_guid");
      // Kept in its raw yyyyMMdd form because openBill passes it on with the voucher GUID.
      card.date = valueAt(row, "date");
      const std::optional<double> value = numberAt(row, "value");
      // Stored apart from the text, so the page can tell a real rate from "Rate unavailable"
      // without comparing words.
      card.rateKnown = value.has_value();
      card.rate = value ? item_answer::rateText(value, valueAt(row, "unit")) : QStringLiteral("Rate unavailable");
      card.amount = QStringLiteral("Item amount ") + QbMoney::exact(row["item_amount"].get<double>());
      const QString number = valueAt(row, "voucher_number").trimmed();
      card.number = number.isEmpty() ? QStringLiteral("Unnumbered Sales voucher") : valueAt(row, "voucher_number");
      card.customer = valueAt(row, "customer");
      card.dateLine = OnbFmt::date(card.date) + QStringLiteral(" · Sales");
      cards.push_back(std::move(card));
    }
    // The line speaks of one date for all the cards, which holds because validate refuses marked
    // rows of different days.
    if (cards.size() > 1)
      moreLine_ = QStringLiteral("More than one latest Sales bill is recorded on ") + OnbFmt::date(valueAt(sale, "latest_sale_date")) +
                  QLatin1Char('.');
    sameDay_ = item_last_sale::sameDayLine(json::member(sale, "same_day_other_bills"));
    ownBranch_ = item_last_sale::ownBranchLine(json::member(sale, "newer_own_branch_bills"));
  }
  // Also run for an unavailable answer, where the empty list removes the old cards.
  cards_->setRows(std::move(cards));
  return true;
}

// The labels are refreshed before the read starts, so they name the new question while it is
// loading.
void ItemLastSaleScreenState::reload(ItemLastSaleScope scope) {
  scope_ = std::move(scope);
  emit inputsChanged();
  retry();
}

void ItemLastSaleScreenState::changeDate() { launchAndLog(changeDateFlow(), QStringLiteral("[LAST SALE] ")); }

QCoro::Task<void> ItemLastSaleScreenState::changeDateFlow() {
  QPointer<ItemLastSaleScreenState> self(this);
  auto job = pickDay(scope_.asOnDate, QStringLiteral("Choose sale date"));
  const std::optional<QString> picked = co_await std::move(job);
  // self is tested first because the page may be gone by the time the day picker closes; no pick
  // leaves the scope alone.
  if (!self || !picked) co_return;
  self->reload(self->scope_.withAsOn(*picked));
}

void ItemLastSaleScreenState::chooseCustomer() { launchAndLog(chooseCustomerFlow(), QStringLiteral("[LAST SALE] ")); }

QCoro::Task<void> ItemLastSaleScreenState::chooseCustomerFlow() {
  // A page opened without the chooser setting never shows the picker, even if this is called.
  if (!chooser_) co_return;
  QPointer<ItemLastSaleScreenState> self(this);
  auto job = chooseParty(scope_.companyGuid, scope_.asOnDate, false);
  const auto picked = co_await std::move(job);
  // Picking the customer already set changes nothing, so no read is started. Otherwise the new
  // customer is put into the current scope, which keeps a day changed while the picker was open.
  if (!self || !picked || (self->scope_.customerGuid && *self->scope_.customerGuid == picked->first)) co_return;
  self->reload(self->scope_.withCustomer(picked->first, picked->second));
}

// Drops the GUID and the name together and asks the same item and day again for all customers.
void ItemLastSaleScreenState::anyCustomer() { reload(scope_.withCustomer(std::nullopt, std::nullopt)); }

// Must use the same condition as noteButton, or the button would do something other than it says.
void ItemLastSaleScreenState::noteAction() {
  if (answer() == Answer::Unavailable && scope_.customerName)
    anyCustomer();
  else
    retry();
}

// Looks the key up among the shown cards to find the bill's date, which openSalesBill needs
// besides the GUID. A key with no card opens nothing.
void ItemLastSaleScreenState::openBill(const QString& key) {
  for (const ItemSaleCard& c : cards_->rows())
    if (c.key == key) launchAndLog(openSalesBill(scope_.companyGuid, c.key, c.date), QStringLiteral("[LAST SALE] "));
}
