// Setting a payment or receipt against the party's open bills. The server makes every plan: an edit is sent
// back as answers (without the AI reading) after a short pause, and only the newest check may change the
// screen, and only while the line, the prefix and the settled party are as they were when it was sent.
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

const QString kPrefix = QStringLiteral("[PROMPT] ");
const QString kBadAmount = QStringLiteral("Enter the payment or receipt amount in rupees and paise.");
const QString kCheckFailed = QStringLiteral("Your changes are kept. Tap Retry to check the bill amounts.");

std::optional<QString> partyGuidOf(const VoucherUnderstanding& settled) {
  const auto p = settled.party();
  if (!p || !p->contains("guid") || !(*p)["guid"].is_string()) return std::nullopt;
  return QString::fromStdString((*p)["guid"].get<std::string>());
}

QString textOr(const Json& plan, const char* key) {
  return plan.contains(key) && plan[key].is_string() ? QString::fromStdString(plan[key].get<std::string>()) : QString();
}

}  // namespace

QString VoucherPromptScreenState::billAnswerPrefix(const std::optional<VoucherUnderstanding>& r) {
  if (!r) return {};
  const auto q = r->question();
  return q && q->id == QLatin1String("then.bill") ? QStringLiteral("then.") : QString();
}

VoucherUnderstanding VoucherPromptScreenState::billSettlementEntry(const VoucherUnderstanding& r) {
  if (billAnswerPrefix(r) == QLatin1String("then.")) {
    const std::vector<VoucherUnderstanding> linked = r.linked();
    if (!linked.empty()) return linked.back();
  }
  return r;
}

std::optional<Json> VoucherPromptScreenState::billPlan(const VoucherUnderstanding& r) {
  const auto q = r.question();
  if (!q) return std::nullopt;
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

bool VoucherPromptScreenState::billAmountValid(const QString& amount) {
  static const QRegularExpression pattern(QStringLiteral("^\\d+(?:\\.\\d{1,2})?$"));
  return pattern.match(amount).hasMatch();
}

void VoucherPromptScreenState::changeBillDraft(const QVariantMap& draft, const QString& amount) {
  changeBillDraft(Json::parse(QJsonDocument::fromVariant(QVariant(draft)).toJson(QJsonDocument::Compact).toStdString()), amount);
}

void VoucherPromptScreenState::autoBillDraft(const QString& amount) {
  changeBillDraft(Json{{"mode", "auto"}}, amount);
}

void VoucherPromptScreenState::changeBillDraft(Json draft, QString amount) {
  billTimer_.cancel();
  const int gen = ++billGen_;
  billDraft_ = draft;
  billDraftFor_ = amount;
  billChecking_ = true;
  billError_.reset();
  if (billAmountValid(amount)) {
    billTimer_.start(140ms, [this, gen, draft, amount] { launchAndLog(readBillDraft(gen, draft, amount), kPrefix); });
  } else {
    billChecking_ = false;
    billError_ = kBadAmount;
  }
  refresh();
}

QCoro::Task<void> VoucherPromptScreenState::readBillDraft(int gen, Json draft, QString amount) {
  if (!opening_ || !opening_->client) co_return;
  const QString line = words_.trimmed();
  const QString prefix = billAnswerPrefix(understanding_);
  const std::optional<QString> party =
      understanding_ ? partyGuidOf(billSettlementEntry(*understanding_)) : std::optional<QString>();
  QMap<QString, QString> answers = answers_;
  answers.insert(prefix + QStringLiteral("bill.settlement"), QString::fromStdString(draft.dump()));
  answers.insert(prefix + QStringLiteral("amount"), amount);
  if (answers.value(prefix + QStringLiteral("bill")) == QLatin1String("Settle")) answers.remove(prefix + QStringLiteral("bill"));
  QPointer<ScreenState> self(this);
  try {
    auto job = ask(line, answers, false);
    VoucherUnderstanding r = co_await std::move(job);
    if (!ScreenState::stillShown(self)) co_return;
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    if (me->billGen_ != gen || me->words_.trimmed() != line || billAnswerPrefix(me->understanding_) != prefix) co_return;
    const std::optional<QString> now =
        me->understanding_ ? partyGuidOf(billSettlementEntry(*me->understanding_)) : std::optional<QString>();
    if (now != party) co_return;
    me->answers_ = answers;
    const VoucherUnderstanding settled = billSettlementEntry(r);
    me->contexts_.insert(prefix + QStringLiteral("bill.settlement"), me->contextFor(QStringLiteral("bill.settlement"), settled));
    me->contexts_.insert(prefix + QStringLiteral("amount"), me->contextFor(QStringLiteral("amount"), settled));
    me->understanding_ = r;
    me->billChecking_ = false;
    me->billError_.reset();
    me->refresh();
    me->saveDraft();
  } catch (...) {
    if (!ScreenState::stillShown(self)) co_return;
    auto* me = static_cast<VoucherPromptScreenState*>(self.data());
    if (me->billGen_ != gen) co_return;
    me->billChecking_ = false;
    me->billError_ = kCheckFailed;
    me->refresh();
  }
}

void VoucherPromptScreenState::cancelBillEdits() {
  billTimer_.cancel();
  ++billGen_;
  billChecking_ = false;
  billError_.reset();
  billDraft_.reset();
  billDraftFor_.reset();
}

void VoucherPromptScreenState::chooseOtherBillType(const QString& type) {
  if (!understanding_ || busy_) return;
  const QString prefix = billAnswerPrefix(understanding_);
  if (billDraftFor_ && billAmountValid(*billDraftFor_)) {
    answers_.insert(prefix + QStringLiteral("amount"), *billDraftFor_);
    contexts_.insert(prefix + QStringLiteral("amount"),
                     contextFor(QStringLiteral("amount"), billSettlementEntry(*understanding_)));
  }
  cancelBillEdits();
  answers_.remove(prefix + QStringLiteral("bill.settlement"));
  contexts_.remove(prefix + QStringLiteral("bill.settlement"));
  answer(prefix + QStringLiteral("bill"), type, false);
}

void VoucherPromptScreenState::buildSettlementBar(const VoucherUnderstanding& u, const Json& plan,
                                                  std::vector<PromptBarButton>& row) {
  barToBills_ = OnbFmt::moneyText(textOr(plan, "allocated"));
  barOnAccount_ = OnbFmt::moneyText(textOr(plan, "onAccount"));
  barSettleError_.clear();
  if (plan.contains("errors") && plan["errors"].is_array() && !plan["errors"].empty()) {
    const Json& first = plan["errors"].front();
    barSettleError_ = first.is_string() ? QString::fromStdString(first.get<std::string>()) : QString::fromStdString(first.dump());
  }
  (void)u;
  if (!asked_.isEmpty() || undo_) {
    PromptBarButton b{QStringLiteral("voucher.questionBack"), QStringLiteral("Back"), false, !busy_ && !billChecking_,
                      QStringLiteral("back"), false, false, false, -1};
    b.need = secondaryNeed(b.label, true);
    row.push_back(b);
  }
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
