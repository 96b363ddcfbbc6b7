// The snapshot's evidence and answers: the last sale, the balance movement's story, the focused answer, the
// receipts left out with their paying entries, the month drill, the item's bills, the habit sheet and the
// analysis door.
#include "core/errors.h"
#include "core/log.h"
#include "final/customer_snapshot/screen/customer_snapshot_screen_state.h"
#include "final/customer_snapshot/snapshot_texts.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/stories/ledger_party_month_drill.h"
#include "final/stories/ledger_story_sheet.h"
#include "final/stories/stories_screen_ids.h"
#include "kits/base/navigator.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace st = snapshot_texts;

namespace {

QString answersU(const char* s) { return QString::fromUtf8(s); }
QString jsonText(const Json& j) { return QString::fromStdString(j.dump()); }

bool isText(const CustomerSnapshotSection& s, const char* key) {
  const Json* v = s.at(QString::fromLatin1(key));
  return v && v->is_string();
}

}  // namespace

CustomerSnapshotScreenState::PeriodForm CustomerSnapshotScreenState::periodForm() const {
  if (title_.isEmpty()) return PeriodForm::Comparison;
  if (focus_ == QLatin1String("closing") || focus_ == QLatin1String("overdue") || focus_ == QLatin1String("payment_habit"))
    return PeriodForm::AsOnLine;
  if (focus_ == QLatin1String("last_sale") || focus_ == QLatin1String("supplier_activity")) return PeriodForm::DateControlAsOn;
  return PeriodForm::DateControl;
}

CustomerSnapshotScreenState::Answer CustomerSnapshotScreenState::answer() const {
  static const std::pair<const char*, Answer> kinds[] = {
      {"sales", Answer::Money},          {"receipts", Answer::Money},        {"closing", Answer::Closing},
      {"overdue", Answer::Overdue},      {"recent_activity", Answer::Activity}, {"last_sale", Answer::LastSale},
      {"balance_movement", Answer::Movement}, {"payment_habit", Answer::Habit}, {"supplier_activity", Answer::Supplier}};
  for (const auto& [key, kind] : kinds)
    if (focus_ == QLatin1String(key)) return kind;
  return Answer::NotAvailable;
}

void CustomerSnapshotScreenState::showSnack(QString text) {
  snack_ = std::move(text);
  const int shown = ++snackNumber_;
  Q_EMIT sheetChanged();
  QPointer<CustomerSnapshotScreenState> self(this);
  QTimer::singleShot(4000, this, [self, shown] {
    if (!self || self->snackNumber_ != shown) return;
    self->snack_.clear();
    Q_EMIT self->sheetChanged();
  });
}

void CustomerSnapshotScreenState::composeLastSale() {
  const CustomerSnapshotSection last = section("last_sale");
  const QString day = last.text(answersU("date"));
  SnapshotLastSale out;
  out.summary = day.isEmpty() ? QString()
                              : answersU("Bill ") + last.text(answersU("voucher_number")) + answersU(" · ") +
                                    OnbFmt::fullDate(std::optional<QString>(day));
  out.available = last.available();
  std::vector<SnapshotRow> rows;
  if (!last.available()) {
    out.unavailable = st::unavailableCaption(last);
  } else {
    out.amount = QbMoney::compact(last.number(answersU("bill.invoice_value")));
    QStringList caption;
    if (const QString type = last.text(answersU("item_voucher.voucher_type")); !type.isEmpty()) caption << type;
    if (const st::Num n = last.number(answersU("item_summary.items")))
      caption << OnbFmt::count(n) + (*n == 1 ? answersU(" item") : answersU(" items"));
    out.caption = caption.join(answersU(" · "));
    QStringList units;
    for (const CustomerSnapshotSection& unit : last.rows(answersU("item_summary.units"))) {
      const QString name = unit.text(answersU("unit"));
      units << (name.isEmpty() ? QbQty::format(unit.number(answersU("net_quantity")))
                               : QbQty::format(unit.number(answersU("net_quantity"))) + answersU(" ") + name);
    }
    out.units = units;
    const std::vector<CustomerSnapshotSection> lines = last.rows(answersU("item_lines"));
    for (size_t i = 0; i < lines.size(); ++i) {
      const CustomerSnapshotSection& l = lines[i];
      QStringList sub;
      if (const QString q = l.text(answersU("actual_qty")); !q.isEmpty()) sub << q;
      if (const QString r = l.text(answersU("rate")); !r.isEmpty()) sub << answersU("Recorded rate ") + r;
      rows.push_back({answersU("sale-line-") + QString::number(i), l.text(answersU("stock_item_name")), sub.join(answersU(" · ")),
                      QbMoney::compact(l.number(answersU("item_amount"))), QString()});
    }
    const st::Num adjustments = last.number(answersU("sales_accounts_less_items"));
    out.adjustments = adjustments && *adjustments != 0 ? QbMoney::exact(adjustments) : QString();
    out.netSales = QbMoney::compact(last.number(answersU("bill.net_sales")));
    QStringList caveats;
    if (const Json* c = last.at(answersU("caveats")); c && !c->is_null()) {
      if (!c->is_array()) throw FormatError(answersU("The report rows could not be read."));
      for (const Json& e : *c) caveats << (e.is_string() ? QString::fromStdString(e.get<std::string>()) : jsonText(e));
    }
    out.caveats = caveats;
    const QString guid = last.text(answersU("voucher_guid"));
    out.openBill = guid.isEmpty() ? QString() : answersU("Open bill ") + last.text(answersU("voucher_number"));
  }
  lastSale_ = std::move(out);
  lastSaleRows_->setRows(std::move(rows));
}

