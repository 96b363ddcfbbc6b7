// Setting a payment or receipt against the party's open bills. The server makes every plan: an edit is sent
// back as answers (without the AI reading) after a short pause, and only the newest check may change the
// screen, and only while the line, the prefix and the settled party are as they were when it was sent.
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "core/clock.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_bill_settlement.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/tally_voucher_view.h"

#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

const QString kBillSettlementPrefix = QStringLiteral("[PROMPT] ");
const QString kBadAmount = QStringLiteral("Enter the payment or receipt amount in rupees and paise.");
const QString kCheckFailed = QStringLiteral("Your changes are kept. Tap Retry to check the bill amounts.");

// Empty without a party or a text guid. The callers compare two of these, so two readings that
// both lack a guid count as the same party.
std::optional<QString> partyGuidOf(const VoucherUnderstanding& settled) {
  const auto p = settled.party();
  if (!p || !p->contains("guid") || !(*p)["guid"].is_string()) return std::nullopt;
  return QString::fromStdString((*p)["guid"].get<std::string>());
}

// Text values only: a number, null or missing key gives an empty string.
QString textOr(const Json& plan, const char* key) {
  return plan.contains(key) && plan[key].is_string() ? QString::fromStdString(plan[key].get<std::string>()) : QString();
}

}  // namespace

// "then." while the question is "then.bill", otherwise empty. Answers about the linked entry are
// stored under this prefix, so "amount" becomes "then.amount".
QString VoucherPromptScreenState::billAnswerPrefix(const std::optional<VoucherUnderstanding>& r) {
  if (!r) return {};
  const auto q = r->question();
  return q && q->id == QLatin1String("then.bill") ? QStringLiteral("then.") : QString();
}

// The entry being settled: the last linked one when the question carries the prefix, else the
// reading itself. It also falls back to the reading when nothing is linked.
VoucherUnderstanding VoucherPromptScreenState::billSettlementEntry(const VoucherUnderstanding& r) {
  if (billAnswerPrefix(r) == QLatin1String("then.")) {
    const std::vector<VoucherUnderstanding> linked = r.linked();
    if (!linked.empty()) return linked.back();
  }
  return r;
}

// The plan to show, or nothing if the question is not about bills or the plan is not usable. The
// other methods rely on what is checked here: they walk plan["rows"] without testing it again.
std::optional<Json> VoucherPromptScreenState::billPlan(const VoucherUnderstanding& r) {
  const auto q = r.question();
  if (!q) return std::nullopt;
  // Drops the five characters of "then.", so "then.bill" and "bill" are treated alike.
  const QString base = q->id.startsWith(QLatin1String("then.")) ? q->id.mid(5) : q->id;
  if (base != QLatin1String("bill")) return std::nullopt;
  const VoucherUnderstanding settled = billSettlementEntry(r);
  const Json& data = settled.data();
  if (!data.is_object() || !data.contains("billSettlement")) return std::nullopt;
  const Json& plan = data["billSettlement"];
  if (!plan.is_object()) return std::nullopt;
  if (!plan.contains("rows") || !plan["rows"].is_array() || plan["rows"].empty()) return std::nullopt;
  if (!plan.contains("amount") || !plan["amount"].is_string()) return std::nullopt;
  return plan;
}

// Digits with at most two decimals: "1250", "1250.5" and "1250.75" pass, while "1,250", ".5",
// "12.345" and an empty text do not. Commas must therefore be taken out first, as raw() does.
bool VoucherPromptScreenState::billAmountValid(const QString& amount) {
  static const QRegularExpression pattern(QStringLiteral("^\\d+(?:\\.\\d{1,2})?$"));
  return pattern.match(amount).hasMatch();
}

// Goes through JSON text, the form both Qt's variants and Json can read.
void VoucherPromptScreenState::changeBillDraft(const QVariantMap& draft, const QString& amount) {
  changeBillDraft(Json::parse(QJsonDocument::fromVariant(QVariant(draft)).toJson(QJsonDocument::Compact).toStdString()), amount);
}

