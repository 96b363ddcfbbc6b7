#include "final/customer_analysis/customer_credit_notes.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_report_dates.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/navigator.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace ca = customer_analysis;

namespace credit_notes {

namespace {
std::optional<double> numberOf(const Json& m, const char* key) { return ca::number(ca::at(m, key)); }
bool isNumber(const Json& m, const char* key) { return numberOf(m, key).has_value(); }
bool availableFalse(const Json& m) {
  const Json* a = ca::at(m, "available");
  return a && a->is_boolean() && !a->get<bool>();
}
CreditNoteShareLine shareLine(const Json& period, std::optional<double> position, double zero) {
  QString caption = ca::at(period, "date_range_label") ? ca::text(period, "date_range_label") : ca::text(period, "period_label");
  if (const std::optional<double> days = numberOf(period, "days"))
    caption += QStringLiteral(" · ") + QbQty::format(days) + QStringLiteral(" days");
  CreditNoteShareLine line;
  line.word = ca::text(period, "label").startsWith(u"Earlier") ? QStringLiteral("Earlier") : QStringLiteral("Latest");
  line.caption = caption;
  line.rateText = rateText(numberOf(period, "credit_note_rate_pct"));
  line.position = std::clamp(position.value_or(0), 0.0, 1.0);
  line.zero = std::clamp(zero, 0.0, 1.0);
  return line;
}
}  // namespace

QString rateText(std::optional<double> rate) {
  return rate ? QString::number(*rate, 'f', 2) + QLatin1Char('%') : OnbFmt::kMissing;
}

bool linesReady(const Json& comparison) {
  const Json& plot = ca::map(comparison, "plot");
  const Json* available = ca::at(plot, "available");
  return available && available->is_boolean() && available->get<bool>() && isNumber(plot, "zero_ratio") &&
         isNumber(plot, "current_ratio") && isNumber(plot, "prior_ratio");
}

TrackPaint trackPaint(double position, double zero, double width, double height) {
  TrackPaint t;
  t.track = QRectF(0, 0, std::max(width, 0.0), std::max(height, 0.0));
  const double p = std::clamp(position, 0.0, 1.0), z = std::clamp(zero, 0.0, 1.0);
  const double a = std::min(p, z), b = std::max(p, z);
  if (b * width > a * width) t.bar = QRectF(a * width, 0, (b - a) * width, height);
  if (zero > 0 && zero < 1) t.zeroX = zero * width;
  return t;
}

CreditNoteSwipeView swipeView(const Json& report, bool fullReport) {
  const Json& comparison = ca::map(report, "credit_note_comparison");
  const Json& current = ca::map(comparison, "current");
  const Json& prior = ca::map(comparison, "prior");
  const Json& plot = ca::map(comparison, "plot");
  QString answer = ca::text(comparison, "story_answer");
  if (answer.isEmpty()) answer = ca::text(comparison, "direction_line");
  const bool ready = linesReady(comparison);
  const double zero = ca::number(ca::at(plot, "zero_ratio")).value_or(0);
  const std::optional<double> currentRate = numberOf(current, "credit_note_rate_pct");
  const std::optional<double> priorRate = numberOf(prior, "credit_note_rate_pct");
  const QString priorNote = ca::text(prior, "credit_note_rate_note");
  CreditNoteSwipeView view;
  view.answer = answer;
  view.linesReady = ready;
  view.priorLine = shareLine(prior, numberOf(plot, "prior_ratio"), zero);
  view.currentLine = shareLine(current, numberOf(plot, "current_ratio"), zero);
  view.axis = ca::text(plot, "axis_label");
  view.rateNote = ready ? QString() : ca::text(comparison, "rate_note");
  view.currentRate = !ready && currentRate ? QString::number(*currentRate, 'f', 2) +
                                                                      QStringLiteral("% of latest gross Sales credited")
                                                                : QString();
  view.priorRate = !ready && priorRate && !availableFalse(prior)
                                            ? QStringLiteral("Earlier period: ") + QString::number(*priorRate, 'f', 2) + QLatin1Char('%')
                                            : QString();
  view.priorNote = priorNote.isEmpty() ? QString() : QStringLiteral("Earlier: ") + priorNote;
  view.compactNotes = QbMoney::compact(numberOf(current, "credit_notes"));
  view.compactGross = QbMoney::compact(numberOf(current, "gross_sales"));
  view.exactLine = fullReport ? QbMoney::exact(numberOf(current, "credit_notes")) + QStringLiteral(" of ") +
                                                         QbMoney::exact(numberOf(current, "gross_sales")) +
                                                         QStringLiteral(" · excluding GST")
                                                   : QString();
  view.currentNote = ca::text(current, "credit_note_rate_note");
  view.openCurrent = numberOf(current, "credit_note_bills").value_or(0) > 0;
  view.openPrior = fullReport && numberOf(prior, "credit_note_bills").value_or(0) > 0;
  return view;
}

CreditNoteExplanation explanationView(const Json& comparison) {
  const Json& current = ca::map(comparison, "current");
  const bool unavailable = availableFalse(current);
  const auto amount = [&](const char* key) { return unavailable ? std::nullopt : numberOf(current, key); };
  const auto row = [&](const char* label, const char* key, bool strong) {
    return QVariantMap{{QStringLiteral("label"), QString::fromUtf8(label)},
                       {QStringLiteral("amount"), QbMoney::exact(amount(key))},
                       {QStringLiteral("strong"), strong}};
  };
  QVariantList rows{row("Gross Sales", "gross_sales", false), row("Less: Credit Notes", "credit_notes", false)};
  if (ca::at(current, "rounding_difference")) {
    const std::optional<double> r = amount("rounding_difference");
    if (!r || *r != 0) rows.push_back(row("Plus: rounding adjustment", "rounding_difference", false));
  }
  rows.push_back(row("Net Sales", "net_sales", true));
  const std::optional<double> notes = amount("credit_notes");
  CreditNoteExplanation view;
  view.title = QStringLiteral("How net Sales is worked out");
  view.basis = ca::text(current, "period_label") + QStringLiteral(" · ") + ca::text(comparison, "basis_label");
  view.rows = rows;
  view.negative = notes && *notes < 0;
  return view;
}

Json sheetData(const Json& report) {
  Json copy = report.is_object() ? report : Json::object();
  std::set<QString> seen;
  const auto visit = [&](Json& holder) {
    if (!holder.is_object()) return;
    const QString t = ca::text(holder, "info");
    if (seen.insert(t).second) return;
    if (holder.contains("info")) holder["info"] = nullptr;
  };
  visit(copy);
  if (copy.contains("metrics") && copy["metrics"].is_array())
    for (Json& m : copy["metrics"]) visit(m);
  if (copy.contains("chart") && copy["chart"].is_object()) {
    Json& chart = copy["chart"];
    visit(chart);
    if (chart.contains("points") && chart["points"].is_array())
      for (Json& p : chart["points"]) visit(p);
  }
  Json fields = Json::array();
  if (const Json* own = ca::at(report, "field_info"); own && !own->is_null()) fields.push_back(*own);
  const Json& comparison = ca::map(report, "credit_note_comparison");
  for (const char* side : {"current", "prior"}) {
    const Json& p = ca::map(comparison, side);
    const auto amount = [&](const char* key) {
      const std::optional<double> v = availableFalse(p) ? std::nullopt : numberOf(p, key);
      if (!v) return OnbFmt::kMissing;
      return (*v < 0 ? QStringLiteral("-") : QString()) + OnbFmt::money(std::abs(*v));
    };
    fields.push_back(json::toStd(ca::text(p, "period_label") + QStringLiteral(": Credit Notes without item lines ") +
                                 amount("credit_notes_without_item_lines") + QStringLiteral(". Recorded invoice discounts ") +
                                 amount("recorded_discounts") + QStringLiteral(".")));
  }
  fields.push_back("Recorded invoice discounts are already included in Sales; do not deduct again.");
  copy["field_info"] = std::move(fields);
  return copy;
}

QStringList sheetTexts(const Json& sheet) {
  QStringList out;
  const auto take = [&](const Json& holder) {
    const QString t = ca::text(holder, "info");
    if (!t.isEmpty()) out.push_back(t);
  };
  take(sheet);
  for (const Json& m : ca::maps(sheet, "metrics")) take(m);
  const Json& chart = ca::map(sheet, "chart");
  take(chart);
  for (const Json& p : ca::maps(chart, "points")) take(p);
  const Json* fields = ca::at(sheet, "field_info");
  if (fields && fields->is_array())
    for (const Json& f : *fields) {
      const QString t = ca::text(&f);
      if (!t.isEmpty()) out.push_back(t);
    }
  return out;
}

QString rate(const Json* recorded) {
  if (!recorded || recorded->is_null()) return {};
  if (recorded->is_number()) return QbMoney::exact(recorded->get<double>());
  const QString t = ca::text(recorded);
  if (t.isEmpty()) return {};
  QStringList pieces = t.split(QLatin1Char('/'));
  bool ok = false;
  const double n = QString(pieces.first()).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
  if (!ok) return t;
  pieces.removeFirst();
  return QbMoney::exact(n) + (pieces.isEmpty() ? QString() : QLatin1Char('/') + pieces.join(QLatin1Char('/')));
}

Json voucherRequest(const Json& report, const Json& replySelections, const Json& period) {
  const Json& own = ca::map(report, "selections");
  Json request = own.empty() ? (replySelections.is_object() ? replySelections : Json::object()) : own;
  request["report_id"] = "S6";
  request["drill_key"] = json::toStd(ca::text(period, "drill_key"));
  return request;
}

bool sameScope(const Json& request, const Json& replySelections) {
  for (const char* key : {"company_guid", "ledger_guid", "from_date", "to_date", "compare_from_date", "compare_to_date",
                          "history_from_date", "history_to_date"}) {
    const Json* a = ca::at(request, key);
    const Json* b = ca::at(replySelections, key);
    if (!a && !b) continue;
    if (!a || !b || !json::equals(*a, *b)) return false;
  }
  return true;
}

namespace {
QString fullDateOf(const Json& row) { return OnbFmt::fullDate(ca::text(row, "ymd")); }
}  // namespace

QString searchText(const Json& row) {
  QStringList parts{ca::text(row, "voucher_type"), ca::text(row, "voucher_number"), ca::text(row, "ymd"), fullDateOf(row),
                    ca::text(row, "net_sales")};
  const std::optional<double> net = numberOf(row, "net_sales");
  parts << QbMoney::exact(net ? std::optional(std::abs(*net)) : std::nullopt) << ca::text(row, "narration");
  for (const Json& item : ca::maps(row, "item_lines"))
    parts << ca::text(item, "item_name") << ca::text(item, "quantity_text") << ca::text(item, "recorded_rate_text")
          << ca::text(item, "item_amount") << ca::text(item, "unit");
  return parts.join(QLatin1Char(' ')).toLower();
}

QString itemSearchText(const Json& item) {
  return QStringList{ca::text(item, "item_name"),          ca::text(item, "voucher_type"), ca::text(item, "voucher_number"),
                     ca::text(item, "ymd"),                fullDateOf(item),               ca::text(item, "quantity_text"),
                     ca::text(item, "recorded_rate_text"), ca::text(item, "item_amount"),  ca::text(item, "unit")}
      .join(QLatin1Char(' '))
      .toLower();
}

QStringList searchPieces(const QString& search) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return search.trimmed().toLower().split(space, Qt::SkipEmptyParts);
}