void CustomerSnapshotScreenState::composeStory() {
  // Built once per reply: the story keeps its place while the page recomposes around it.
  if (storyOf_ == data_) return;
  storyOf_ = data_;
  storyInputs_ = QVariant();
  const CustomerSnapshotSection movement = section("balance_movement");
  if (movement.text(answersU("state")) == QLatin1String("not_loaded") || !movement.available()) return;
  LedgerStoryInputs story;
  story.storyId = scope_.companyGuid + answersU("/") + scope_.ledgerGuid + answersU("/") + scope_.fromDate + answersU("/") + scope_.toDate;
  const Json* views = movement.at(answersU("story_views"));
  if (!views || !views->is_object()) views = movement.at(answersU("snapshot_views"));
  if (views && views->is_object())
    for (auto it = views->begin(); it != views->end(); ++it) story.groupings.set(it.key(), std::make_shared<const Json>(it.value()));
  const auto raw = [&](const char* key) -> StoryValue {
    const Json* v = movement.at(QString::fromLatin1(key));
    return v ? std::make_shared<const Json>(*v) : nullptr;
  };
  story.openingBalance = raw("opening_owes");
  story.closingBalance = raw("closing_owes");
  story.aboveZeroLabel = answersU("Dr · Customer owes us");
  story.belowZeroLabel = answersU("Cr · We owe the customer");
  story.signNote = answersU("+ adds to receivable · − reduces receivable");
  story.initialView = answersU("ledger");
  QPointer<CustomerSnapshotScreenState> self(this);
  story.onVoucher = [self](const Json& row) {
    if (self) self->openStoryRow(row);
  };
  auto inputs = std::make_shared<LedgerStorySheetInputs>();
  inputs->title = answersU("How the balance moved");
  inputs->fromDate = scope_.fromDate;
  inputs->toDate = scope_.toDate;
  inputs->story = std::move(story);
  storyInputs_ = QVariant::fromValue(std::shared_ptr<const LedgerStorySheetInputs>(std::move(inputs)));
}

void CustomerSnapshotScreenState::openStoryRow(const Json& row) {
  const auto textOf = [&](const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
  };
  const QString guid = textOf("voucher_guid"), day = textOf("voucher_date");
  if (guid.isEmpty()) return;
  if (textOf("voucher_root") == QLatin1String("Sales") && !day.isEmpty())
    openSaleBill(guid, day);
  else
    openRow(guid);
}

void CustomerSnapshotScreenState::openSaleBill(const QString& guid, const QString& day) {
  if (!tapsAllowed()) return;
  // A day that does not read back unchanged opens nothing: never the bill of a rolled-over day.
  if (guid.isEmpty() || !isCustomerScopeDay(day)) return;
  services_->openSalesBill(scope_.companyGuid, companyName_, guid, day);
}