void VoucherPromptScreenState::autoBillDraft(const QString& amount) {
  changeBillDraft(Json{{"mode", "auto"}}, amount);
}

// Every edit of the settlement ends here. It keeps the draft with its amount and starts the pause
// before the check, so a further edit within that time replaces this one.
void VoucherPromptScreenState::changeBillDraft(Json draft, QString amount) {
  billTimer_.cancel();
  // Raised for an amount that cannot be sent as well: a reply still on its way would otherwise
  // clear the error set below.
  const int gen = ++billGen_;
  billDraft_ = draft;
  billDraftFor_ = amount;
  billChecking_ = true;
  billError_.reset();
  if (billAmountValid(amount)) {
    // The draft and the amount are captured by value, as the parameters are gone when the timer
    // fires.
    billTimer_.start(140ms, [this, gen, draft, amount] { launchAndLog(readBillDraft(gen, draft, amount), kBillSettlementPrefix); });
  } else {
    billChecking_ = false;
    billError_ = kBadAmount;
  }
  refresh();
}

// Sends one draft for a check and takes the reply if it is still the newest and the line, prefix
// and party are unchanged.
QCoro::Task<void> VoucherPromptScreenState::readBillDraft(int gen, Json draft, QString amount) {
  if (!opening_ || !opening_->client) co_return;
  const QString line = words_.trimmed();
  const QString prefix = billAnswerPrefix(understanding_);
  const std::optional<QString> party =
      understanding_ ? partyGuidOf(billSettlementEntry(*understanding_)) : std::optional<QString>();
  // The edit goes into a copy. answers_ is replaced only once a reply is accepted, so a failed or
  // outdated check leaves the kept answers alone.
  QMap<QString, QString> answers = answers_;
  answers.insert(prefix + QStringLiteral("bill.settlement"), QString::fromStdString(draft.dump()));
  answers.insert(prefix + QStringLiteral("amount"), amount);
  // A plain "Settle" is taken out of what is sent, since the draft now says how to settle; another
  // answer to the question stays in.
  if (answers.value(prefix + QStringLiteral("bill")) == QLatin1String("Settle")) answers.remove(prefix + QStringLiteral("bill"));
  QPointer<ScreenState> self(this);
  try {
    auto job = ask(line, answers, false);
    VoucherUnderstanding r = co_await std::move(job);
    if (!ScreenState::stillShown(self)) co_return;
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    // The screen may have moved on during the wait, so the values copied before it are compared
    // with the present ones. A reply that no longer fits is dropped without a message.
    if (me->billGen_ != gen || me->words_.trimmed() != line || billAnswerPrefix(me->understanding_) != prefix) co_return;
    const std::optional<QString> now =
        me->understanding_ ? partyGuidOf(billSettlementEntry(*me->understanding_)) : std::optional<QString>();
    if (now != party) co_return;
    me->answers_ = answers;
    const VoucherUnderstanding settled = billSettlementEntry(r);
    // The answers are stored with the prefix, but contextFor() gets the bare name because
    // `settled` is already the entry the prefix points to.
    me->contexts_.insert(prefix + QStringLiteral("bill.settlement"), me->contextFor(QStringLiteral("bill.settlement"), settled));
    me->contexts_.insert(prefix + QStringLiteral("amount"), me->contextFor(QStringLiteral("amount"), settled));
    me->understanding_ = r;
    // The draft and its amount are not cleared here: chooseOtherBillType() can still carry the
    // amount over.
    me->billChecking_ = false;
    me->billError_.reset();
    me->refresh();
    me->saveDraft();
  } catch (...) {
    if (!ScreenState::stillShown(self)) co_return;
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    // An older check that fails must not put its error over a newer one.
    if (me->billGen_ != gen) co_return;
    me->billChecking_ = false;
    me->billError_ = kCheckFailed;
    me->refresh();
  }
}

