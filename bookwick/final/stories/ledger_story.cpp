#include "final/stories/ledger_story.h"

#include "core/reply_check.h"
#include "kits/report/onb_fmt.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

namespace ledger_story {

namespace {

using json::member;

QString text(const Json& map, const char* key) {
  const Json& v = member(map, key);
  return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString();
}

// The exact rupees and paise of an amount, a leading minus for negatives.
QString exact(const Json& v) { return OnbFmt::moneyText(v, true); }

QString withoutMinus(QString t) {
  if (t.startsWith(u'-') || t.startsWith(u'\u2212')) t.remove(0, 1);
  return t;
}

}  // namespace

QString signedMoney(const Json& amount) {
  QString t = exact(amount);
  static const QRegularExpression kLeadingMinus(QStringLiteral("\\A[-\u2212]\\s*"));
  if (kLeadingMinus.match(t).hasMatch()) return t.replace(kLeadingMinus, QStringLiteral("\u2212 "));
  const std::optional<double> n = number(amount);
  return n && *n > 0 ? QStringLiteral("+ ") + t : t;
}

Figures figuresOf(const Json& row) {
  Figures f;
  if (row.is_object() && row.contains("amount")) {
    f.single = signedMoney(row["amount"]);
    return f;
  }
  if (!row.is_object() || !row.contains("credit") || !row.contains("debit")) {
    f.single = QStringLiteral("—");
    return f;
  }
  const bool credit = member(row, "has_credit") == Json(true), debit = member(row, "has_debit") == Json(true);
  if (credit) f.lines << QStringLiteral("+ ") + exact(row["credit"]);
  if (debit) f.lines << QStringLiteral("\u2212 ") + exact(row["debit"]);
  if (!credit && !debit) f.single = exact(row["credit"]);
  return f;
}

Endpoint endpoint(const QString& name, const Json& balance, const QString& above, const QString& below) {
  Endpoint e;
  e.name = name;
  const std::optional<double> n = number(balance);
  if (n && *n > 0) e.side = above;
  if (n && *n < 0) e.side = below;
  e.figure = withoutMinus(exact(balance));
  return e;
}

QString labelOf(const Json& row) {
  if (text(row, "kind") == QLatin1String("month") && member(row, "month").is_string())
    return OnbFmt::month(text(row, "month"));
  const Json& label = member(row, "label");
  return label.is_null() ? QString() : json::textForm(label);
}

QString dateText(const QString& ymd) {
  QString t = OnbFmt::date(ymd).replace(u'-', u' ');
  if (t.size() > 2 && t[0] == u'0' && t[1].isDigit() && t[2] == u' ') t.remove(0, 1);
  return t;
}

QString countLine(const Json& row) {
  const Json& c = member(row, "voucher_count");
  if (c.is_null()) return {};
  const QString n = json::textForm(c);
  const std::optional<double> v = number(c);
  return n + (v && *v == 1 ? QStringLiteral(" voucher") : QStringLiteral(" vouchers"));
}

bool usable(const Json& view) {
  static const QStringList kUsable = {QStringLiteral("available"), QStringLiteral("ready"), QStringLiteral("partial"),
                                      QStringLiteral("no_activity"), QStringLiteral("zero")};
  return kUsable.contains(text(view, "state"));
}

}  // namespace ledger_story

using namespace ledger_story;

// ---- the story views map -------------------------------------------------------------------------------


// ---- state -------------------------------------------------------------------------------------------

struct LedgerStoryState::Model {
  KeyedListModel<LedgerStoryRow> model{{{"identity", &LedgerStoryRow::identity},
                                        {"label", &LedgerStoryRow::label},
                                        {"date", &LedgerStoryRow::date},
                                        {"figure", &LedgerStoryRow::figure},
                                        {"lines", &LedgerStoryRow::lines},
                                        {"countLine", &LedgerStoryRow::countLine},
                                        {"totalsReason", &LedgerStoryRow::totalsReason},
                                        {"reason", &LedgerStoryRow::reason},
                                        {"tappable", &LedgerStoryRow::tappable},
                                        {"voucherLine", &LedgerStoryRow::voucherLine}},
                                       [](const LedgerStoryRow& r) { return r.identity; }};
};

LedgerStoryState::LedgerStoryState(QObject* parent) : QObject(parent), model_(std::make_unique<Model>()) {
  groups_.follow(this, &LedgerStoryState::changed);
}
LedgerStoryState::~LedgerStoryState() = default;

KeyedListModelBase* LedgerStoryState::rowsModel() const { return &model_->model; }
const std::vector<LedgerStoryRow>& LedgerStoryState::rows() const { return model_->model.rows(); }

const std::vector<const Json*>& LedgerStoryState::path() const {
  return view_ == QLatin1String("voucher") ? voucherPath_ : ledgerPath_;
}
std::vector<const Json*>& LedgerStoryState::path() { return view_ == QLatin1String("voucher") ? voucherPath_ : ledgerPath_; }

const Json& LedgerStoryState::viewMap() const {
  static const Json empty = Json::object();
  const Json& v = inputs_.groupings.at(view_.toStdString());
  return v.is_object() ? v : empty;
}

void LedgerStoryState::setInputs(LedgerStoryInputs inputs) {
  const bool reset = !given_ || inputs.storyId != inputs_.storyId || !inputs.groupings.sameAs(inputs_.groupings);
  if (!given_) view_ = inputs.initialView == QLatin1String("voucher") ? QStringLiteral("voucher") : QStringLiteral("ledger");
  given_ = true;
  inputs_ = std::move(inputs);
  if (reset) {
    ledgerPath_.clear();
    voucherPath_.clear();
    counts_.clear();
  }
  rebuild();
}