std::vector<SnapshotRow> CustomerSnapshotScreenState::notCountedRowsOf(const CustomerSnapshotSection& receipts) const {
  std::vector<SnapshotRow> rows;
  const std::vector<CustomerSnapshotSection> entries = receipts.rows(answersU("not_counted.entries"));
  for (size_t i = 0; i < entries.size(); ++i) {
    const CustomerSnapshotSection& e = entries[i];
    QString payment = e.text(answersU("payment_label"));
    if (payment.isEmpty()) {
      const QString type = e.text(answersU("payment_type"));
      payment = (type.isEmpty() ? answersU("Payment") : type) + answersU(" ") + e.text(answersU("payment_number"));
    }
    const QString guid = e.text(answersU("voucher_guid"));
    SnapshotRow row{answersU("not-counted-") + QString::number(i) + guid,
                    answersU("Receipt ") + e.text(answersU("receipt_number")) + answersU(" · ") + OnbFmt::date(e.text(answersU("receipt_date"))),
                    st::matchedKindWords(e.text(answersU("kind"))) + answersU(" · ") + payment + answersU(" · ") +
                        OnbFmt::date(e.text(answersU("payment_date"))),
                    QbMoney::exact(e.number(answersU("amount"))), guid, true};
    row.note = e.text(answersU("payment_narration")).trimmed();
    row.secondKey = answersU("not-counted-payment-") + guid;
    rows.push_back(std::move(row));
  }
  return rows;
}

void CustomerSnapshotScreenState::openPayments(const QString& receiptGuid) {
  if (!data_) return;
  try {
    for (const CustomerSnapshotSection& e : section("receipts").rows(answersU("not_counted.entries"))) {
      if (e.text(answersU("voucher_guid")) != receiptGuid) continue;
      const std::vector<CustomerSnapshotSection> payments = e.rows(answersU("payments"));
      if (payments.empty()) {
        openRow(e.text(answersU("payment_guid")));
      } else if (payments.size() == 1) {
        openRow(payments.front().text(answersU("guid")));
      } else {
        std::vector<SnapshotRow> rows;
        for (size_t i = 0; i < payments.size(); ++i) {
          const CustomerSnapshotSection& p = payments[i];
          const QString type = isText(p, "type") ? p.text(answersU("type")) : answersU("Payment");
          rows.push_back({answersU("payment-") + QString::number(i), type + answersU(" ") + p.text(answersU("number")) + answersU(" · ") +
                                                                 OnbFmt::date(p.text(answersU("date"))),
                          QString(), QString(), p.text(answersU("guid")), true});
        }
        SnapshotSheet sheet;
      sheet.shown = true;
      sheet.title = answersU("Entries that paid it back");
      setSheet(std::move(sheet), std::move(rows));
      }
      return;
    }
  } catch (const FormatError&) {
    // Entries that do not read open nothing.
  }
}

namespace {
// The receipts' groups of the reply shown when the drill opened, each voucher opened by the snapshot's opener.
class SnapshotReceiptGroups final : public LedgerPartyMonthSource {
 public:
  SnapshotReceiptGroups(std::shared_ptr<const CustomerSnapshotData> held, QString company, QString companyName,
                        CustomerSnapshotServicesPtr services)
      : held_(std::move(held)), company_(std::move(company)), companyName_(std::move(companyName)), services_(std::move(services)) {}
  QCoro::Task<Json> rows() const override {
    const Json* groups = held_->section(answersU("receipts")).at(answersU("groups"));
    if (!groups || !groups->is_array()) throw FormatError(answersU("Receipt details unavailable."));
    Json rows = Json::array();
    for (const Json& g : *groups) {
      if (!g.is_object()) throw FormatError(answersU("Receipt details unavailable."));
      rows.push_back(g);
    }
    co_return rows;
  }
  QCoro::Task<void> openVoucher(Json row) const override {
    const auto it = row.find("voucher_guid");
    if (it != row.end() && it->is_string())
      services_->openVoucher(company_, companyName_, QString::fromStdString(it->get<std::string>()));
    co_return;
  }

 private:
  std::shared_ptr<const CustomerSnapshotData> held_;
  QString company_, companyName_;
  CustomerSnapshotServicesPtr services_;
};
}  // namespace

void CustomerSnapshotScreenState::openReceiptMonths() {
  const CustomerSnapshotSection receipts = section("receipts");
  if (!data_ || !receipts.available()) return;
  closeSheet();
  // The drill reads the groups of the reply shown now, each row its own copy.
  const std::shared_ptr<const CustomerSnapshotData> held = data_;
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = name();
  in.fromDate = scope_.fromDate;
  in.toDate = scope_.toDate;
  in.movementLabel = answersU("Amount received");
  in.compactRows = false;
  in.source = std::make_shared<const SnapshotReceiptGroups>(held, scope_.companyGuid, companyName_, services_);
  const CustomerSnapshotServicesPtr services = services_;
  in.push = [services](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    services->openScreen(ScreenIds::ledgerPartyMonthDrill,
                         {{answersU("inputs"), QVariant::fromValue(std::move(next))}});
  };
  const auto push = in.push;
  push(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)));
}