// Stops the pause, outdates a check under way and forgets the draft. answers_ is left as it is.
void VoucherPromptScreenState::cancelBillEdits() {
  billTimer_.cancel();
  ++billGen_;
  billChecking_ = false;
  billError_.reset();
  billDraft_.reset();
  billDraftFor_.reset();
}

// Leaves the settlement for another type of reference, keeping the amount the user entered.
void VoucherPromptScreenState::chooseOtherBillType(const QString& type) {
  if (!understanding_ || busy_) return;
  const QString prefix = billAnswerPrefix(understanding_);
  // Has to come before cancelBillEdits(), which clears billDraftFor_. An amount that does not pass
  // the check is not carried over.
  if (billDraftFor_ && billAmountValid(*billDraftFor_)) {
    answers_.insert(prefix + QStringLiteral("amount"), *billDraftFor_);
    contexts_.insert(prefix + QStringLiteral("amount"),
                     contextFor(QStringLiteral("amount"), billSettlementEntry(*understanding_)));
  }
  cancelBillEdits();
  // Without this the old split would be sent together with the new type.
  answers_.remove(prefix + QStringLiteral("bill.settlement"));
  contexts_.remove(prefix + QStringLiteral("bill.settlement"));
  answer(prefix + QStringLiteral("bill"), type, false);
}

// Sets the bar's figures and adds its buttons. Missing sums leave their text to what moneyText()
// makes of an empty string.
void VoucherPromptScreenState::buildSettlementBar(const VoucherUnderstanding& u, const Json& plan,
                                                  std::vector<PromptBarButton>& row) {
  barToBills_ = OnbFmt::moneyText(textOr(plan, "allocated"));
  barOnAccount_ = OnbFmt::moneyText(textOr(plan, "onAccount"));
  barSettleError_.clear();
  // The bar has room for one message, so the first error stands for all; one that is not text is
  // shown as its JSON.
  if (plan.contains("errors") && plan["errors"].is_array() && !plan["errors"].empty()) {
    const Json& first = plan["errors"].front();
    barSettleError_ = first.is_string() ? QString::fromStdString(first.get<std::string>()) : QString::fromStdString(first.dump());
  }
  (void)u;
  // "Back" appears when there is an earlier question or something to undo.
  if (!asked_.isEmpty() || undo_) {
    PromptBarButton b{QStringLiteral("voucher.questionBack"), QStringLiteral("Back"), false, !busy_ && !billChecking_,
                      QStringLiteral("back"), false, false, false, -1};
    b.need = secondaryNeed(b.label, true);
    row.push_back(b);
  }
  // "Retry" needs a draft to send again, so an error without one leaves a disabled "Continue"
  // instead. With no error, "Continue" also waits for the plan to be valid and for the check and
  // the round to end.
  if (!billError_ || !billDraft_) {
    const bool valid = plan.contains("valid") && plan["valid"].is_boolean() && plan["valid"].get<bool>();
    const QString label = billChecking_ ? QStringLiteral("Updating amounts") : QStringLiteral("Continue");
    PromptBarButton b{QStringLiteral("voucher.continue"), label, true, valid && !billChecking_ && !billError_ && !busy_,
                      QString(), !billChecking_, billChecking_, true, -1};
    b.need = primaryNeed(label, false, true);
    row.push_back(b);
  } else {
    PromptBarButton b{QStringLiteral("settlement.retry"), QStringLiteral("Retry"), true, true, QString(), false, false, true, -1};
    b.need = primaryNeed(b.label, false, false);
    row.push_back(b);
  }
}

// ---- the settlement page ----

