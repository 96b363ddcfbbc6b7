// A stock line split over batches. The server makes every plan: the editor's rows are kept as answers and
// checked again without the AI reading after a short pause, and only the newest check may change the
// screen, while the round, the stage, the prompt line and what the question is about are as they were.
// "Continue" keeps the rows with the server's confirmation of them and runs a reading round.
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include "core/json.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

const QString kBatchFlowPrefix = QStringLiteral("[PROMPT] ");
const QString kBatchFlowCheckFailed = QStringLiteral("Your changes are kept. Tap Retry to check the batches.");
const QString kConfirmFailed = QStringLiteral("The batch details could not be checked. Your changes are kept. Tap Retry.");

QString textIn(const Json& plan, const char* key) { return prompt_batches::text(plan, key); }

}  // namespace

// Plans count only while the open question is a batch split: "item.2.batchAllocations" and
// "then.item.2.batchAllocations" match, any other id gives an empty list. The reading's own plans
// come first, then those of its first linked entry.
std::vector<Json> VoucherPromptScreenState::stockBatchPlans(const VoucherUnderstanding& r) {
  static const QRegularExpression id(QStringLiteral("^(?:then\\.)?item\\.\\d+\\.batchAllocations$"));
  const auto q = r.question();
  if (!id.match(q ? q->id : QString()).hasMatch()) return {};
  const Json* plans = r.data().is_object() && r.data().contains("batchPlans") ? &r.data()["batchPlans"] : nullptr;
  // Declared out here because `plans` may point into its data; inside the block below the pointer
  // would outlive what it points to before maps() copies the list.
  std::vector<VoucherUnderstanding> linked;
  if (!plans) {
    linked = r.linked();
    if (!linked.empty() && linked.front().data().contains("batchPlans")) plans = &linked.front().data()["batchPlans"];
  }
  return plans ? prompt_batches::maps(*plans) : std::vector<Json>();
}

// A text that tells what the split is about: company, kind, and each plan's ids, totals and
// godown. The rows and the remaining figures are left out, so checking edited rows of the same
// line gives the same text, while a changed total gives another.
QString VoucherPromptScreenState::stockBatchSubject(const QString& company, const VoucherUnderstanding& r) {
  Json subject = Json::array({company.toStdString(), r.data().is_object() ? r.data().value("kind", Json()) : Json()});
  for (const Json& p : stockBatchPlans(r)) {
    Json line = Json::array();
    // A missing field goes in as null, so each value keeps its place in the array and the const
    // lookup never meets an absent key.
    for (const char* key : {"answerId", "stockGuid", "totalQty", "totalAmount", "godownGuid", "totalAlternateQty"})
      line.push_back(p.contains(key) ? p[key] : Json());
    subject.push_back(line);
  }
  return QString::fromStdString(subject.dump());
}

// Raising batchGen_ makes a check under way fail its own test, so its reply is dropped. The
// answers are not touched: rows already kept stay kept.
void VoucherPromptScreenState::cancelStockBatchEdits() {
  batchTimer_.cancel();
  ++batchGen_;
  batchChecking_ = false;
  batchError_.reset();
}

// The editor's callback: turns the rows on screen into answers and starts the pause before a
// check. Without a reading, during a round or without plans nothing is stored.
void VoucherPromptScreenState::changeStockBatches(const Json& rowsByAnswer) {
  if (!understanding_ || busy_) return;
  const std::vector<Json> plans = stockBatchPlans(*understanding_);
  if (plans.empty()) return;
  // Each edit starts the pause again, so quick typing ends in one check.
  batchTimer_.cancel();
  for (const Json& p : plans) {
    const std::string id = textIn(p, "answerId").toStdString();
    // A plan the editor did not report keeps its earlier answer and its confirmation.
    if (!rowsByAnswer.is_object() || !rowsByAnswer.contains(id)) continue;
    const QString answerId = QString::fromStdString(id);
    answers_.insert(answerId, QString::fromStdString(rowsByAnswer[id].dump()));
    contexts_.insert(answerId, contextFor(answerId, understanding_));
    // The confirmation belonged to the rows as they were before this edit; left in place it would
    // be sent along with rows it was not given for.
    const QString confirm = textIn(p, "confirmationAnswerId");
    answers_.remove(confirm);
    contexts_.remove(confirm);
  }
  // Raised here and not just when the timer fires, so that a reply arriving during the pause
  // cannot replace the reading. batchChecking_ is set now for the same reason: "Continue" is
  // closed from the first keystroke.
  ++batchGen_;
  batchChecking_ = true;
  batchError_.reset();
  saveDraftSoon();
  batchTimer_.start(150ms, [this] { launchAndLog(readStockBatches(), kBatchFlowPrefix); });
  refresh();
}