void CustomerSnapshotScreenState::openItem(const QString& itemKey) {
  if (!tapsAllowed() || itemKey.isEmpty()) return;
  try {
    const CustomerSnapshotSection top = section("top_items");
    for (const CustomerSnapshotSection& r : top.rows(answersU("value_rows"))) {
      if (r.text(answersU("item_key")) != itemKey) continue;
      QVariantMap p{{answersU("rowNoun"), answersU("bill")},
                    {answersU("questionId"), answersU("sales.items.top_for_customer")},
                    {answersU("companyGuid"), scope_.companyGuid},
                    {answersU("companyName"), companyName_},
                    {answersU("fromYmd"), scope_.fromDate},
                    {answersU("toYmd"), scope_.toDate},
                    {answersU("identity"), itemKey},
                    {answersU("selections"), jsonText(Json{{"counterparty_key", top.text(answersU("counterparty_key")).toStdString()}})},
                    {answersU("drillKind"), answersU("row")},
                    {answersU("parentRow"), jsonText(r.map())},
                    {answersU("basisLine"), answersU("Recorded item value · net of credit notes · excluding GST")},
                    {answersU("valueFields"), QVariantMap{{answersU("key"), answersU("value")},
                                                   {answersU("drill_hero_value_field"), answersU("hero.value")},
                                                   {answersU("drill_voucher_value_field"), answersU("taxable_value")}}}};
      if (analysisRoute_) p.insert(answersU("api"), QVariant::fromValue(analysisRoute_));
      services_->openScreen(ScreenIds::finalQuestionDrill, p);
      return;
    }
  } catch (const FormatError&) {
  }
}

void CustomerSnapshotScreenState::openHabitSheet() {
  if (!data_) return;
  try {
    const CustomerSnapshotSection h = section("receivables").section(answersU("payment_habit"));
    const CustomerSnapshotSection own = h.section(answersU("totals.selected_customer_habit"));
    const st::Habit habit = st::paymentHabit(h);
    const st::Num days = own.number(answersU("habit_days"));
    QStringList lines;
    std::vector<SnapshotRow> rows;
    lines << (habit.kind == st::HabitCase::Own ? answersU("Usually pays in ") + OnbFmt::count(days) + answersU(" days")
                                               : answersU("This customer’s own payment habit is not established."));
    if (habit.kind == st::HabitCase::CompanyReference)
      rows.push_back({answersU("company-reference"), answersU("Company payment reference"), QString(), OnbFmt::count(days) + answersU(" days"), QString()});
    QStringList after;
    if (habit.kind == st::HabitCase::Own) {
      if (const st::Num n = own.number(answersU("habit_sample_count"))) after << answersU("Based on ") + OnbFmt::count(n) + answersU(" settled bills.");
    } else if (habit.kind == st::HabitCase::CompanyReference) {
      if (const st::Num n = h.number(answersU("totals.book_sample_count")))
        after << answersU("Based on ") + OnbFmt::count(n) +
                     answersU(" company samples. This is not this customer’s observed payment habit.");
    }
    if (!h.available()) after << st::unavailableCaption(h);
    SnapshotSheet sheet;
    sheet.shown = true;
    sheet.title = answersU("Payment habit");
    sheet.lines = lines;
    sheet.after = after;
    setSheet(std::move(sheet), std::move(rows));
  } catch (const FormatError&) {
    // A count that does not read opens no sheet.
  }
}

void CustomerSnapshotScreenState::openAnalysis() {
  QVariantMap selections{{answersU("company_guid"), scope_.companyGuid}, {answersU("ledger_guid"), scope_.ledgerGuid},
                         {answersU("from_date"), scope_.fromDate},       {answersU("to_date"), scope_.toDate}};
  if (scope_.compareFromDate) selections.insert(answersU("compare_from_date"), *scope_.compareFromDate);
  if (scope_.compareToDate) selections.insert(answersU("compare_to_date"), *scope_.compareToDate);
  QVariantMap p{{answersU("companyName"), companyName_}, {answersU("selections"), selections}, {answersU("openedFromHub"), false}};
  // Without the page's own client the analysis reads through the default one.
  if (analysisRoute_) p.insert(answersU("rpc"), QVariant::fromValue(analysisRoute_));
  services_->openScreen(ScreenIds::customerAnalysis, p);
}

void CustomerSnapshotScreenState::loadMoreVouchers() {
  focusedVoucherRows_ += 20;
  composeOrFail();
}

