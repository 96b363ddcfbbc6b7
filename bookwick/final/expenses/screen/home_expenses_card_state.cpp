/*
 * Shows the top expense heads of a period on a home card and leads on to the dashboard.
 * setInputs() starts a loader for each new set of inputs, and the loader's changed signal runs
 * rebuild(), which turns the answer into rows. body() reads the loader's state and answer to
 * choose the card's form, and the message and row count follow from it. Showing more or fewer rows
 * works on the same answer without another read.
 */
#include "final/expenses/screen/home_expenses_card_state.h"

#include "core/async.h"
#include "final/expenses/expense_rules.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/mobile_screen_ids.h"

#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

QString homeExpenseAmount(double value) {
  const double size = std::abs(value);
  // compact() gets the size alone, so the minus is put back by hand: -2500 gives "-" and
  // compact(2500). A nonzero amount between -1 and 1, such as -0.4, goes to moneyText() with its
  // sign.
  if (size >= 1 || value == 0) return (value < 0 ? u"-"_s : QString()) + OnbFmt::compact(size);
  return OnbFmt::moneyText(Json(value), true);
}

// A scale of 1.35 gives 18.9 and does not stack; 1.36 gives 19.04 and does.
bool homeExpenseStacked(double textScale) { return 14 * textScale > 19; }

HomeExpensesCardState::HomeExpensesCardState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<HomeExpenseRow>({{"key", &HomeExpenseRow::key},
                                                {"barKey", &HomeExpenseRow::barKey},
                                                {"name", &HomeExpenseRow::name},
                                                {"amount", &HomeExpenseRow::amount},
                                                {"negative", &HomeExpenseRow::negative},
                                                {"fraction", &HomeExpenseRow::fraction}},
                                               [](const HomeExpenseRow& r) { return r.key; }, this)) {
  setLogPrefix(u"[EXPENSES] "_s);
}

// A read may still be in flight, so the loader is disposed while the card's members exist.
HomeExpensesCardState::~HomeExpensesCardState() { close(); }

void HomeExpensesCardState::close() {
  if (loader_) loader_->dispose();
}

void HomeExpensesCardState::setInputs(const QString& companyGuid, const QString& companyName, const QString& fromYmd,
                                      const QString& toYmd) {
  setShown(true);
  // Repeated calls with equal values start no new read. started_ lets the first call through even
  // when all four are empty and so equal the initial members.
  if (started_ && companyGuid == companyGuid_ && companyName == companyName_ && fromYmd == fromYmd_ && toYmd == toYmd_) return;
  started_ = true;
  companyGuid_ = companyGuid;
  companyName_ = companyName;
  fromYmd_ = fromYmd;
  toYmd_ = toYmd;
  createLoader();
}

void HomeExpensesCardState::createLoader() {
  // The old loader is disposed first, so its reply can neither replace the new answer nor notify the card.
  if (loader_) {
    loader_->dispose();
    loader_->deleteLater();
  }
  shown_ = 3;
  loader_ = new ExpenseAnswerLoader(questions_, companyGuid_, companyName_, fromYmd_, u"expenses.heads.top"_s, toYmd_,
                                    &expenseCheckHomeCard, nullptr, this);
  // Connected before load() so that no change is missed. The rebuild() ahead of the load takes the
  // previous inputs' rows off the card without waiting for the reply.
  connect(loader_, &ExpenseAnswerLoader::changed, this, &HomeExpensesCardState::rebuild);
  rebuild();
  QPointer<ExpenseAnswerLoader> l = loader_;
  launchAndLog(l->load(), u"[EXPENSES] "_s);
}

void HomeExpensesCardState::retry() {
  if (loader_) launchAndLog(loader_->load(), u"[EXPENSES] "_s);
}

void HomeExpensesCardState::loadMore() {
  // No upper limit is needed because rebuild() stops at the last row: with 7 rows the card shows
  // 3, 6, then 7.
  shown_ += 3;
  rebuild();
}

