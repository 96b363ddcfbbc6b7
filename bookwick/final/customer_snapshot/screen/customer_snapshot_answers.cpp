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

QString u(const char* s) { return QString::fromUtf8(s); }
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
  const QString day = last.text(u("date"));
  QVariantMap out{{u("summary"), day.isEmpty() ? QString()
                                               : u("Bill ") + last.text(u("voucher_number")) + u(" · ") +
                                                     OnbFmt::fullDate(std::optional<QString>(day))},
                  {u("available"), last.available()}};
  std::vector<SnapshotRow> rows;
  if (!last.available()) {
    out.insert(u("unavailable"), st::unavailableCaption(last));
  } else {
    out.insert(u("amount"), QbMoney::compact(last.number(u("bill.invoice_value"))));
    QStringList caption;
    if (const QString type = last.text(u("item_voucher.voucher_type")); !type.isEmpty()) caption << type;
    if (const st::Num n = last.number(u("item_summary.items")))
      caption << OnbFmt::count(n) + (*n == 1 ? u(" item") : u(" items"));
    out.insert(u("caption"), caption.join(u(" · ")));
    QStringList units;
    for (const CustomerSnapshotSection& unit : last.rows(u("item_summary.units"))) {
      const QString name = unit.text(u("unit"));
      units << (name.isEmpty() ? QbQty::format(unit.number(u("net_quantity")))
                               : QbQty::format(unit.number(u("net_quantity"))) + u(" ") + name);
    }
    out.insert(u("units"), units);
    const std::vector<CustomerSnapshotSection> lines = last.rows(u("item_lines"));
    for (size_t i = 0; i < lines.size(); ++i) {
      const CustomerSnapshotSection& l = lines[i];
      QStringList sub;
      if (const QString q = l.text(u("actual_qty")); !q.isEmpty()) sub << q;
      if (const QString r = l.text(u("rate")); !r.isEmpty()) sub << u("Recorded rate ") + r;
      rows.push_back({u("sale-line-") + QString::number(i), l.text(u("stock_item_name")), sub.join(u(" · ")),
                      QbMoney::compact(l.number(u("item_amount"))), QString()});
    }
    const st::Num adjustments = last.number(u("sales_accounts_less_items"));
    out.insert(u("adjustments"), adjustments && *adjustments != 0 ? QbMoney::exact(adjustments) : QString());
    out.insert(u("netSales"), QbMoney::compact(last.number(u("bill.net_sales"))));
    QStringList caveats;
    if (const Json* c = last.at(u("caveats")); c && !c->is_null()) {
      if (!c->is_array()) throw FormatError(u("The report rows could not be read."));
      for (const Json& e : *c) caveats << (e.is_string() ? QString::fromStdString(e.get<std::string>()) : jsonText(e));
    }
    out.insert(u("caveats"), caveats);
    const QString guid = last.text(u("voucher_guid"));
    out.insert(u("openBill"), guid.isEmpty() ? QString() : u("Open bill ") + last.text(u("voucher_number")));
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
  if (movement.text(u("state")) == QLatin1String("not_loaded") || !movement.available()) return;
  LedgerStoryInputs story;
  story.storyId = scope_.companyGuid + u("/") + scope_.ledgerGuid + u("/") + scope_.fromDate + u("/") + scope_.toDate;
  const Json* views = movement.at(u("story_views"));
  if (!views || !views->is_object()) views = movement.at(u("snapshot_views"));
  if (views && views->is_object())
    for (auto it = views->begin(); it != views->end(); ++it) story.groupings.set(it.key(), std::make_shared<const Json>(it.value()));
  const auto raw = [&](const char* key) -> StoryValue {
    const Json* v = movement.at(QString::fromLatin1(key));
    return v ? std::make_shared<const Json>(*v) : nullptr;
  };
  story.openingBalance = raw("opening_owes");
  story.closingBalance = raw("closing_owes");
  story.aboveZeroLabel = u("Dr · Customer owes us");
  story.belowZeroLabel = u("Cr · We owe the customer");
  story.signNote = u("+ adds to receivable · − reduces receivable");
  story.initialView = u("ledger");
  QPointer<CustomerSnapshotScreenState> self(this);
  story.onVoucher = [self](const Json& row) {
    if (self) self->openStoryRow(row);
  };
  auto inputs = std::make_shared<LedgerStorySheetInputs>();
  inputs->title = u("How the balance moved");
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
  if (!tapsAllowed() || !services_.openSalesBill) return;
  // A day that does not read back unchanged opens nothing: never the bill of a rolled-over day.
  if (guid.isEmpty() || !isCustomerScopeDay(day)) return;
  services_.openSalesBill(scope_.companyGuid, companyName_, guid, day);
}