void CustomerSnapshotScreenState::composeFocused() {
  SnapshotFocused f;
  std::vector<SnapshotRow> rows, notCounted;
  const QString on = st::asOn(scope_.toDate);
  const QString window = OnbFmt::window(scope_.fromDate, scope_.toDate);
  const auto heroes = [&](const CustomerSnapshotSection& s, const char* key) {
    const st::Num n = s.available() ? s.number(QString::fromLatin1(key)) : std::nullopt;
    f.hero = QbMoney::compact(n);
    f.exact = QbMoney::exact(n);
    f.unavailable = s.available() ? QString() : st::unavailableCaption(s);
  };
  switch (answer()) {
    case Answer::Money: {
      const bool sales = focus_ == QLatin1String("sales");
      const CustomerSnapshotSection s = section(sales ? "net_sales" : "receipts");
      f.label = sales ? answersU("Net sales") : answersU("Amount received");
      heroes(s, "amount");
      f.caption = window + answersU(" · ") +
                                 (sales ? answersU("Excluding GST · net of Credit Notes")
                                        : st::receivedBasis(answersU("Cash and bank receipts"), s));
      if (!sales) {
        f.viewEntries = s.available();
        notCounted = notCountedRowsOf(s);
      } else if (s.available()) {
        const std::vector<CustomerSnapshotSection> vouchers = s.rows(answersU("vouchers"));
        for (size_t i = 0; i < vouchers.size() && int(i) < focusedVoucherRows_; ++i) {
          const CustomerSnapshotSection& v = vouchers[i];
          QString kind = v.text(answersU("voucher_type"));
          if (kind.isEmpty()) kind = v.flag(answersU("is_return")) ? answersU("Credit Note") : answersU("Sales voucher");
          const QString day = isText(v, "date") ? v.text(answersU("date")) : v.text(answersU("ymd"));
          rows.push_back({answersU("focused-voucher-") + QString::number(i) + v.text(answersU("voucher_guid")),
                          kind + answersU(" ") + v.text(answersU("voucher_number")), OnbFmt::date(day),
                          QbMoney::exact(v.number(answersU("net_sales"))), v.text(answersU("voucher_guid")), true});
        }
        f.vouchersHeading = vouchers.empty() ? QString() : answersU("Vouchers behind this amount");
        f.moreVouchers = int(vouchers.size()) > focusedVoucherRows_;
      }
      break;
    }
    case Answer::Closing: {
      const CustomerSnapshotSection s = section("closing");
      heroes(s, "display_amount");
      const QString side = s.text(answersU("direction"));
      f.caption = side.isEmpty() ? on : side + answersU(" · ") + on;
      break;
    }
    case Answer::Overdue: {
      const CustomerSnapshotSection s = section("receivables").section(answersU("overdue"));
      heroes(s, "amount");
      f.caption = answersU("Overdue · ") + on;
      f.openBills = s.available();
      break;
    }
    case Answer::Supplier: {
      const CustomerSnapshotSection s = section("supplier_activity");
      const QString state = s.text(answersU("state"));
      f.stateLine = state == QLatin1String("observed")       ? answersU("Purchase activity recorded")
                               : state == QLatin1String("not_observed") ? answersU("No Purchase entry confirmed")
                               : state == QLatin1String("internal")     ? answersU("Own branch")
                                                                        : answersU("Purchase activity unavailable");
      f.information = s.text(answersU("information"));
      const std::vector<CustomerSnapshotSection> evidence = s.rows(answersU("evidence"));
      for (size_t i = 0; i < evidence.size() && int(i) < focusedVoucherRows_; ++i)
        rows.push_back({answersU("purchase-") + QString::number(i) + evidence[i].text(answersU("voucher_guid")),
                        answersU("Purchase · ") + OnbFmt::fullDate(std::optional<QString>(evidence[i].text(answersU("purchase_date")))),
                        QString(), answersU("Open voucher"), evidence[i].text(answersU("voucher_guid")), true});
      f.evidenceHeading = evidence.empty() ? QString() : answersU("Recorded Purchase vouchers");
      f.moreVouchers = int(evidence.size()) > focusedVoucherRows_;
      break;
    }
    case Answer::NotAvailable:
      f.notAvailable = answersU("This question is not available.");
      break;
    default:
      break;
  }
  focused_ = std::move(f);
  focusedRows_->setRows(std::move(rows));
  notCountedRows_->setRows(std::move(notCounted));
}