bool matches(const QString& text, const QStringList& pieces) {
  return std::all_of(pieces.begin(), pieces.end(), [&](const QString& p) { return text.contains(p); });
}

QVariantMap itemLineView(const Json& item, bool tappable) {
  const QString number = ca::text(item, "voucher_number");
  const Json* q = ca::at(item, "quantity");
  const std::optional<double> quantity = q && q->is_number() ? std::optional(q->get<double>()) : std::nullopt;
  const QString rateText = rate(ca::at(item, "recorded_rate_text"));
  QString quantityLine;
  if (quantity || !rateText.isEmpty()) {
    const QString unit = ca::text(item, "unit");
    quantityLine = (quantity ? QStringLiteral("Recorded quantity ") + QbQty::withUnit(quantity, unit.isEmpty() ? std::nullopt : std::optional(unit))
                             : QStringLiteral("Quantity not recorded")) +
                   QStringLiteral(" · ") +
                   (rateText.isEmpty() ? QStringLiteral("Rate not recorded") : QStringLiteral("Rate ") + rateText);
  } else {
    quantityLine = QStringLiteral("Value-only adjustment · quantity and rate not recorded");
  }
  const std::optional<double> amount = numberOf(item, "item_amount");
  return {{QStringLiteral("name"), ca::text(item, "item_name")},
          {QStringLiteral("voucherLine"), number.isEmpty() ? QString()
                                                           : ca::text(item, "voucher_type") + QLatin1Char(' ') + number +
                                                                 QStringLiteral(" · ") + fullDateOf(item) +
                                                                 (tappable ? QStringLiteral("  →") : QString())},
          {QStringLiteral("quantityLine"), quantityLine},
          {QStringLiteral("amount"), QbMoney::exact(amount)},
          {QStringLiteral("reversal"), amount.value_or(0) > 0},
          {QStringLiteral("guid"), ca::text(item, "voucher_guid")},
          {QStringLiteral("tappable"), tappable}};
}