std::vector<SnapshotRow> CustomerSnapshotScreenState::notCountedRowsOf(const CustomerSnapshotSection& receipts) const {
  std::vector<SnapshotRow> rows;
  const std::vector<CustomerSnapshotSection> entries = receipts.rows(u("not_counted.entries"));
  for (size_t i = 0; i < entries.size(); ++i) {
    const CustomerSnapshotSection& e = entries[i];
    QString payment = e.text(u("payment_label"));
    if (payment.isEmpty()) {
      const QString type = e.text(u("payment_type"));
      payment = (type.isEmpty() ? u("Payment") : type) + u(" ") + e.text(u("payment_number"));
    }
    const QString guid = e.text(u("voucher_guid"));
    SnapshotRow row{u("not-counted-") + QString::number(i) + guid,
                    u("Receipt ") + e.text(u("receipt_number")) + u(" · ") + OnbFmt::date(e.text(u("receipt_date"))),
                    st::matchedKindWords(e.text(u("kind"))) + u(" · ") + payment + u(" · ") +
                        OnbFmt::date(e.text(u("payment_date"))),
                    QbMoney::exact(e.number(u("amount"))), guid, true};
    row.note = e.text(u("payment_narration")).trimmed();
    row.secondKey = u("not-counted-payment-") + guid;
    rows.push_back(std::move(row));
  }
  return rows;
}

void CustomerSnapshotScreenState::openPayments(const QString& receiptGuid) {
  if (!data_) return;
  try {
    for (const CustomerSnapshotSection& e : section("receipts").rows(u("not_counted.entries"))) {
      if (e.text(u("voucher_guid")) != receiptGuid) continue;
      const std::vector<CustomerSnapshotSection> payments = e.rows(u("payments"));
      if (payments.empty()) {
        openRow(e.text(u("payment_guid")));
      } else if (payments.size() == 1) {
        openRow(payments.front().text(u("guid")));
      } else {
        std::vector<SnapshotRow> rows;
        for (size_t i = 0; i < payments.size(); ++i) {
          const CustomerSnapshotSection& p = payments[i];
          const QString type = isText(p, "type") ? p.text(u("type")) : u("Payment");
          rows.push_back({u("payment-") + QString::number(i), type + u(" ") + p.text(u("number")) + u(" · ") +
                                                                 OnbFmt::date(p.text(u("date"))),
                          QString(), QString(), p.text(u("guid")), true});
        }
        setSheet({{u("title"), u("Entries that paid it back")}}, std::move(rows));
      }
      return;
    }
  } catch (const FormatError&) {
    // Entries that do not read open nothing.
  }
}

void CustomerSnapshotScreenState::openReceiptMonths() {
  const CustomerSnapshotSection receipts = section("receipts");
  if (!data_ || !receipts.available() || !services_.openScreen) return;
  closeSheet();
  // The drill reads the groups of the reply shown now, each row its own copy.
  const std::shared_ptr<const CustomerSnapshotData> held = data_;
  LedgerPartyMonthInputs in;
  in.companyName = companyName_;
  in.ledgerName = name();
  in.fromDate = scope_.fromDate;
  in.toDate = scope_.toDate;
  in.movementLabel = u("Amount received");
  in.compactRows = false;
  in.loader = [held]() -> QCoro::Task<Json> {
    const Json* groups = held->section(u("receipts")).at(u("groups"));
    if (!groups || !groups->is_array()) throw FormatError(u("Receipt details unavailable."));
    Json rows = Json::array();
    for (const Json& g : *groups) {
      if (!g.is_object()) throw FormatError(u("Receipt details unavailable."));
      rows.push_back(g);
    }
    co_return rows;
  };
  const QString company = scope_.companyGuid, companyName = companyName_;
  const auto openVoucher = services_.openVoucher;
  in.onVoucher = [company, companyName, openVoucher](Json row) -> QCoro::Task<void> {
    const auto it = row.find("voucher_guid");
    if (it != row.end() && it->is_string() && openVoucher)
      openVoucher(company, companyName, QString::fromStdString(it->get<std::string>()));
    co_return;
  };
  const auto openScreen = services_.openScreen;
  in.push = [openScreen](std::shared_ptr<const LedgerPartyMonthInputs> next) {
    openScreen(ScreenIds::ledgerPartyMonthDrill, {{u("inputs"), QVariant::fromValue(std::move(next))}});
  };
  const auto push = in.push;
  push(std::make_shared<const LedgerPartyMonthInputs>(std::move(in)));
}

