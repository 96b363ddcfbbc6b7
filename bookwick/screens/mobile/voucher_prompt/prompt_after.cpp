/*
 * Turns the state of a queued voucher into the texts, list rows and actions of the stage shown
 * after queueing. Each getter works its answer out afresh from the screen state, mostly through
 * entry(), pair() and the current phase, so nothing has to be kept in step between calls. tell()
 * is the one place that pushes a change out: it refills the three list models and then emits both
 * signals, so it has to run after the state has changed. The two actions leave this path:
 * seeBill() moves the screen to another stage, and sendBill() starts a coroutine that can outlast
 * the screen.
 */
#include "screens/mobile/voucher_prompt/prompt_after.h"

#include "core/async.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "platform/clipboard.h"
#include "platform/share_sheet.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace {

const QString kAfterPrefix = QStringLiteral("[PROMPT] ");
using Phase = VoucherPromptScreenState::PostPhase;

// A sentence ending in a name that ends in its own full stop ("… & Co.") takes no second one.
QString promptAfterSentence(const QString& text) {
  return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

// An entry with items takes its figure from the "gross" total, one without items from its own
// amount. A missing amount reaches the formatter as an empty string, so callers always get the
// formatter's text for "no amount" and need no check of their own.
QString amountOf(const VoucherUnderstanding& u) {
  return OnbFmt::moneyText(u.items().empty() ? u.amount().value_or(QString()) : json::textOf(u.totals(), "gross"));
}

// Returns an empty string when the element has no item object or the item has no name; callers
// test for that and skip the line. The separator is a parameter because the card uses " · " and
// the shared text uses ": ".
QString itemLine(const Json& e, const QString& sep) {
  const Json* item = json::object(e, "item");
  if (!item || !json::has(*item, "name")) return {};
  if (json::boolean(e, "amountOnly").value_or(false)) return json::textOf(*item, "name") + sep + QStringLiteral("Value only");
  // With an empty unit the join would end in a space, so the result is trimmed: name "Rice",
  // quantity "5" and no unit give "Rice · 5".
  return (json::textOf(*item, "name") + sep + json::textOf(e, "quantity") + QLatin1Char(' ') + json::textOf(e, "unit")).trimmed();
}

}  // namespace