QVariantMap voucherView(const Json& row) {
  const std::vector<Json> lines = ca::maps(row, "item_lines");
  QVariantList items;
  for (const Json& l : lines) items.push_back(itemLineView(l, false));
  const int n = int(lines.size());
  const QString count = n == 0 ? QStringLiteral("no item lines")
                               : QString::number(n) + QStringLiteral(" item ") + (n == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
  const std::optional<double> net = numberOf(row, "net_sales");
  return {{QStringLiteral("key"), QStringLiteral("credit-note-") + ca::text(row, "voucher_guid")},
          {QStringLiteral("guid"), ca::text(row, "voucher_guid")},
          {QStringLiteral("title"), ca::text(row, "voucher_type") + QLatin1Char(' ') + ca::text(row, "voucher_number")},
          {QStringLiteral("amount"), QbMoney::exact(net)},
          {QStringLiteral("reversal"), net.value_or(0) > 0},
          {QStringLiteral("subtitle"), fullDateOf(row) + QStringLiteral(" · ") + count},
          {QStringLiteral("items"), items}};
}

}  // namespace credit_notes

namespace cn = credit_notes;

// --- the card -----------------------------------------------------------------------------------------------

CreditNoteSwipeState::CreditNoteSwipeState(QObject* parent) : QObject(parent) {}