namespace {

// Also takes a Json that is no object, so the getters below work on the empty plan_ that reset()
// leaves.
std::optional<QString> billSettlementTextOf(const Json& m, const char* key) {
  if (!m.is_object() || !m.contains(key) || !m[key].is_string()) return std::nullopt;
  return QString::fromStdString(m[key].get<std::string>());
}

QString billSettlementMoneyOr(const Json& m, const char* key) {
  const auto t = billSettlementTextOf(m, key);
  if (!t) return QString(QChar(0x2014));
  const QString money = OnbFmt::moneyText(*t);
  return money.isEmpty() ? QString(QChar(0x2014)) : money;
}

}  // namespace

// Rows are keyed by the bill's name, the same name that selected_, typed_, billText_ and
// billFocus_ go by.
PromptBillSettlement::PromptBillSettlement(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      model_(new KeyedListModel<PromptSettlementBill>(
          {{"name", &PromptSettlementBill::name},
           {"date", &PromptSettlementBill::date},
           {"open", &PromptSettlementBill::open},
           {"unusable", &PromptSettlementBill::unusable},
           {"adjust", &PromptSettlementBill::adjust},
           {"reason", &PromptSettlementBill::reason},
           {"stillOpen", &PromptSettlementBill::stillOpen},
           {"selectable", &PromptSettlementBill::selectable},
           {"selected", &PromptSettlementBill::selected},
           {"below", &PromptSettlementBill::below}},
          [](const PromptSettlementBill& b) { return b.name; }, this)) {}

// The form that is sent: "1,250.50" becomes "1250.50", which billAmountValid() accepts.
QString PromptBillSettlement::raw(const QString& text) { return QString(text).remove(QLatin1Char(',')).trimmed(); }

// The form a field shows: formatted money without the rupee sign. Commas in it are taken out again
// by raw().
QString PromptBillSettlement::input(const QString& amount) {
  QString m = OnbFmt::moneyText(amount);
  if (const qsizetype at = m.indexOf(QChar(0x20B9)); at >= 0) m.remove(at, 1);
  return m;
}

QString PromptBillSettlement::reason() const { return billSettlementTextOf(plan_, "reason").value_or(QString()); }
// From nine bills on. rebuild() asks this too, so a search text has no effect on a shorter list.
bool PromptBillSettlement::searchShown() const {
  return plan_.is_object() && plan_.contains("rows") && plan_["rows"].is_array() && plan_["rows"].size() > 8;
}
QString PromptBillSettlement::onAccount() const { return billSettlementMoneyOr(plan_, "onAccount"); }
QString PromptBillSettlement::balanceBasis() const { return billSettlementTextOf(plan_, "balanceBasis").value_or(QString()); }
QString PromptBillSettlement::error() const { return state_->billError().value_or(QString()); }
bool PromptBillSettlement::busy() const { return state_->busy(); }

// Clears what belongs to one settlement. With planOf_ null, the next update() takes the plan in
// afresh.
void PromptBillSettlement::reset() {
  plan_ = Json();
  planOf_ = nullptr;
  amount_.clear();
  amountFocus_ = false;
  search_.clear();
  billText_.clear();
  billFocus_.clear();
  typed_.clear();
  selected_.clear();
  manual_ = false;
  limit_ = kFirstBills;
}

// Follows the state: hides the page without a plan, starts afresh for another settlement, and
// otherwise takes in a new reading and redraws.
void PromptBillSettlement::update() {
  const auto& u = state_->understanding();
  std::optional<Json> plan;
  if (state_->stage() == VoucherPromptScreenState::Stage::Review && u) plan = VoucherPromptScreenState::billPlan(*u);
  if (!plan) {
    // Done once on hiding; further calls without a plan send no signals.
    if (shown_ || !key_.isEmpty()) {
      shown_ = false;
      key_.clear();
      reset();
      rows_.clear();
      model_->setRows(rows_);
      Q_EMIT listed();
      Q_EMIT changed();
    }
    return;
  }
  const VoucherUnderstanding settled = VoucherPromptScreenState::billSettlementEntry(*u);
  const auto p = settled.party();
  const QString guid = p ? billSettlementTextOf(*p, "guid").value_or(QString()) : QString();
  // Prefix and party make up the identity of a settlement. When either changes, the typed amounts,
  // the selection and the search of the old one are dropped.
  const QString key = QStringLiteral("settlement.") + VoucherPromptScreenState::billAnswerPrefix(u) + guid;
  if (key != key_) {
    reset();
    key_ = key;
  }
  shown_ = true;
  party_ = p ? billSettlementTextOf(*p, "name").value_or(QString()).simplified() : QString();
  receipt_ = settled.kind() == QStringLiteral("Receipt");
  // The balance's own source is preferred; the date of the synced books is the fallback.
  source_.clear();
  if (state_->balance())
    source_ = PromptBalance::balanceSource(*state_->balance(), Clock::instance().nowUtc()).value_or(QString());
  if (source_.isEmpty())
    if (const auto asOf = PromptEntry::booksAsOf(*u)) source_ = QStringLiteral("Tally data synced ") + *asOf;
  // The address of the data tells a new reading from a mere redraw. Syncing on every redraw would
  // put the server's figures over text whose check has not come back yet.
  if (&u->data() != planOf_) {
    planOf_ = &u->data();
    sync(*plan);
  }
  rebuild();
  Q_EMIT changed();
}

// Brings the server's plan into the fields. The mode and the selection are the server's, while
// text under the cursor and typed amounts stay.
void PromptBillSettlement::sync(const Json& plan) {
  plan_ = plan;
  manual_ = billSettlementTextOf(plan, "mode") == QStringLiteral("manual");
  // In automatic mode the server shares out the whole amount, so earlier typed figures no longer
  // count.
  if (!manual_) typed_.clear();
  // Rewriting the focused field would change its text while the user types, for example by adding
  // commas.
  if (!amountFocus_) amount_ = input(billSettlementTextOf(plan, "amount").value_or(QString()));
  selected_.clear();
  for (const Json& row : plan["rows"]) {
    const QString name = billSettlementTextOf(row, "name").value_or(QString());
    if (row.is_object() && row.contains("selected") && row["selected"] == true) selected_ << name;
    if (!billText_.contains(name)) billText_.insert(name, QString());
    // A focused bill keeps its text even when it was never typed; the others take the server's
    // amount unless typed_ holds one.
    if (billFocus_.contains(name)) continue;
    if (!typed_.contains(name)) billText_[name] = input(billSettlementTextOf(row, "amount").value_or(QString()));
  }
}

// Builds the shown bills from the plan and the local selection and texts, so a tap shows at once
// while its sums wait for the server.
void PromptBillSettlement::rebuild() {
  rows_.clear();
  const QString needle = search_.trimmed().toLower();
  const double screen = std::min(state_->screenWidth(), 520.0);
  for (const Json& row : plan_["rows"]) {
    PromptSettlementBill b;
    b.name = billSettlementTextOf(row, "name").value_or(QString());
    if (searchShown() && !needle.isEmpty() && !b.name.toLower().contains(needle)) continue;
    // A bill is selectable unless the server says false; a missing flag counts as yes.
    b.selectable = !(row.is_object() && row.contains("selectable") && row["selectable"] == false);
    const QString date = TallyVoucherView::tallyDate(billSettlementTextOf(row, "date"));
    b.date = date.isEmpty() ? QStringLiteral("Date not available") : date;
    if (!b.selectable) b.unusable = QStringLiteral("Not used for bill adjustment");
    b.open = QStringLiteral("Open ") + billSettlementMoneyOr(row, "balance");
    b.selected = selected_.contains(b.name);
    b.adjust = billText_.value(b.name);
    b.reason = billSettlementTextOf(row, "reason").value_or(QString());
    b.stillOpen = QStringLiteral("Still open ") + billSettlementMoneyOr(row, "stillDue");
    // The field needs the amount's width plus 40, and at least 122. On a screen 400 wide the limit
    // is 0.52 * 400 - 72 = 136, so an amount wider than 96 puts the field below the text. The
    // screen counts as at most 520, which caps the limit at 198.4.
    const double width = std::max(122.0, state_->labelWidth(billSettlementMoneyOr(row, "amount"), 15) + 40);
    b.below = state_->textScale() > 1.2 || width > 0.52 * screen - 72;
    rows_.push_back(b);
  }
  // rows_ keeps all the bills that match the search, and the model gets the first limit_ of them.
  model_->setRows(rows_.size() > size_t(limit_) ? std::vector<PromptSettlementBill>(rows_.begin(), rows_.begin() + limit_) : rows_);
  Q_EMIT listed();
}

void PromptBillSettlement::moreBills() {
  if (complete()) return;
  limit_ += kFirstBills;
  rebuild();
}

// Filters on the device only; no check is sent.
void PromptBillSettlement::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  rebuild();
  Q_EMIT changed();
}