// The state is the QObject parent of this object, and this object is the parent of the three
// models. They are all deleted along with the state, which is why the plain state_ pointer and the
// model pointers need no cleanup here.
PromptAfter::PromptAfter(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      steps_(new KeyedListModel<PromptAfterStep>({{"rowKey", &PromptAfterStep::key},
                                                  {"title", &PromptAfterStep::title},
                                                  {"detail", &PromptAfterStep::detail},
                                                  {"done", &PromptAfterStep::done},
                                                  {"current", &PromptAfterStep::current},
                                                  {"ink", &PromptAfterStep::ink},
                                                  {"lineBlue", &PromptAfterStep::lineBlue},
                                                  {"last", &PromptAfterStep::last}},
                                                 [](const PromptAfterStep& s) { return s.key; }, this)),
      late_(new KeyedListModel<PromptLateRow>({{"rowKey", &PromptLateRow::key},
                                               {"name", &PromptLateRow::name},
                                               {"added", &PromptLateRow::added},
                                               {"line", &PromptLateRow::line}},
                                              [](const PromptLateRow& r) { return r.key; }, this)),
      kept_(new KeyedListModel<PromptKeptRow>({{"rowKey", &PromptKeptRow::key},
                                               {"label", &PromptKeptRow::label},
                                               {"value", &PromptKeptRow::value}},
                                              [](const PromptKeptRow& r) { return r.key; }, this)) {}

KeyedListModelBase* PromptAfter::stepsModel() const { return steps_; }

void PromptAfter::tell() {
  // The list properties are declared CONSTANT, so QML never reads them again; their contents
  // change only through these setRows calls. The rows go in before the signals, so a handler that
  // reads a list already finds the new ones.
  steps_->setRows(steps());
  late_->setRows(stillToDo());
  kept_->setRows(kept());
  Q_EMIT headChanged();
  Q_EMIT cardChanged();
}

bool PromptAfter::shown() const { return state_->stage() == VoucherPromptScreenState::Stage::After; }

// The posted reading wins over the current understanding, so the texts keep describing what was
// queued even if the understanding differs. The result is empty when neither exists, and callers
// check for that.
std::optional<VoucherUnderstanding> PromptAfter::entry() const {
  return state_->posted() ? state_->posted() : state_->understanding();
}

bool PromptAfter::pair() const { return state_->pairPosted().size() >= 2; }

// An unset phase compares unequal to Posted, which agrees with the getters that fall back to
// Saved.
bool PromptAfter::posted() const { return state_->phase() == Phase::Posted; }

// Tries the entry's own voucher type name first, then a title derived from its kind, and uses a
// fixed text when there is no entry at all.
QString PromptAfter::title() const {
  const auto u = entry();
  if (!u) return QStringLiteral("New entry");
  if (const auto n = u->name("voucherType")) return *n;
  return VoucherPromptScreenState::kindTitle(u->kind());
}

QString PromptAfter::amount() const {
  const auto u = entry();
  return u ? amountOf(*u) : OnbFmt::moneyText(QString());
}

QString PromptAfter::viewKey() const {
  const Phase p = state_->phase().value_or(Phase::Saved);
  return QStringLiteral("voucher.after.") +
         (p == Phase::Posted ? QStringLiteral("posted") : p == Phase::PickedUp ? QStringLiteral("pickedUp") : QStringLiteral("saved"));
}

QString PromptAfter::icon() const {
  const Phase p = state_->phase().value_or(Phase::Saved);
  return p == Phase::Posted ? QStringLiteral("check") : p == Phase::PickedUp ? QStringLiteral("sync") : QStringLiteral("clock");
}

QString PromptAfter::headline() const {
  const Phase p = state_->phase().value_or(Phase::Saved);
  if (p == Phase::Saved) return QStringLiteral("Queued, not in Tally yet.");
  if (p == Phase::PickedUp)
    return pair() ? QStringLiteral("Waiting for both vouchers in Tally.")
                  : QStringLiteral("Your office PC has picked up this voucher.");
  // Only the posted case is left here. The pair is tested before entry(), because a single entry
  // cannot speak for both vouchers.
  if (pair()) return QStringLiteral("Both vouchers are in Tally.");
  const auto u = entry();
  // The full sentence needs an amount and a party, and no items. An entry with items falls through
  // to the sentence built on title(), and body() then gives its party and amount.
  if (u && u->items().empty() && u->amount() && u->name("party")) {
    const QString k = u->kind().value_or(QString());
    const QString verb = k == QLatin1String("Receipt")   ? QStringLiteral("received from")
                         : k == QLatin1String("Payment") ? QStringLiteral("paid to")
                                                         : QStringLiteral("with");
    return OnbFmt::moneyText(*u->amount()) + QLatin1Char(' ') + verb + QLatin1Char(' ') + *u->name("party") +
           QStringLiteral(" is in Tally.");
  }
  return promptAfterSentence(QStringLiteral("It is in Tally as ") + title());
}

QString PromptAfter::body() const {
  const Phase p = state_->phase().value_or(Phase::Saved);
  if (p == Phase::Saved)
    return QStringLiteral("Your office PC will add it when Tally is open with ") + promptAfterSentence(state_->companyName()) +
           QStringLiteral(" You can find it in Pending vouchers.");
  if (p == Phase::PickedUp)
    return pair() ? QStringLiteral("Tally has not confirmed both entries yet. You can check Pending vouchers.")
                  : QStringLiteral("Tally has not confirmed this entry yet. You can check Pending vouchers.");
  const auto u = entry();
  if (u && !u->items().empty() && u->name("party"))
    return PromptBalance::tidy(*u->name("party")) + QStringLiteral(" · ") + amount() + QLatin1Char('.');
  // Empty for a posted entry without items or without a party; the headline stands alone then.
  return {};
}

QStringList PromptAfter::pairLines() const {
  QStringList out;
  if (!pair()) return out;
  const auto& readings = state_->pairPosted();
  const auto& updates = state_->pairUpdates();
  for (size_t i = 0; i < readings.size(); ++i) {
    const VoucherUnderstanding& r = readings[i];
    QString line = QString::number(i + 1) + QStringLiteral(". ") + VoucherPromptScreenState::kindTitle(r.kind());
    if (const auto p = r.name("party")) line += QStringLiteral(" · ") + PromptBalance::tidy(*p);
    // An entry without a kind is also unequal to "Payment", so it reads "into".
    if (const auto cb = r.name("cashBank"))
      line += (r.kind() == QStringLiteral("Payment") ? QStringLiteral(" · from ") : QStringLiteral(" · into ")) + *cb;
    line += QStringLiteral(" · ") + amountOf(r);
    // With no updates at all the lines carry no status. Once there is at least one, a voucher
    // missing from the map counts as Saved: if only key 0 is present, as Posted, the first line
    // ends in "In Tally" and the second in "Queued". The keys are zero-based, while the printed
    // numbers start at 1.
    if (!updates.isEmpty()) {
      const Phase p = updates.value(int(i), Phase::Saved);
      line += QStringLiteral(" · ") + (p == Phase::Posted     ? QStringLiteral("In Tally")
                                       : p == Phase::PickedUp ? QStringLiteral("Picked up")
                                                              : QStringLiteral("Queued"));
    }
    out << line;
  }
  return out;
}

QString PromptAfter::seeLabel() const {
  if (pair()) return QStringLiteral("See both entries");
  const auto u = entry();
  return u && !u->items().empty() ? QStringLiteral("See the bill") : QStringLiteral("See the entry");
}

QString PromptAfter::shareLabel() const {
  const auto u = entry();
  if (!u || !u->name("party")) return {};
  // "bill" is kept for entries with items that are not purchases; everything else is called an
  // entry.
  return QStringLiteral("Share the ") +
         (!u->items().empty() && u->kind() != QStringLiteral("Purchase") ? QStringLiteral("bill") : QStringLiteral("entry"));
}

QString PromptAfter::clock(const std::optional<QDateTime>& t) {
  if (!t) return {};
  const QTime c = t->time();
  // Hours 0 and 12 both leave remainder 0 and must show as 12. So 00:05 gives "12:05 am" and 13:40
  // gives "1:40 pm", with the minute padded to two digits.
  const int h = c.hour() % 12 == 0 ? 12 : c.hour() % 12;
  return QString::number(h) + QLatin1Char(':') + QStringLiteral("%1").arg(c.minute(), 2, 10, QLatin1Char('0')) +
         (c.hour() < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

// Two positions drive the rows: a is how far the phase has come, b how far the markers may go.
// Saved gives a = b = 1: step 0 is done and step 1 current. PickedUp for a single voucher gives 2
// and 2: steps 0 and 1 are done, step 2 is current and the first connector is blue.
std::vector<PromptAfterStep> PromptAfter::steps() const {
  std::vector<PromptAfterStep> out;
  if (posted()) return out;
  const Phase p = state_->phase().value_or(Phase::Saved);
  const int a = p == Phase::PickedUp ? 2 : 1;
  bool both = false;
  if (pair()) {
    const auto& updates = state_->pairUpdates();
    // Both counts as picked up only if every voucher of the pair has an update and none of them is
    // still Saved; a missing update is enough to make this false.
    both = updates.size() == int(state_->pairPosted().size());
    for (auto it = updates.begin(); it != updates.end(); ++it) both = both && it.value() != Phase::Saved;
  }
  // A pair that is only partly picked up holds the markers at step 1 while a stays 2. Step 1 then
  // remains current with the detail "Partly picked up", and the title of step 2 is already in dark
  // ink.
  const int b = pair() && a == 2 && !both ? 1 : a;
  const QString second =
      a < 2 ? QStringLiteral("Velmora must be open on that PC")
            : (pair() ? (both ? QStringLiteral("Both picked up") : QStringLiteral("Partly picked up")) : QStringLiteral("Picked up"));
  const QStringList titles = {QStringLiteral("Queue confirmation received"),
                              pair() ? QStringLiteral("Office PC picks up both") : QStringLiteral("Office PC picks it up"),
                              pair() ? QStringLiteral("Both in Tally") : QStringLiteral("In Tally")};
  const QStringList details = {clock(state_->postedAt()), second, QStringLiteral("Not yet")};
  for (int i = 0; i < 3; ++i)
    out.push_back({QStringLiteral("after.step.%1").arg(i), titles[i], details[i], i < b, i == b, i <= a, i < b - 1, i == 2});
  return out;
}

QString PromptAfter::entryAmount() const {
  const auto u = entry();
  if (!u) return {};
  // Picks the figure as amountOf() does, but checks it before formatting, so a missing amount
  // leaves the card's field empty.
  const QString a = u->items().empty() ? u->amount().value_or(QString()) : json::textOf(u->totals(), "gross");
  return a.isEmpty() ? QString() : VoucherPromptScreenState::money(a);
}

QString PromptAfter::entryParty() const {
  const auto u = entry();
  return u ? u->name("party").value_or(QString()) : QString();
}

QStringList PromptAfter::entryLines() const {
  QStringList out;
  const auto u = entry();
  if (!u || !PromptEntry::isAccounting(*u)) return out;
  // Any side other than "debit" is written as "Cr".
  for (const Json& l : u->reviewLines())
    out << (json::textOf(l, "side") == QLatin1String("debit") ? QStringLiteral("Dr ") : QStringLiteral("Cr ")) +
               json::textOf(l, "name") + QStringLiteral(" · ") + OnbFmt::moneyText(json::textOf(l, "amount"));
  return out;
}

QStringList PromptAfter::entryItems() const {
  QStringList out;
  const auto u = entry();
  if (!u) return out;
  for (const Json& e : u->items())
    if (const QString line = itemLine(e, QStringLiteral(" · ")); !line.isEmpty()) out << line;
  return out;
}

QString PromptAfter::entryFoot() const {
  const auto u = entry();
  return title() + QStringLiteral(" · ") + (u ? VoucherPromptScreenState::dateText(u->dateIso(), false) : QString());
}

QString PromptAfter::message() const { return state_->postMessage().value_or(QString()); }

// An empty result means there is no entry, and sendBillFlow() relies on that to stop early.
// Otherwise the text holds at least the title line and the total; the party and item lines appear
// only when they have content.
QString PromptAfter::billText() const {
  const auto u = entry();
  if (!u) return {};
  QStringList lines;
  lines << title() + QStringLiteral(" · ") + VoucherPromptScreenState::dateText(u->dateIso(), false, true);
  if (const auto p = u->name("party")) lines << *p;
  for (const Json& e : u->items())
    if (const QString line = itemLine(e, QStringLiteral(": ")); !line.isEmpty()) lines << line;
  lines << QStringLiteral("Total ") + amount();
  return lines.join(QLatin1Char('\n'));
}

void PromptAfter::seeBill() {
  // Before the entry is posted the call does nothing. The new stage is set ahead of refresh(), so
  // the refresh works from it.
  if (!posted()) return;
  state_->hideToast();
  state_->stage_ = VoucherPromptScreenState::Stage::Tally;
  state_->refresh();
}

void PromptAfter::sendBill() { launchAndLog(sendBillFlow(), kAfterPrefix); }

QCoro::Task<void> PromptAfter::sendBillFlow() {
  const QString text = billText();
  if (text.isEmpty()) co_return;
  // The screen may be destroyed while the share sheet is awaited, and this object goes with it as
  // its child. After the co_await the code therefore uses only locals and this guarded pointer,
  // never a member.
  QPointer<VoucherPromptScreenState> state(state_);
  auto job = ShareSheet::instance().share(text, QString());
  const std::optional<QString> refused = co_await std::move(job);
  // An empty optional means the share went through; a value means it was refused and the clipboard
  // takes over.
  if (!refused) co_return;
  // No share sheet here (a desktop): the text goes on the clipboard instead.
  Clipboard::instance().setText(text);
  // The copy happens even if the screen has gone; only the toast needs a living, visible screen.
  if (state && state->isShown())
    state->showToast({QStringLiteral("Bill details copied. Paste them in WhatsApp."), nullptr, false});
}
