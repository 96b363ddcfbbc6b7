#include "final/question_bank/paying_speed_question_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "kits/qb/final_question_api.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/final_shared/final_date_selector.h"
#include "kits/report/onb_fmt.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <cmath>

namespace paying_speed {

QString callName(bool faster) {
  return faster ? QStringLiteral("getFinalCustomersPayingFaster") : QStringLiteral("getFinalCustomersPayingSlower");
}

QString title(bool faster) { return faster ? QStringLiteral("Customers paying faster") : QStringLiteral("Customers paying slower"); }

namespace {
[[noreturn]] void refuse() { throw FormatError(QStringLiteral("Payment history could not be read.")); }

QString days(double d) {
  // One decimal only when it says something: "12 days", "12.5 days".
  const double r = std::round(d * 10.0) / 10.0;
  const QString n = r == std::floor(r) ? QString::number(qint64(r)) : QString::number(r, 'f', 1);
  return n + (r == 1.0 ? QStringLiteral(" day") : QStringLiteral(" days"));
}
}  // namespace

PayingSpeedReply read(const Json& reply, bool faster, const QString& companyGuid, const QString& fromYmd,
                      const QString& toYmd) {
  const QString pageId = QStringLiteral("receivables.customers_paying_") + (faster ? u"faster"_qs : u"slower"_qs);
  const Json* selection = reply.is_object() ? json::object(reply, "selection") : nullptr;
  if (!selection || json::string(reply, "page_id") != pageId || json::string(*selection, "company_guid") != companyGuid ||
      json::string(*selection, "from_date") != fromYmd || json::string(*selection, "to_date") != toYmd)
    refuse();
  PayingSpeedReply out;
  out.asOnYmd = json::string(reply, "as_on").value_or(toYmd);
  out.compared = json::integer(reply, "compared_count").value_or(0);
  out.needsHistory = json::integer(reply, "needs_history_count").value_or(0);
  if (const std::optional<QString> reason = json::string(reply, "unavailable_reason"); reason && !reason->trimmed().isEmpty())
    out.unavailableReason = reason;
  const Json* rows = json::array(reply, "rows");
  if (!rows) refuse();
  for (const Json& r : *rows) {
    const std::optional<QString> key = r.is_object() ? json::string(r, "ledger_guid") : std::nullopt;
    const std::optional<QString> name = key ? json::string(r, "label") : std::nullopt;
    const std::optional<double> change = name ? json::number(r, "change_days") : std::nullopt;
    if (!change || key->isEmpty()) refuse();
    PayingSpeedRow row{*key, *name, days(std::abs(*change)) + (faster ? u" faster"_qs : u" slower"_qs), QString()};
    const std::optional<double> before = json::number(r, "days_before"), now = json::number(r, "days_now");
    if (before && now) row.detail = QStringLiteral("Was %1, now %2").arg(days(*before), days(*now));
    out.rows.push_back(std::move(row));
  }
  return out;
}

QString periodLine(const QString& fromYmd, const QString& toYmd) { return OnbFmt::window(fromYmd, toYmd) + u" · Change"_qs; }

QString sectionKey(bool faster, const QString& fromYmd, const QString& toYmd) {
  return QStringLiteral("paying-") + (faster ? u"faster"_qs : u"slower"_qs) + u'-' + fromYmd + u'-' + toYmd;
}

QVariantMap properties(const PayingSpeedQuestionInputs& inputs) {
  return {{QStringLiteral("wording"), inputs.wording},
          {QStringLiteral("companyGuid"), inputs.companyGuid},
          {QStringLiteral("companyName"), inputs.companyName},
          {QStringLiteral("fromYmd"), inputs.fromYmd},
          {QStringLiteral("toYmd"), inputs.toYmd},
          {QStringLiteral("faster"), inputs.faster},
          {QStringLiteral("api"), QVariant::fromValue(inputs.api)}};
}

}  // namespace paying_speed

using namespace paying_speed;

// ---- the section -------------------------------------------------------------------------------------------

CustomersPayingSlowerSectionState::CustomersPayingSlowerSectionState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<PayingSpeedRow>({{"rowKey", &PayingSpeedRow::key},
                                                {"name", &PayingSpeedRow::name},
                                                {"change", &PayingSpeedRow::change},
                                                {"detail", &PayingSpeedRow::detail}},
                                               [](const PayingSpeedRow& r) { return r.key; }, this)) {
  setLogPrefix(QStringLiteral("[PAYING] "));
}

void CustomersPayingSlowerSectionState::start(const QVariantMap& p) {
  const QVariant api = p.value(QStringLiteral("api"));
  CallRoutePtr rpc;
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>())
    if (const auto a = api.value<std::shared_ptr<const FinalQuestionApi>>()) rpc = a->customerRoute();
  start(p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("fromYmd")).toString(),
        p.value(QStringLiteral("toYmd")).toString(), p.value(QStringLiteral("faster")).toBool(), rpc);
}

void CustomersPayingSlowerSectionState::start(QString companyGuid, QString fromYmd, QString toYmd, bool faster,
                                              CallRoutePtr rpc) {
  companyGuid_ = std::move(companyGuid);
  fromYmd_ = std::move(fromYmd);
  toYmd_ = std::move(toYmd);
  faster_ = faster;
  // The app's own client when the screen gave no call.
  rpc_ = rpc ? std::move(rpc) : FinalQuestionApi::shared()->customerRoute();
  setShown(true);
  retry();
}