// What the server gets. A selected bill without a typed amount is named but given no figure: with
// A typed as 500 and B just ticked, `selected` holds A and B while `amounts` holds only A.
Json PromptBillSettlement::draft() const {
  if (!manual_) return Json{{"mode", "auto"}};
  Json names = Json::array();
  Json amounts = Json::object();
  for (const QString& n : selected_) {
    names.push_back(n.toStdString());
    if (typed_.contains(n)) amounts[n.toStdString()] = typed_.value(n).toStdString();
  }
  return Json{{"mode", "manual"}, {"selected", names}, {"amounts", amounts}};
}

// Redraws first, so the edit shows before the check, and then hands the draft to the state, which
// waits for the pause.
void PromptBillSettlement::send() {
  rebuild();
  Q_EMIT changed();
  state_->changeBillDraft(draft(), raw(amount_));
}

void PromptBillSettlement::setAmountText(const QString& text) {
  // Setting the text the field already has is no edit and must not start a check.
  if (busy() || text == amount_) return;
  amount_ = text;
  send();
}

void PromptBillSettlement::setAmountFocus(bool on) { amountFocus_ = on; }

// Ticks or unticks a bill and makes the split manual. A name that is not in the plan, or a bill
// that cannot be used, changes nothing.
void PromptBillSettlement::toggle(const QString& name) {
  if (busy()) return;
  bool selectable = false, known = false;
  for (const Json& row : plan_["rows"])
    if (billSettlementTextOf(row, "name") == name) {
      known = true;
      selectable = !(row.contains("selectable") && row["selectable"] == false);
    }
  if (!known || !selectable) return;
  manual_ = true;
  if (selected_.contains(name)) {
    selected_.removeAll(name);
    // The typed figure goes with the tick, so ticking the bill again starts without it.
    typed_.remove(name);
  } else {
    selected_ << name;
  }
  send();
}

// The text stays as typed for the field, and typed_ takes the form to send: "1,200" is kept beside
// "1200". An unselected bill takes no amount.
void PromptBillSettlement::setBillText(const QString& name, const QString& text) {
  if (busy() || !selected_.contains(name)) return;
  billText_[name] = text;
  manual_ = true;
  typed_[name] = raw(text);
  send();
}

// Only noted here; sync() reads it to leave a focused field alone.
void PromptBillSettlement::setBillFocus(const QString& name, bool on) {
  if (on)
    billFocus_.insert(name);
  else
    billFocus_.remove(name);
}

// Asks for the automatic split with the current amount. manual_ and the typed figures stay until a
// new plan arrives and sync() clears them, so a failed check does not lose them.
void PromptBillSettlement::suggestAgain() {
  if (busy()) return;
  state_->autoBillDraft(raw(amount_));
}

void PromptBillSettlement::otherType(const QString& type) {
  if (busy()) return;
  state_->chooseOtherBillType(type);
}
