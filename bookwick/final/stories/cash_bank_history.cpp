/*
 * Turns a JSON list of dated balance and credit records into the rows and captions of a paired bar
 * chart. setRows rebuilds the whole list in the order given and then signals the change, and the
 * first and last captions read the ends of that same list, so the order of the input decides them.
 * Bar lengths and printed amounts come from separate fields, and one can be missing without the
 * other.
 */
#include "final/stories/cash_bank_history.h"

#include "kits/report/onb_fmt.h"
#include "screens/theme/font_scale_notifier.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace cash_bank_history {

std::optional<double> fraction(const Json& value) {
  const std::optional<double> n = ledger_story::number(value);
  // A missing, NaN or infinite value gives none, while 1.2 becomes 1 and -0.3 becomes 0. A
  // returned fraction is therefore never negative.
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return std::clamp(*n, 0.0, 1.0);
}

QString amount(const Json& value) {
  if (!ledger_story::number(value)) return QStringLiteral("—");
  return OnbFmt::moneyText(value, true);
}

bool pairSideBySide(double width, double textScale) { return width >= 320 && 15 * textScale <= 22; }

}  // namespace cash_bank_history

CashBankBalanceHistoryState::CashBankBalanceHistoryState(QObject* parent) : QObject(parent) {}

void CashBankBalanceHistoryState::setRows(StoryValue rows, bool compactBars) {
  using namespace cash_bank_history;
  rows_.clear();
  compact_ = compactBars;
  if (rows && rows->is_array())
    for (const Json& r : *rows) {
      // Static because the lookup below returns references; a record that is no object, or lacks
      // the key, reads as this null.
      static const Json n = nullptr;
      const auto at = [&](const char* key) -> const Json& { return r.is_object() && r.contains(key) ? r[key] : n; };
      const QString date = at("date").is_string() ? json::toQString(at("date").get<std::string>()) : QString();
      const std::optional<double> balance = fraction(at("balance_fraction")), credit = fraction(at("credit_fraction"));
      const QString dateText = OnbFmt::date(date);
      rows_ << QVariantMap{{QStringLiteral("date"), date},
                           {QStringLiteral("dateText"), dateText},
                           {QStringLiteral("balanceFraction"), balance.value_or(-1)},
                           {QStringLiteral("creditFraction"), credit.value_or(-1)},
                           {QStringLiteral("balanceText"), amount(at("balance_amount"))},
                           {QStringLiteral("creditText"), amount(at("credit_amount"))},
                           {QStringLiteral("accessible"), dateText + QStringLiteral(", money held ") + amount(at("balance_amount")) +
                                                              QStringLiteral(", credit ") + amount(at("credit_amount"))}};
    }
  Q_EMIT changed();
}

QString CashBankBalanceHistoryState::firstDate() const { return rows_.isEmpty() ? QString() : rows_.front().toMap().value("dateText").toString(); }
QString CashBankBalanceHistoryState::lastDate() const { return rows_.isEmpty() ? QString() : rows_.back().toMap().value("dateText").toString(); }

bool CashBankBalanceHistoryState::pairSideBySide(double width) const {
  return cash_bank_history::pairSideBySide(width, FontScaleNotifier::instance().scale());
}
