#include "final/question_bank/cash_bank/money_coming_in_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/qb/qb_widgets.h"

#include <QDate>
#include <QLocale>

#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <nlohmann/json.hpp>

using json::member;
using json::textIs;

namespace money_coming_in {

void validate(const Json& reply, const QString& companyGuid, const QString& periodKey, const std::optional<QString>& toDate) {
  const Json& s = member(reply, "selections");
  if (!reply.is_object() || !textIs(reply, "question_id", kExpectedReceiptsQuestion) || !s.is_object() ||
      !textIs(s, "company_guid", companyGuid) || !textIs(s, "period_key", periodKey) ||
      (toDate && !textIs(s, "to_date", *toDate)) || !member(reply, "totals").is_object() || !member(reply, "sections").is_array() ||
      !member(reply, "period_options").is_array())
    throw FormatError(QStringLiteral("Money coming in scope mismatch"));
}

}  // namespace money_coming_in

MoneyComingInScreenState::MoneyComingInScreenState(QObject* parent) : ScreenState(parent) {
  setLogPrefix(QStringLiteral("[MONEY COMING IN] "));
}

void MoneyComingInScreenState::open(const QVariantMap& p) {
  using namespace cash_bank_inputs;
  setShown(true);
  std::optional<QString> to;
  if (const QString end = text(p, "endYmd"); !end.isEmpty()) to = end;
  open(text(p, "companyGuid"), text(p, "companyName"), routeOf(p.value(QString::fromLatin1(kCall))), to);
}

void MoneyComingInScreenState::open(QString companyGuid, QString companyName, CallRoutePtr route, std::optional<QString> toDate) {
  companyName_ = std::move(companyName);
  route_ = std::move(route);
  if (opened_) {
    // An update reads again only for another company.
    if (companyGuid == companyGuid_) return;
    companyGuid_ = std::move(companyGuid);
    retry();
    return;
  }
  opened_ = true;
  companyGuid_ = std::move(companyGuid);
  if (toDate) {
    periodKey_ = QStringLiteral("custom");
    toDate_ = std::move(toDate);
  }
  emit frameChanged();
  retry();
}

Json MoneyComingInScreenState::request() const {
  Json r{{"report_id", json::toStd(kExpectedReceiptsQuestion)},
         {"company_guid", json::toStd(companyGuid_)},
         {"period_key", json::toStd(periodKey_)}};
  if (toDate_) r["to_date"] = json::toStd(*toDate_);
  return r;
}

QCoro::Task<Json> MoneyComingInScreenState::fetch() {
  auto job = cash_bank_inputs::businessQuestion(route_, request());
  co_return co_await std::move(job);
}

bool MoneyComingInScreenState::acceptReply(const Json& reply) {
  money_coming_in::validate(reply, companyGuid_, periodKey_, toDate_);
  reply_ = reply;
  shown_.clear();
  return true;
}

QString MoneyComingInScreenState::failureText(const std::exception&) {
  return QStringLiteral("Money coming in could not be loaded. Retry");
}

void MoneyComingInScreenState::pickPeriod(const QVariantMap& period) { pick(finalSelectionFromMap(period)); }

void MoneyComingInScreenState::pick(const FinalDateSelection& picked) {
  const bool sameKey = picked.key == periodKey_ && (picked.key != QLatin1String("custom") || toDate_ == picked.toYmd);
  if (sameKey) return;
  const QString asOn = reply_ ? json::textAt(member(*reply_, "selections"), "as_on") : QString();
  if (!asOn.isEmpty() && picked.fromYmd != asOn) {
    snack_ = kStartToday;
    emit snackChanged();
    QPointer<MoneyComingInScreenState> self(this);
    QTimer::singleShot(4000, this, [self] {
      if (!self) return;
      self->snack_.clear();
      emit self->snackChanged();
    });
    return;
  }
  bool named = false;
  if (reply_)
    for (const Json& o : member(*reply_, "period_options"))
      if (picked.key != QLatin1String("custom") && textIs(o, "key", picked.key)) named = true;
  if (named) {
    periodKey_ = picked.key;
    toDate_.reset();
  } else {
    periodKey_ = QStringLiteral("custom");
    toDate_ = picked.toYmd;
  }
  emit frameChanged();
  retry();
}

void MoneyComingInScreenState::loadMore(const QString& section) {
  shown_[section] = shownRows(section) + 10;
  emit frameChanged();
}

void MoneyComingInScreenState::close() {
  dropRequest();
  setShown(false);
}

namespace {
// A decimal as sent (number or text); 0 when it does not read.
double amountOf(const Json& v) { return QbFields::number(v).value_or(0); }
QString dayText(const QString& ymd) {
  static const QRegularExpression eight(QStringLiteral("^\\d{8}$"));
  if (!eight.match(ymd).hasMatch()) return QStringLiteral("—");
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, QStringLiteral("ddd d MMM")) : QStringLiteral("—");
}
const char* const kApartKeys[] = {"own_branches", "stuck", "paid_out", "later", "undated", "small", "unbilled"};
}  // namespace

Json MoneyComingInScreenState::section(const QString& key) const {
  if (reply_)
    for (const Json& s : member(*reply_, "sections"))
      if (s.is_object() && textIs(s, "key", key)) return s;
  return Json{{"key", json::toStd(key)}, {"amount", 0}, {"parties", Json::array()}};
}

QString MoneyComingInScreenState::label(const QString& key) const { return labelOf(section(key)); }

QString MoneyComingInScreenState::labelOf(const Json& section) const {
  const QString key = json::textAt(section, "key");
  const QString to = reply_ ? json::textAt(member(*reply_, "selections"), "to_date") : QString();
  if (key == QLatin1String("next")) return QStringLiteral("Due by ") + dayText(to);
  if (key == QLatin1String("later")) return QStringLiteral("Due after ") + dayText(to);
  return json::textAt(section, "label");
}

QStringList MoneyComingInScreenState::apartKeys() const {
  QStringList out;
  for (const char* k : kApartKeys)
    if (std::abs(amountOf(member(section(QString::fromLatin1(k)), "amount"))) > 0.005) out << QString::fromLatin1(k);
  return out;
}

QString MoneyComingInScreenState::tieLine() const {
  if (!reply_) return {};
  const Json& totals = member(*reply_, "totals");
  QStringList terms;
  for (const Json& s : member(*reply_, "sections")) {
    if (!s.is_object()) continue;
    const double amount = amountOf(member(s, "amount"));
    if (std::abs(amount) <= 0.005) continue;
    terms << labelOf(s) + QLatin1Char(' ') + QbMoney::compact(amount);
  }
  QString line = QStringLiteral("Adds up to the %1 owed by customers with a debit balance (%2): %3.")
                     .arg(QbMoney::compact(amountOf(member(totals, "owed"))), QbMoney::exactText(member(totals, "owed")),
                          terms.join(QStringLiteral(" + ")));
  if (amountOf(member(totals, "advances")) > 0.005)
    line += QStringLiteral(" Advances held %1; net %2, as in Tally.")
                .arg(QbMoney::compact(amountOf(member(totals, "advances"))), QbMoney::compact(amountOf(member(totals, "net_in_tally"))));
  return line;
}