void HomeExpensesCardState::showTopThree() {
  shown_ = 3;
  rebuild();
}

void HomeExpensesCardState::explore() {
  if (!services_.open) return;
  services_.open(ScreenIds::expensesDashboard, {{u"companyGuid"_s, companyGuid_},
                                                {u"companyName"_s, companyName_},
                                                {u"fromYmd"_s, fromYmd_},
                                                {u"toYmd"_s, toYmd_}});
}

void HomeExpensesCardState::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  Q_EMIT layoutChanged();
}

HomeExpensesCardState::Body HomeExpensesCardState::body() const {
  if (!loader_) return Body::Loading;
  switch (loader_->state()) {
    case ExpenseAnswerLoader::State::Loading: return Body::Loading;
    case ExpenseAnswerLoader::State::Failed:
    case ExpenseAnswerLoader::State::Disposed: return Body::Failed;
    case ExpenseAnswerLoader::State::Unavailable: return Body::Unavailable;
    case ExpenseAnswerLoader::State::Ready: break;
  }
  const Json& a = *loader_->answer()->answer();
  // Partial is tested before the rows, so such an answer shows its message even when it has rows.
  // A missing `rows` counts as empty and gives Zero.
  if (a.value("data_state", Json()) == Json("partial")) return Body::Partial;
  return a.value("rows", Json::array()).empty() ? Body::Zero : Body::Rows;
}

QString HomeExpensesCardState::subtitle() const { return OnbFmt::window(fromYmd_, toYmd_) + u" · As booked"_s; }

QString HomeExpensesCardState::message() const {
  // Used for Partial and Zero alone, where body() has already found a loader with an answer. Words
  // that cannot be had become an empty text.
  const auto words = [this](const QString& state) {
    try {
      return loader_->answer()->presentation().stateWords(state);
    } catch (const std::exception&) {
      return QString();
    }
  };
  switch (body()) {
    case Body::Failed: return u"Expenses could not be read."_s;
    case Body::Unavailable: {
      const auto& r = loader_->answer() ? loader_->answer()->unavailableReason() : std::nullopt;
      return r ? *r : u"Expenses are unavailable for this period."_s;
    }
    case Body::Partial: return words(u"partial"_s);
    case Body::Zero: return words(u"zero"_s);
    default: return {};
  }
}

int HomeExpensesCardState::rowCount() const {
  // The count covers the whole answer, not just the rows on show, so it can exceed shown_.
  if (body() != Body::Rows) return 0;
  return int(loader_->answer()->answer()->at("rows").size());
}

void HomeExpensesCardState::rebuild() {
  std::vector<HomeExpenseRow> out;
  if (body() == Body::Rows) {
    const Json& rows = loader_->answer()->answer()->at("rows");
    std::vector<std::optional<double>> values;
    // The fractions are worked out against all rows, also those past shown_, so showing more does
    // not change the set the first bars are measured by. at() and get() throw on a missing or
    // mistyped field.
    for (const Json& r : rows) values.push_back(r.at("value").get<double>());
    for (size_t i = 0; i < rows.size() && int(i) < shown_; ++i) {
      const Json& r = rows[i];
      const QString guid = json::toQString(r.at("expense_ledger_guid").get<std::string>());
      const double value = r.at("value").get<double>();
      HomeExpenseRow row;
      row.key = u"home-expense-"_s + guid;
      row.barKey = u"home-expense-bar-"_s + guid;
      row.name = OnbLedgerName::displayCase(json::toQString(r.at("name").get<std::string>()));
      row.amount = homeExpenseAmount(value);
      row.negative = value < 0;
      row.fraction = QbRankedRow::fraction(value, values);
      out.push_back(std::move(row));
    }
  }
  // In any form but Rows this empties the list. changed() comes after it, so a reader of the
  // signal finds the rows in step with body().
  rows_->setRows(std::move(out));
  Q_EMIT changed();
}