void CustomerSnapshotScreenState::openItem(const QString& itemKey) {
  if (!tapsAllowed() || itemKey.isEmpty() || !services_.openScreen) return;
  try {
    const CustomerSnapshotSection top = section("top_items");
    for (const CustomerSnapshotSection& r : top.rows(u("value_rows"))) {
      if (r.text(u("item_key")) != itemKey) continue;
      QVariantMap p{{u("rowNoun"), u("bill")},
                    {u("questionId"), u("sales.items.top_for_customer")},
                    {u("companyGuid"), scope_.companyGuid},
                    {u("companyName"), companyName_},
                    {u("fromYmd"), scope_.fromDate},
                    {u("toYmd"), scope_.toDate},
                    {u("identity"), itemKey},
                    {u("selections"), jsonText(Json{{"counterparty_key", top.text(u("counterparty_key")).toStdString()}})},
                    {u("drillKind"), u("row")},
                    {u("parentRow"), jsonText(r.map())},
                    {u("basisLine"), u("Recorded item value · net of credit notes · excluding GST")},
                    {u("valueFields"), QVariantMap{{u("key"), u("value")},
                                                   {u("drill_hero_value_field"), u("hero.value")},
                                                   {u("drill_voucher_value_field"), u("taxable_value")}}}};
      if (analysisRoute_) p.insert(u("api"), QVariant::fromValue(analysisRoute_));
      services_.openScreen(ScreenIds::finalQuestionDrill, p);
      return;
    }
  } catch (const FormatError&) {
  }
}

void CustomerSnapshotScreenState::openHabitSheet() {
  if (!data_) return;
  try {
    const CustomerSnapshotSection h = section("receivables").section(u("payment_habit"));
    const CustomerSnapshotSection own = h.section(u("totals.selected_customer_habit"));
    const st::Habit habit = st::paymentHabit(h);
    const st::Num days = own.number(u("habit_days"));
    QStringList lines;
    std::vector<SnapshotRow> rows;
    lines << (habit.kind == st::HabitCase::Own ? u("Usually pays in ") + OnbFmt::count(days) + u(" days")
                                               : u("This customer’s own payment habit is not established."));
    if (habit.kind == st::HabitCase::CompanyReference)
      rows.push_back({u("company-reference"), u("Company payment reference"), QString(), OnbFmt::count(days) + u(" days"), QString()});
    QStringList after;
    if (habit.kind == st::HabitCase::Own) {
      if (const st::Num n = own.number(u("habit_sample_count"))) after << u("Based on ") + OnbFmt::count(n) + u(" settled bills.");
    } else if (habit.kind == st::HabitCase::CompanyReference) {
      if (const st::Num n = h.number(u("totals.book_sample_count")))
        after << u("Based on ") + OnbFmt::count(n) +
                     u(" company samples. This is not this customer’s observed payment habit.");
    }
    if (!h.available()) after << st::unavailableCaption(h);
    setSheet({{u("title"), u("Payment habit")}, {u("lines"), lines}, {u("after"), after}}, std::move(rows));
  } catch (const FormatError&) {
    // A count that does not read opens no sheet.
  }
}

void CustomerSnapshotScreenState::openAnalysis() {
  if (!services_.openScreen) return;
  QVariantMap selections{{u("company_guid"), scope_.companyGuid}, {u("ledger_guid"), scope_.ledgerGuid},
                         {u("from_date"), scope_.fromDate},       {u("to_date"), scope_.toDate}};
  if (scope_.compareFromDate) selections.insert(u("compare_from_date"), *scope_.compareFromDate);
  if (scope_.compareToDate) selections.insert(u("compare_to_date"), *scope_.compareToDate);
  QVariantMap p{{u("companyName"), companyName_}, {u("selections"), selections}, {u("openedFromHub"), false}};
  // Without the page's own client the analysis reads through the default one.
  if (analysisRoute_) p.insert(u("rpc"), QVariant::fromValue(analysisRoute_));
  services_.openScreen(ScreenIds::customerAnalysis, p);
}

void CustomerSnapshotScreenState::loadMoreVouchers() {
  focusedVoucherRows_ += 20;
  composeOrFail();
}