void LedgerStoryState::setView(const QString& view) {
  if (view != QLatin1String("ledger") && view != QLatin1String("voucher")) return;
  if (view == view_) return;
  view_ = view;
  rebuild();
}

QString LedgerStoryState::branch() const {
  QString key = view_;
  for (const Json* r : path()) key += u'|' + json::textOf(*r, "key");
  return key;
}

void LedgerStoryState::rebuild() {
  static const Json empty = Json::object();
  const Json* found = path().empty() ? json::array(viewMap(), "rows") : json::array(*path().back(), "children");
  const Json& level = found ? *found : empty;
  level_.clear();
  bool allMonths = true;
  if (level.is_array()) {
    level_.reserve(level.size());
    for (const Json& r : level) {
      level_.push_back(r.is_object() ? &r : &empty);
      if (allMonths && json::textOf(r, "kind") != QLatin1String("month")) allMonths = false;
    }
  }
  const QString key = branch();
  shown_ = allMonths ? int(level_.size()) : std::min<int>(int(level_.size()), counts_.value(key, 5));

  std::vector<LedgerStoryRow> rows;
  rows.reserve(size_t(shown_));
  for (int i = 0; i < shown_; ++i) {
    const Json& r = *level_[size_t(i)];
    LedgerStoryRow v;
    v.identity = QStringLiteral("ledger-story-row:") + key + u':' + json::textOf(r, "key") + u':' + json::textOf(r, "source_entry_id");
    v.label = labelOf(r);
    const Json* children = json::array(r, "children");
    const bool hasChildren = children && !children->empty();
    v.voucherLine = json::string(r, "voucher_guid").value_or(QString()).size() > 0;
    v.tappable = hasChildren || v.voucherLine;
    if (v.voucherLine) {
      const std::optional<QString> d = json::string(r, "voucher_date");
      v.date = d ? dateText(*d) : QString();
    }
    const Figures f = figuresOf(r);
    v.figure = f.single;
    v.lines = f.lines;
    v.countLine = countLine(r);
    v.totalsReason = json::string(r, "totals_reason").value_or(QString());
    v.reason = json::string(r, "reason").value_or(QString());
    rows.push_back(std::move(v));
  }
  model_->model.setRows(std::move(rows));

  if (!usable(viewMap())) {
    const QString reason = json::string(viewMap(), "reason").value_or(QString());
    message_ = reason.isEmpty() ? QStringLiteral("This breakdown is unavailable.") : reason;
  } else {
    message_ = level_.empty() ? QStringLiteral("No movements in this period.") : QString();
  }
  Q_EMIT changed();
}

void LedgerStoryState::tap(int index) {
  if (index < 0 || index >= shown_) return;
  const Json* r = level_[size_t(index)];
  const Json* children = json::array(*r, "children");
  if (children && !children->empty()) {
    path().push_back(r);
    rebuild();
    return;
  }
  if (json::string(*r, "voucher_guid").value_or(QString()).isEmpty()) return;
  if (inputs_.onVoucher) inputs_.onVoucher(*r);
}

void LedgerStoryState::loadMore() {
  if (shown_ >= int(level_.size())) return;
  counts_[branch()] = shown_ + 10;
  rebuild();
}

bool LedgerStoryState::back() {
  if (path().empty()) return false;
  path().pop_back();
  rebuild();
  return true;
}

QString LedgerStoryState::heading() const { return path().empty() ? QStringLiteral("Balance movement") : labelOf(*path().back()); }

QString LedgerStoryState::breadcrumb() const {
  if (path().size() < 2) return {};
  QStringList labels;
  for (size_t i = 0; i + 1 < path().size(); ++i) labels << labelOf(*path()[i]);
  return labels.join(QStringLiteral(" › "));
}

QString LedgerStoryState::groupReason() const {
  return path().empty() ? QString() : json::string(*path().back(), "reason").value_or(QString());
}

QString LedgerStoryState::viewReason() const { return json::string(viewMap(), "reason").value_or(QString()); }

QString LedgerStoryState::loadMoreText() const {
  const int left = int(level_.size()) - shown_;
  return left > 0 ? QStringLiteral("Load %1 more").arg(std::min(10, left)) : QString();
}

bool LedgerStoryState::hasTotal() const {
  return !path().empty() && path().back()->is_object() && (path().back()->contains("amount") || path().back()->contains("credit"));
}

QString LedgerStoryState::totalFigure() const { return hasTotal() ? figuresOf(*path().back()).single : QString(); }
QStringList LedgerStoryState::totalLines() const { return hasTotal() ? figuresOf(*path().back()).lines : QStringList(); }

namespace {
const Json& valueOr(const StoryValue& v) {
  static const Json n = nullptr;
  return v ? *v : n;
}
}  // namespace

LedgerStoryEndpoint LedgerStoryState::opening() const {
  return endpoint(QStringLiteral("Opening balance"), valueOr(inputs_.openingBalance), inputs_.aboveZeroLabel, inputs_.belowZeroLabel);
}
LedgerStoryEndpoint LedgerStoryState::closing() const {
  return endpoint(QStringLiteral("Closing balance"), valueOr(inputs_.closingBalance), inputs_.aboveZeroLabel, inputs_.belowZeroLabel);
}

LedgerStoryInfoView LedgerStoryState::information() const {
  const LedgerStoryGroupings& g = inputs_.groupings;
  const Json& total = g.at("total_movement");
  const auto textOf = [](const Json& v) { return v.is_string() ? json::toQString(v.get_ref<const std::string&>()) : QString(); };
  return {.signNote = inputs_.signNote,
          .basis = textOf(g.at("basis")),
          .totalMovement = total.is_null() ? QString() : OnbFmt::moneyText(total, true),
          .navigationInfo = textOf(g.at("navigation_info"))};
}
