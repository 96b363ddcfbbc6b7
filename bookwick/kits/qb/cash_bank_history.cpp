/*
 * Turns the server's balance history into ready display rows for a QML list. setRows builds the
 * whole list anew, reading each fraction and amount leniently, then refills one model and signals
 * the change. The first and last dates are read back from that model, so they follow the order in
 * which the rows were given.
 */
#include "kits/qb/cash_bank_history.h"

#include "kits/report/onb_fmt.h"
#include "kits/base/font_scale_notifier.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace cash_bank_history {

// Out-of-range numbers are pulled to the nearer end: 1.4 becomes 1 and -0.2 becomes 0. An
// unreadable value gives none, which is kept apart from a true 0.
std::optional<double> fraction(const Json& value) {
  const std::optional<double> n = ledger_story::number(value);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return std::clamp(*n, 0.0, 1.0);
}

// The parsed number serves only as a test; the text is made from the original JSON value.
QString amount(const Json& value) {
  if (!ledger_story::number(value)) return QStringLiteral("—");
  return OnbFmt::moneyText(value, true);
}

// From a width of 320, a scale of 1.4 gives 21 and fits, while 1.5 gives 22.5 and does not.
bool pairSideBySide(double width, double textScale) { return width >= 320 && 15 * textScale <= 22; }

}  // namespace cash_bank_history

// The rows property is CONSTANT, so this one model is refilled and not replaced. The role names
// are what QML delegates read, and the date is each row's key.
CashBankBalanceHistoryState::CashBankBalanceHistoryState(QObject* parent)
    : QObject(parent),
      rows_(new KeyedListModel<CashBankHistoryRow>({{"date", &CashBankHistoryRow::date},
                                                    {"dateText", &CashBankHistoryRow::dateText},
                                                    {"balanceFraction", &CashBankHistoryRow::balanceFraction},
                                                    {"creditFraction", &CashBankHistoryRow::creditFraction},
                                                    {"balanceText", &CashBankHistoryRow::balanceText},
                                                    {"creditText", &CashBankHistoryRow::creditText},
                                                    {"accessible", &CashBankHistoryRow::accessible}},
                                                   [](const CashBankHistoryRow& r) { return r.date; }, this)) {}

// Absent rows, or a value that is not a list, clear the history.
void CashBankBalanceHistoryState::setRows(StoryValue rows, bool compactBars) {
  using namespace cash_bank_history;
  std::vector<CashBankHistoryRow> next;
  compact_ = compactBars;
  if (rows && rows->is_array())
    for (const Json& r : *rows) {
      static const Json n = nullptr;
      // Returns a reference, hence the static null for a row that is no map or lacks the key. The
      // contains test must come first, since operator[] on a const map requires the key to exist.
      const auto at = [&](const char* key) -> const Json& { return r.is_object() && r.contains(key) ? r[key] : n; };
      const QString date = at("date").is_string() ? json::toQString(at("date").get<std::string>()) : QString();
      const std::optional<double> balance = fraction(at("balance_fraction")), credit = fraction(at("credit_fraction"));
      const QString dateText = OnbFmt::date(date);
      next.push_back({date, dateText, balance.value_or(-1), credit.value_or(-1), amount(at("balance_amount")), amount(at("credit_amount")),
                      dateText + QStringLiteral(", money held ") + amount(at("balance_amount")) + QStringLiteral(", credit ") +
                          amount(at("credit_amount"))});
    }
  // The model is filled before the signal, so a binding that rereads firstDate or lastDate finds
  // the new rows.
  rows_->setRows(std::move(next));
  Q_EMIT changed();
}

QString CashBankBalanceHistoryState::firstDate() const { return historyRows().empty() ? QString() : historyRows().front().dateText; }
QString CashBankBalanceHistoryState::lastDate() const { return historyRows().empty() ? QString() : historyRows().back().dateText; }

bool CashBankBalanceHistoryState::pairSideBySide(double width) const {
  return cash_bank_history::pairSideBySide(width, FontScaleNotifier::instance().scale());
}