void CustomerSnapshotScreenState::composeFocused() {
  QVariantMap f;
  std::vector<SnapshotRow> rows, notCounted;
  const QString on = st::asOn(scope_.toDate);
  const QString window = OnbFmt::window(scope_.fromDate, scope_.toDate);
  const auto heroes = [&](const CustomerSnapshotSection& s, const char* key) {
    const st::Num n = s.available() ? s.number(QString::fromLatin1(key)) : std::nullopt;
    f.insert(u("hero"), QbMoney::compact(n));
    f.insert(u("exact"), QbMoney::exact(n));
    f.insert(u("unavailable"), s.available() ? QString() : st::unavailableCaption(s));
  };
  switch (answer()) {
    case Answer::Money: {
      const bool sales = focus_ == QLatin1String("sales");
      const CustomerSnapshotSection s = section(sales ? "net_sales" : "receipts");
      f.insert(u("label"), sales ? u("Net sales") : u("Amount received"));
      heroes(s, "amount");
      f.insert(u("caption"), window + u(" · ") +
                                 (sales ? u("Excluding GST · net of Credit Notes")
                                        : st::receivedBasis(u("Cash and bank receipts"), s)));
      if (!sales) {
        f.insert(u("viewEntries"), s.available());
        notCounted = notCountedRowsOf(s);
      } else if (s.available()) {
        const std::vector<CustomerSnapshotSection> vouchers = s.rows(u("vouchers"));
        for (size_t i = 0; i < vouchers.size() && int(i) < focusedVoucherRows_; ++i) {
          const CustomerSnapshotSection& v = vouchers[i];
          QString kind = v.text(u("voucher_type"));
          if (kind.isEmpty()) kind = v.flag(u("is_return")) ? u("Credit Note") : u("Sales voucher");
          const QString day = isText(v, "date") ? v.text(u("date")) : v.text(u("ymd"));
          rows.push_back({u("focused-voucher-") + QString::number(i) + v.text(u("voucher_guid")),
                          kind + u(" ") + v.text(u("voucher_number")), OnbFmt::date(day),
                          QbMoney::exact(v.number(u("net_sales"))), v.text(u("voucher_guid")), true});
        }
        f.insert(u("vouchersHeading"), vouchers.empty() ? QString() : u("Vouchers behind this amount"));
        f.insert(u("moreVouchers"), int(vouchers.size()) > focusedVoucherRows_);
      }
      break;
    }
    case Answer::Closing: {
      const CustomerSnapshotSection s = section("closing");
      heroes(s, "display_amount");
      const QString side = s.text(u("direction"));
      f.insert(u("caption"), side.isEmpty() ? on : side + u(" · ") + on);
      break;
    }
    case Answer::Overdue: {
      const CustomerSnapshotSection s = section("receivables").section(u("overdue"));
      heroes(s, "amount");
      f.insert(u("caption"), u("Overdue · ") + on);
      f.insert(u("openBills"), s.available());
      break;
    }
    case Answer::Supplier: {
      const CustomerSnapshotSection s = section("supplier_activity");
      const QString state = s.text(u("state"));
      f.insert(u("stateLine"), state == QLatin1String("observed")       ? u("Purchase activity recorded")
                               : state == QLatin1String("not_observed") ? u("No Purchase entry confirmed")
                               : state == QLatin1String("internal")     ? u("Own branch")
                                                                        : u("Purchase activity unavailable"));
      f.insert(u("information"), s.text(u("information")));
      const std::vector<CustomerSnapshotSection> evidence = s.rows(u("evidence"));
      for (size_t i = 0; i < evidence.size() && int(i) < focusedVoucherRows_; ++i)
        rows.push_back({u("purchase-") + QString::number(i) + evidence[i].text(u("voucher_guid")),
                        u("Purchase · ") + OnbFmt::fullDate(std::optional<QString>(evidence[i].text(u("purchase_date")))),
                        QString(), u("Open voucher"), evidence[i].text(u("voucher_guid")), true});
      f.insert(u("evidenceHeading"), evidence.empty() ? QString() : u("Recorded Purchase vouchers"));
      f.insert(u("moreVouchers"), int(evidence.size()) > focusedVoucherRows_);
      break;
    }
    case Answer::NotAvailable:
      f.insert(u("notAvailable"), u("This question is not available."));
      break;
    default:
      break;
  }
  focused_ = std::move(f);
  focusedRows_->setRows(std::move(rows));
  notCountedRows_->setRows(std::move(notCounted));
}