std::function<void(QString, QVariantMap)>& CreditNoteSwipeState::openScreen() {
  static std::function<void(QString, QVariantMap)> open = [](QString id, QVariantMap p) { Navigator::instance().open(id, p); };
  return open;
}

void CreditNoteSwipeState::setPage(CustomerAnalysisPageState* page) {
  if (page == page_) return;
  QObject::disconnect(pageLink_);
  page_ = page;
  if (page_) pageLink_ = connect(page_, &CustomerAnalysisPageState::reportChanged, this, &CreditNoteSwipeState::reportChanged);
  Q_EMIT pageSet();
  Q_EMIT reportChanged();
}

Json CreditNoteSwipeState::report() const {
  if (!page_) return Json::object();
  const auto& byId = page_->reportsById();
  const auto it = byId.find(QStringLiteral("S6"));
  return it == byId.end() ? Json::object() : it->second;
}

CreditNoteSwipeView CreditNoteSwipeState::view() const { return cn::swipeView(report(), fullReport_); }

CreditNoteExplanation CreditNoteSwipeState::explanation() const {
  return cn::explanationView(ca::map(report(), "credit_note_comparison"));
}

QStringList CreditNoteSwipeState::sheetTexts() const { return cn::sheetTexts(cn::sheetData(report())); }

bool CreditNoteSwipeState::loading() const { return page_ && page_->isLoading(QStringLiteral("S6")); }

QString CreditNoteSwipeState::errorText() const {
  return page_ ? page_->errorOf(QStringLiteral("S6")).value_or(QString()) : QString();
}

FinalDateSelection CreditNoteSwipeState::datesMain() const {
  const Json r = report();
  const Json& sel = ca::map(r, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "from_date"), ca::text(sel, "to_date"));
}

FinalDateSelection CreditNoteSwipeState::datesComparison() const {
  const Json r = report();
  const Json& sel = ca::map(r, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "compare_from_date"), ca::text(sel, "compare_to_date"));
}