// Sends the kept answers for a check and takes the reply as the new reading if nothing it depends
// on has moved meanwhile. The values to compare are copied before the wait.
QCoro::Task<void> VoucherPromptScreenState::readStockBatches() {
  if (!understanding_ || busy_ || stage_ != Stage::Review || stockBatchPlans(*understanding_).empty()) co_return;
  if (!opening_ || !opening_->client) co_return;
  // A check takes a generation of its own, so of two started one after the other the later one
  // counts. readGen_ is just remembered: a change in it also outdates this check.
  const int gen = ++batchGen_;
  const int round = readGen_;
  const QString line = words_.trimmed();
  const QString company = opening_->companyGuid;
  const QString subject = stockBatchSubject(company, *understanding_);
  batchChecking_ = true;
  batchError_.reset();
  refresh();
  QPointer<ScreenState> self(this);
  // Gives the state back while this check is still the newest one, in the same round and on the
  // review stage, else null. It goes through `self` because the screen may be gone once the wait
  // ends.
  const auto current = [self, gen, round] {
    if (!ScreenState::stillShown(self)) return static_cast<VoucherPromptScreenState*>(nullptr);
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    return me->batchGen_ == gen && me->readGen_ == round && me->stage_ == Stage::Review ? me : nullptr;
  };
  try {
    auto job = ask(line, answers_, false);
    VoucherUnderstanding r = co_await std::move(job);
    // The generation does not cover everything: the words or the split's totals may differ too,
    // and then the reply answers another question and is dropped.
    auto* me = current();
    if (!me || me->words_.trimmed() != line || !me->understanding_ ||
        stockBatchSubject(company, *me->understanding_) != subject)
      co_return;
    me->understanding_ = r;
    me->batchChecking_ = false;
    me->batchError_.reset();
    me->refresh();
    me->saveDraft();
  } catch (...) {
    // A failure of an outdated check stays silent, so it cannot put its error over a newer one.
    // The rows are still in answers_, which is what a retry sends.
    auto* me = current();
    if (!me) co_return;
    me->batchChecking_ = false;
    me->batchError_ = kBatchFlowCheckFailed;
    me->refresh();
  }
}

// Stores the rows and the server's key for each plan, then runs a round through understand(). It
// does nothing while a check is pending or has failed.
QCoro::Task<void> VoucherPromptScreenState::confirmStockBatches(std::vector<Json> plans) {
  if (busy_ || batchChecking_ || batchError_ || plans.empty() || !understanding_) co_return;
  // All plans are tested before the first answer is written, so one plan that is not valid or has
  // no key leaves answers_ unchanged.
  for (const Json& p : plans)
    if (p.value("valid", Json()) != true || textIn(p, "confirmationKey").isEmpty()) co_return;
  for (const Json& p : plans) {
    const QString id = textIn(p, "answerId");
    // A plan the user never edited has no answer yet, so its own rows become one, `inputRows`
    // before `rows`. An answer already there is not replaced.
    if (!answers_.contains(id)) {
      const Json rows = p.contains("inputRows") ? p["inputRows"] : p.value("rows", Json::array());
      answers_.insert(id, QString::fromStdString(rows.dump()));
    }
    contexts_.insert(id, contextFor(id, understanding_));
    const QString confirm = textIn(p, "confirmationAnswerId");
    answers_.insert(confirm, textIn(p, "confirmationKey"));
    contexts_.insert(confirm, contextFor(confirm, understanding_));
    // Listed once, however often the plan is confirmed.
    if (!asked_.contains(id)) asked_ << id;
  }
  // Kept to tell after the wait whether the same reading is still on screen: the test below
  // compares the address of the data, not its content.
  const VoucherUnderstanding from = *understanding_;
  QPointer<ScreenState> self(this);
  auto job = understand(false, QStringLiteral("Keeping the batch details"));
  const bool ok = co_await std::move(job);
  if (ok || !ScreenState::stillShown(self)) co_return;
  auto* me = static_cast<VoucherPromptScreenState*>(self.data());
  if (me->stage_ != Stage::Review || !me->understanding_ || &me->understanding_->data() != &from.data()) co_return;
  // Setting this swaps "Continue" for "Retry" in the bar. The round's own message is preferred to
  // the general one.
  me->batchError_ = me->error_ ? *me->error_ : kConfirmFailed;
  me->refresh();
}