QCoro::Task<Json> CustomersPayingSlowerSectionState::fetch() {
  Json params = Json::object();
  params["company_guid"] = json::toStd(companyGuid_);
  params["from_date"] = json::toStd(fromYmd_);
  params["to_date"] = json::toStd(toYmd_);
  const CallRoutePtr route = rpc_;
  auto job = route->call(callName(faster_), std::move(params));
  co_return co_await std::move(job);
}

bool CustomersPayingSlowerSectionState::acceptReply(const Json& reply) {
  reply_ = read(reply, faster_, companyGuid_, fromYmd_, toYmd_);
  shownCount_ = kPage;
  showRows();
  return !reply_->rows.empty();
}

QString CustomersPayingSlowerSectionState::failureText(const std::exception&) {
  return QStringLiteral("Payment history could not be read.");
}

void CustomersPayingSlowerSectionState::statusSettled() {
  if (status() == Status::Failed) {
    reply_.reset();
    showRows();
  }
  Q_EMIT changed();
}

bool CustomersPayingSlowerSectionState::ready() const {
  return reply_ && !reply_->unavailableReason && (status() == Status::Loaded || status() == Status::Empty);
}

QString CustomersPayingSlowerSectionState::unavailableReason() const {
  if (!reply_ || (status() != Status::Loaded && status() != Status::Empty)) return {};
  return reply_->unavailableReason.value_or(QString());
}

void CustomersPayingSlowerSectionState::showRows() {
  std::vector<PayingSpeedRow> rows;
  if (reply_)
    for (size_t i = 0; i < reply_->rows.size() && int(i) < shownCount_; ++i) rows.push_back(reply_->rows[i]);
  rows_->setRows(std::move(rows));
}

void CustomersPayingSlowerSectionState::loadMore() {
  if (!reply_) return;
  shownCount_ += kPage;
  showRows();
  Q_EMIT changed();
}

QStringList CustomersPayingSlowerSectionState::counts() const {
  if (!ready()) return {};
  QStringList out{QStringLiteral("As on ") + OnbFmt::date(reply_->asOnYmd),
                  QStringLiteral("Based on ") + QString::number(reply_->compared) + QStringLiteral(" customer comparisons")};
  if (reply_->needsHistory > 0)
    out << QString::number(reply_->needsHistory) + QStringLiteral(" customers need more payment history.");
  return out;
}

QString CustomersPayingSlowerSectionState::loadMoreLabel() const {
  if (!ready()) return {};
  const qint64 left = qint64(reply_->rows.size()) - shownCount_;
  if (left <= 0) return {};
  return QStringLiteral("Load ") + QString::number(std::min<qint64>(left, kPage)) + QStringLiteral(" more");
}

// ---- the screen ------------------------------------------------------------------------------------------

PayingSlowerQuestionScreenState::PayingSlowerQuestionScreenState(QObject* parent) : ScreenState(parent) {}
PayingSlowerQuestionScreenState::~PayingSlowerQuestionScreenState() = default;

void PayingSlowerQuestionScreenState::open(const QVariantMap& p) {
  PayingSpeedQuestionInputs in;
  in.wording = p.value(QStringLiteral("wording")).toString();
  in.companyGuid = p.value(QStringLiteral("companyGuid")).toString();
  in.companyName = p.value(QStringLiteral("companyName")).toString();
  in.fromYmd = p.value(QStringLiteral("fromYmd")).toString();
  in.toYmd = p.value(QStringLiteral("toYmd")).toString();
  in.faster = p.value(QStringLiteral("faster")).toBool();
  in.api = p.value(QStringLiteral("api")).value<std::shared_ptr<const FinalQuestionApi>>();
  open(std::move(in));
}

void PayingSlowerQuestionScreenState::open(PayingSpeedQuestionInputs inputs) {
  in_ = std::move(inputs);
  if (!in_.api) in_.api = FinalQuestionApi::shared();
  period_ = FinalDateSelection{in_.fromYmd, in_.toYmd, QStringLiteral("Custom range"), QStringLiteral("custom"), QString(), false};
  opened_ = true;
  setShown(true);
  Q_EMIT changed();
}

QString PayingSlowerQuestionScreenState::sectionKey() const {
  return opened_ ? paying_speed::sectionKey(in_.faster, period_.fromYmd, period_.toYmd) : QString();
}

QVariantMap PayingSlowerQuestionScreenState::sectionProperties() const {
  return {{QStringLiteral("companyGuid"), in_.companyGuid},
          {QStringLiteral("companyName"), in_.companyName},
          {QStringLiteral("fromYmd"), period_.fromYmd},
          {QStringLiteral("toYmd"), period_.toYmd},
          {QStringLiteral("faster"), in_.faster},
          {QStringLiteral("api"), QVariant::fromValue(in_.api)}};
}

FinalDateApi& PayingSlowerQuestionScreenState::dateApi() {
  if (!dateApi_) {
    // The question API is a route itself: its calls take its customerRpc.
    dateApi_ = std::make_unique<FinalDateApi>(in_.api);
  }
  return *dateApi_;
}

void PayingSlowerQuestionScreenState::choosePeriod() { launchAndLog(choosePeriodFlow(), QStringLiteral("[PAYING] ")); }

QCoro::Task<void> PayingSlowerQuestionScreenState::choosePeriodFlow() {
  QPointer<ScreenState> self(this);
  auto* me = this;
  FinalDatePickerInputs inputs;
  inputs.initial = period_;
  inputs.api = &dateApi();
  auto job = opener_.open(dialogs(), inputs);
  const std::optional<FinalDateSelection> chosen = co_await std::move(job);
  if (!chosen || !ScreenState::stillShown(self)) co_return;
  me->period_ = *chosen;
  Q_EMIT me->changed();
}