void CreditNoteSwipeState::applyDates(const QString& from, const QString& to,
                                      std::optional<std::pair<QString, QString>> compare) {
  const Json r = report();
  if (!page_ || r.empty()) return;
  if (const std::optional<Json> request = customer_report_dates::customDatesRequest(r, from, to, compare))
    launchAndLog(page_->changeSalesPeriod(r, *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void CreditNoteSwipeState::applyMain(const QVariantMap& period) {
  const FinalDateSelection cmp = datesComparison();
  std::optional<std::pair<QString, QString>> compare;
  if (cmp.chosen())
    compare = std::pair{cmp.fromYmd, cmp.toYmd};
  applyDates(period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString(), compare);
}

void CreditNoteSwipeState::applyComparison(const QVariantMap& period) {
  const FinalDateSelection main = datesMain();
  applyDates(main.fromYmd, main.toYmd,
             std::pair{period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString()});
}

void CreditNoteSwipeState::retry() {
  const Json r = report();
  if (!page_ || r.empty()) return;
  if (const std::optional<Json> request = page_->periodRequestOf(QStringLiteral("S6")))
    launchAndLog(page_->changeSalesPeriod(r, *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void CreditNoteSwipeState::openVouchers(const QString& side) {
  if (!page_ || !page_->inputs().reply || loading()) return;
  const Json r = report();
  const Json& period = ca::map(ca::map(r, "credit_note_comparison"), side == u"prior" ? "prior" : "current");
  const Json& reply = *page_->inputs().reply;
  const Json request = cn::voucherRequest(r, ca::map(reply, "selections"), period);
  const Json& identity = page_->identity();
  const Json* name = ca::at(identity, "name");
  const QString customer = name && !name->is_null() ? ca::text(name) : ca::text(identity, "customer");
  openScreen()(ScreenIds::customerCreditNoteVouchers,
               {{QStringLiteral("page"), QVariant::fromValue<QObject*>(page_.data())},
                {QStringLiteral("period"), json::toQString(period.dump())},
                {QStringLiteral("request"), json::toQString(request.dump())},
                {QStringLiteral("customerName"), customer}});
}

// --- the vouchers screen ------------------------------------------------------------------------------------

namespace {
const QString kWrongReply = QStringLiteral("Wrong credit-note reply");
const QString kCreditVoucherUnopened = QStringLiteral("Voucher could not be opened. Please try again.");
}  // namespace

CreditNoteVoucherScreenState::CreditNoteVoucherScreenState(QObject* parent)
    : QObject(parent), itemsModel_(analysisRowModel(this)), vouchersModel_(analysisRowModel(this)) {}

CreditNoteVoucherScreenState::~CreditNoteVoucherScreenState() = default;

void CreditNoteVoucherScreenState::open(const QVariantMap& p) {
  Inputs in;
  const auto mapOf = [&](const char* key) {
    try {
      Json m = json::parse(p.value(QString::fromLatin1(key)).toString().toUtf8());
      return m.is_object() ? m : Json::object();
    } catch (const std::exception&) {
      return Json::object();
    }
  };
  in.period = mapOf("period");
  in.request = mapOf("request");
  in.customerName = p.value(QStringLiteral("customerName")).toString();
  QPointer<CustomerAnalysisPageState> page = qobject_cast<CustomerAnalysisPageState*>(p.value(QStringLiteral("page")).value<QObject*>());
  if (page) {
    const auto reply = page->inputs().reply;
    in.loadDrill = page->inputs().loadDrill;
    in.openVoucher = page->inputs().openVoucher;
    // Still the analysis this screen was opened from.
    in.isCurrent = [page, reply] { return page && page->inputs().reply == reply; };
  }
  start(std::move(in));
}

void CreditNoteVoucherScreenState::start(Inputs inputs) {
  in_ = std::move(inputs);
  Q_EMIT stateChanged();
  read();
}

void CreditNoteVoucherScreenState::closed() {
  closed_ = true;
  token_.reset();
}

void CreditNoteVoucherScreenState::read() {
  reply_.reset();
  failed_ = false;
  shownVouchers_ = shownItems_ = 5;
  rows_.clear();
  itemRows_.clear();
  rebuild();
  Q_EMIT stateChanged();
  const auto token = std::make_shared<int>(0);
  token_ = token;
  QPointer<CreditNoteVoucherScreenState> self(this);
  launchAndLog([](QPointer<CreditNoteVoucherScreenState> self, std::shared_ptr<int> token) -> QCoro::Task<void> {
    std::optional<Json> accepted;
    try {
      if (!self->in_.loadDrill) throw FormatError(kWrongReply);
      auto job = self->in_.loadDrill->read(self->in_.request);
      Json r = co_await std::move(job);
      if (!self || self->token_ != token) co_return;
      if (ca::text(r, "state") == u"error" || ca::text(r, "report_id") != u"S6" ||
          ca::text(r, "drill_key") != ca::text(self->in_.request, "drill_key") ||
          !cn::sameScope(self->in_.request, ca::map(r, "selections")) || (self->in_.isCurrent && !self->in_.isCurrent()))
        throw FormatError(kWrongReply);
      accepted = std::move(r);
    } catch (const std::exception& e) {
      if (!self || self->token_ != token) co_return;
      vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] credit notes unread: ") + QString::fromUtf8(e.what()));
    }
    if (accepted) {
      self->rows_ = ca::maps(*accepted, "rows");
      self->itemRows_ = ca::maps(*accepted, "item_rows");
      self->rowText_.clear();
      self->itemText_.clear();
      for (const Json& r : self->rows_) self->rowText_.push_back(cn::searchText(r));
      for (const Json& r : self->itemRows_) self->itemText_.push_back(cn::itemSearchText(r));
      self->reply_ = std::move(accepted);
    } else {
      self->failed_ = true;
    }
    self->rebuild();
    Q_EMIT self->stateChanged();
  }(self, token), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

CreditNoteVoucherScreenState::Body CreditNoteVoucherScreenState::body() const {
  if (failed_) return Body::Failed;
  return reply_ ? Body::Shown : Body::Reading;
}

QString CreditNoteVoucherScreenState::periodLabel() const { return ca::text(in_.period, "period_label"); }

void CreditNoteVoucherScreenState::setSearch(const QString& text) {
  if (text == search_) return;
  search_ = text;
  shownVouchers_ = shownItems_ = 5;
  rebuild();
}

void CreditNoteVoucherScreenState::rebuild() {
  const QStringList pieces = cn::searchPieces(search_);
  rowMatches_.clear();
  itemMatches_.clear();
  for (int i = 0; i < int(rowText_.size()); ++i)
    if (cn::matches(rowText_[size_t(i)], pieces)) rowMatches_.push_back(i);
  for (int i = 0; i < int(itemText_.size()); ++i)
    if (cn::matches(itemText_[size_t(i)], pieces)) itemMatches_.push_back(i);
  QVariantList vouchers, items;
  for (int k = 0; k < std::min<int>(shownVouchers_, int(rowMatches_.size())); ++k) {
    QVariantMap v = cn::voucherView(rows_[size_t(rowMatches_[size_t(k)])]);
    v.insert(QStringLiteral("enabled"), !opening_ && !v.value(QStringLiteral("guid")).toString().isEmpty());
    vouchers.push_back(v);
  }
  for (int k = 0; k < std::min<int>(shownItems_, int(itemMatches_.size())); ++k) {
    const int i = itemMatches_[size_t(k)];
    const Json& item = itemRows_[size_t(i)];
    QVariantMap v = cn::itemLineView(item, !opening_ && !ca::text(item, "voucher_guid").isEmpty());
    v.insert(QStringLiteral("key"), QStringLiteral("credit-note-item-") + QString::number(i));
    items.push_back(v);
  }
  setModelRows(vouchersModel_, vouchers);
  setModelRows(itemsModel_, items);
  Q_EMIT listChanged();
}

CreditNoteVoucherLines CreditNoteVoucherScreenState::lines() const {
  if (!reply_) return {};
  const Json& r = *reply_;
  const Json& totals = ca::map(r, "totals");
  const std::optional<double> bills = ca::number(ca::at(totals, "return_bills"));
  const double count = bills.value_or(double(rows_.size()));
  std::optional<double> total = ca::number(ca::at(totals, "returns"));
  if (!ca::at(totals, "returns")) total = ca::number(ca::at(in_.period, "credit_notes"));
  const bool searching = !search_.trimmed().isEmpty();
  const int itemsLeft = int(itemMatches_.size()) - shownItems_, vouchersLeft = int(rowMatches_.size()) - shownVouchers_;
  CreditNoteVoucherLines view;
  view.countLine = OnbFmt::count(count) + QLatin1Char(' ') +
                                            (count == 1 ? QStringLiteral("voucher") : QStringLiteral("vouchers")) +
                                            QStringLiteral(" · Sales excluding GST");
  view.total = QbMoney::compact(total);
  view.exactLine = QbMoney::exact(total) + QStringLiteral(" Credit Notes");
  view.unavailable = ca::text(r, "state") == u"unavailable";
  view.summary = ca::text(r, "summary");
  view.itemsEmpty = !itemMatches_.empty() ? QString()
                                         : searching          ? QStringLiteral("No recorded items match this search.")
                                                              : QStringLiteral("No item lines recorded on these Credit Notes.");
  view.vouchersEmpty = !rowMatches_.empty() ? QString()
                                            : searching         ? QStringLiteral("No Credit Notes match this search.")
                                                                : QStringLiteral("No Credit Notes in this period.");
  view.itemsMore = itemsLeft > 0 ? QStringLiteral("Load %1 more items").arg(std::min(10, itemsLeft)) : QString();
  view.vouchersMore = vouchersLeft > 0 ? QStringLiteral("Load %1 more").arg(std::min(10, vouchersLeft)) : QString();
  return view;
}

QStringList CreditNoteVoucherScreenState::infoTexts() const {
  if (!reply_) return {};
  QStringList out;
  for (const char* key : {"summary", "info", "basis_label", "field_info"}) {
    const Json* v = ca::at(*reply_, key);
    if (v && v->is_array()) {
      for (const Json& e : *v) out.push_back(ca::text(&e));
    } else if (v && !v->is_null()) {
      out.push_back(ca::text(v));
    }
  }
  out.removeAll(QString());
  return out;
}

void CreditNoteVoucherScreenState::loadMoreVouchers() {
  const int left = int(rowMatches_.size()) - shownVouchers_;
  if (left <= 0) return;
  shownVouchers_ += std::min(10, left);
  rebuild();
}

void CreditNoteVoucherScreenState::loadMoreItems() {
  const int left = int(itemMatches_.size()) - shownItems_;
  if (left <= 0) return;
  shownItems_ += std::min(10, left);
  rebuild();
}

void CreditNoteVoucherScreenState::openVoucher(const QString& guid) {
  if (guid.isEmpty() || opening_) return;
  for (const Json& r : rows_)
    if (ca::text(r, "voucher_guid") == guid) return launchAndLog(open(r), QStringLiteral("[CUSTOMER ANALYSIS] "));
  for (const Json& r : itemRows_)
    if (ca::text(r, "voucher_guid") == guid) return launchAndLog(open(r), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

QCoro::Task<void> CreditNoteVoucherScreenState::open(Json row) {
  if (opening_ || !in_.openVoucher) co_return;
  if (in_.isCurrent && !in_.isCurrent()) co_return;
  QPointer<CreditNoteVoucherScreenState> self(this);
  opening_ = true;
  rebuild();
  Json request = in_.request;
  request["voucher_guid"] = json::toStd(ca::text(row, "voucher_guid"));
  bool failed = false;
  try {
    auto job = in_.openVoucher->open(std::move(request));
    co_await std::move(job);
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[CUSTOMER ANALYSIS] credit note unopened: ") + QString::fromUtf8(e.what()));
    failed = true;
  }
  if (!self || self->closed_) co_return;
  if (failed) Q_EMIT snack(kCreditVoucherUnopened);
  opening_ = false;
  rebuild();
}

// --- the track ----------------------------------------------------------------------------------------------

CreditShareTrackItem::CreditShareTrackItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &CreditShareTrackItem::lookChanged, this, [this] { update(); });
}

void CreditShareTrackItem::paint(QPainter* painter) {
  const cn::TrackPaint t = cn::trackPaint(position_, zero_, width(), height());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  const double r = height() / 2;
  painter->setBrush(track_);
  painter->drawRoundedRect(t.track, r, r);
  if (t.bar) {
    painter->setBrush(line_);
    painter->drawRoundedRect(*t.bar, r, r);
  }
  if (t.zeroX) {
    painter->setPen(QPen(zeroColour_, 1));
    painter->drawLine(QPointF(*t.zeroX, 0), QPointF(*t.zeroX, height()));
  }
}