// Adds "Back" and one main button. With an error that is "Retry", which stays enabled; otherwise
// it is "Continue", or a disabled "Checking batches" while a check is pending.
void VoucherPromptScreenState::buildBatchBar(const std::vector<Json>& plans, std::vector<PromptBarButton>& row) {
  bool ready = !busy_ && !batchChecking_ && !batchError_ && !plans.empty();
  // Every plan confirmed by the server too: without its key "Continue" would do nothing.
  for (const Json& p : plans) ready = ready && p.value("valid", Json()) == true && !textIn(p, "confirmationKey").isEmpty();
  PromptBarButton back{QStringLiteral("voucher.questionBack"), QStringLiteral("Back"), false, !busy_,
                       QStringLiteral("back"), false, false, false, -1};
  back.need = secondaryNeed(back.label, true);
  row.push_back(back);
  if (!batchError_) {
    const QString label = batchChecking_ ? QStringLiteral("Checking batches") : QStringLiteral("Continue");
    PromptBarButton b{QStringLiteral("voucher.continue"), label, true, ready, QString(), !batchChecking_, batchChecking_, true, -1};
    b.need = primaryNeed(label, false, true);
    row.push_back(b);
  } else {
    PromptBarButton b{QStringLiteral("stockBatches.retry"), QStringLiteral("Retry"), true, true, QString(), false, false, true, -1};
    b.need = primaryNeed(b.label, false, false);
    row.push_back(b);
  }
}

void VoucherPromptScreenState::updateBatchEditor() {
  const QString key = QStringLiteral("stockBatches.") + (opening_ ? opening_->companyGuid : QString()) + QLatin1Char('.') +
                      QString::number(entrySerial_);
  // Another company or entry gets a fresh editor, so rows of one entry never show in the next. The
  // new editor has no callback, hence it is set again here.
  if (key != batchKey_) {
    batchKey_ = key;
    batches_ = prompt_batches::BatchAllocations();
    batches_.setOnChanged([this](const Json& rows) { changeStockBatches(rows); });
  }
  std::vector<Json> plans;
  // A bill settlement goes before a batch split. With no plans to show, the editor still receives
  // the empty list and decides which plans to drop.
  if (stage_ == Stage::Review && understanding_ && !billPlan(*understanding_)) plans = stockBatchPlans(*understanding_);
  batches_.setLocked(busy_);
  batches_.receive(plans);
}

// The lines of the first confirmed plan for the item; empty when there is none, and then
// `confirmationAnswerId` is left as it was.
std::vector<VoucherPromptScreenState::BatchSummaryLine> VoucherPromptScreenState::stockBatchSummary(
    const VoucherUnderstanding& r, int itemIndex, QString* confirmationAnswerId) {
  std::vector<BatchSummaryLine> out;
  const Json& data = r.data();
  if (!data.is_object() || !data.contains("batchPlans") || !data["batchPlans"].is_array()) return out;
  for (const Json& p : data["batchPlans"]) {
    // The index is compared as text, so 2 and "2" both match.
    if (!p.is_object() || textIn(p, "itemIndex") != QString::number(itemIndex) || p.value("confirmed", Json()) != true) continue;
    if (confirmationAnswerId) *confirmationAnswerId = textIn(p, "confirmationAnswerId");
    const Json rows = p.contains("allocations") && p["allocations"].is_array() ? p["allocations"] : p.value("rows", Json::array());
    const QString unit = textIn(p, "unit"), extra = textIn(p, "additionalUnit");
    for (const Json& row : prompt_batches::maps(rows)) {
      BatchSummaryLine l;
      l.batch = textIn(row, "batch_name");
      // Quantity 10 with unit "Nos" and alternate quantity 2 with "Box" give "10 Nos · 2 Box". A
      // missing amount adds no part, while one that cannot be formatted adds a dash.
      QStringList parts{(textIn(row, "qty") + QLatin1Char(' ') + unit).trimmed()};
      if (const QString alt = textIn(row, "alternate_qty"); !alt.isEmpty()) parts << (alt + QLatin1Char(' ') + extra).trimmed();
      if (const QString amount = textIn(row, "amount"); !amount.isEmpty()) {
        const QString money = OnbFmt::moneyText(amount);
        parts << (money.isEmpty() ? QString(QChar(0x2014)) : money);
      }
      l.line = parts.join(QStringLiteral(" \u00b7 "));
      for (const Json& g : prompt_batches::maps(p.value("godownOptions", Json())))
        if (textIn(g, "value") == textIn(row, "godown_guid")) {
          l.godown = textIn(g, "label");
          break;
        }
      out.push_back(std::move(l));
    }
    break;
  }
  return out;
}
