/*
 * Turns one headline reply into the list of lines that shows a company's closing stock value.
 * open() stores what the opener passed and load() starts fetch(); redraw() then rebuilds the whole
 * list from reply_, date_, companyName_ and aboutOpen_, so a change to one of these shows only
 * after a redraw. A line's action word comes back to actFlow(), which toggles the About text, asks
 * for another day or pushes the godown page.
 */
#include "final/question_bank/stock/stock_closing_value_screen.h"

#include "core/errors.h"
#include "core/reply_check.h"
#include "core/service_code_error.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/question_bank/stock/stock_question_texts.h"
#include "kits/base/navigator.h"
#include "kits/final_shared/final_as_on_picker.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/qb/stock_headline_api.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace stock_closing {

QString failureMessage(const std::exception& error, const QString& general) {
  // Just these two codes let the server's sentence through; another code, or another type of
  // exception, gives `general`.
  if (const auto* coded = dynamic_cast<const ServiceCodeError*>(&error))
    if (coded->code() == u"STOCK_DATE_OUTSIDE_BOOKS" || coded->code() == u"STOCK_DATE_COVERAGE_UNAVAILABLE") return coded->userMessage();
  return general;
}

}  // namespace stock_closing

namespace {
const QString kClosingValuePrefix = u"[CLOSING STOCK] "_s;
}

StockClosingValueScreenState::StockClosingValueScreenState(QObject* parent)
    : StockClosingState(kClosingValuePrefix, stock_closing::kGeneralFailure, parent) {
  // Called here because redraw() is pure virtual in the base. With no reply yet, the list holds
  // just the company and date lines.
  redraw();
}

void StockClosingValueScreenState::open(const QVariantMap& p) {
  const QString date = stock_texts::asOnDay(p);
  const QString company = p.value(u"companyGuid"_s).toString();
  const CallRoutePtr route = questionRouteOf(p);
  companyName_ = p.value(u"companyName"_s).toString();
  periodApi_ = p.value(u"periodApi"_s).toBool();
  setShown(true);
  // A new name alone changes no figure.
  if (opened_ && company == companyGuid_ && date == inputDate_ && route == route_) {
    redraw();
    return;
  }
  // canFetch() answers opened_, so this is set before load(), as are the values fetch() reads.
  opened_ = true;
  companyGuid_ = company;
  inputDate_ = date_ = date;
  route_ = route;
  load();
}

QCoro::Task<Json> StockClosingValueScreenState::fetch() {
  StockHeadlineApi api(route_);
  auto job = api.read(date_, companyGuid_);
  Json reply = co_await std::move(job);
  // The labels are worded from `presentation`, so a reply without that object counts as a failed
  // read instead of being drawn with blank labels.
  if (!json::member(reply, "presentation").is_object()) throw FormatError(stock_closing::kNoPresentation);
  co_return reply;
}

QString StockClosingValueScreenState::words(const char* key, const QString& fallback) const {
  // The fallback stands in for a missing reply or a value that is not a string; an empty string
  // from the reply is kept.
  if (!reply_) return fallback;
  const Json& v = json::member(json::member(*reply_, "presentation"), key);
  return v.is_string() ? json::text(v) : fallback;
}

QString StockClosingValueScreenState::title() const { return words("screen_title", u"Closing stock value"_s); }

void StockClosingValueScreenState::redraw() {
  std::vector<StockReportLine> lines;
  // The returned pointer is into the vector and holds only until the next add, which may move the
  // lines; set link or expanded at once.
  const auto add = [&](QString key, StockLineRole::Role role, QString label, QString action = {}) {
    StockReportLine l;
    l.key = std::move(key);
    l.role = std::move(role);
    l.label = std::move(label);
    l.action = std::move(action);
    lines.push_back(std::move(l));
    return &lines.back();
  };
  add(u"closing-stock-company"_s, StockLineRole::Company, companyName_);
  add(u"closing-stock-change-date"_s, StockLineRole::Summary, u"As on "_s + OnbFmt::date(date_) + u" · Change"_s, u"date"_s)->link = true;
  if (reply_) {
    const Json& r = *reply_;
    const QString basis = json::textAt(r, "basis");
    // Only a JSON true counts: a missing member or the text "true" leaves the value unavailable.
    const bool available = json::member(r, "value_available") == Json(true);
    const QString information = json::textAt(r, "information");
    add(u"closing-stock-hero-label"_s, StockLineRole::CardTitle, words("hero_label"));
    if (available) {
      const QString exact = json::textAt(json::member(r, "exact_decimal"), "value");
      bool ok = false;
      const double n = exact.toDouble(&ok);
      add(u"closing-stock-value"_s, StockLineRole::Hero, ok && std::isfinite(n) ? QbMoney::compact(n) : QbMoney::exactText(exact));
      add(u"closing-stock-exact"_s, StockLineRole::Summary, QbMoney::exactText(exact));
    } else {
      add(u"closing-stock-unavailable"_s, StockLineRole::Heading, words("unavailable_label"));
    }
    if (basis == u"inventory") add(u"closing-stock-basis"_s, StockLineRole::Summary, words("inventory_basis"));
    if (basis == u"typed") {
      add(u"closing-stock-basis"_s, StockLineRole::Summary, words("manual_basis"));
      add(u"closing-stock-manual-disclaimer"_s, StockLineRole::Summary, words("manual_disclaimer"));
    }
    // Without a value the information stands in the open; with one, it is found only under the
    // About section.
    if (!available) add(u"closing-stock-information"_s, StockLineRole::Summary, information);
    add(u"closing-stock-divider"_s, StockLineRole::Divider, {});
    if (basis == u"typed") add(u"closing-stock-manual-split-note"_s, StockLineRole::Summary, words("manual_drill_note"));
    if (basis == u"inventory") add(u"closing-stock-godowns"_s, StockLineRole::Summary, words("godown_action", u"Godown-wise stock"_s), u"godowns"_s)->link = true;
    StockReportLine* about = add(u"closing-stock-about"_s, StockLineRole::Section, u"How this value is recorded"_s, u"about"_s);
    about->expanded = aboutOpen_;
    if (aboutOpen_) add(u"closing-stock-about-text"_s, StockLineRole::Summary, information);
  }
  lines_->setRows(std::move(lines));
  Q_EMIT linesChanged();
}

QCoro::Task<void> StockClosingValueScreenState::actFlow(QString action) {
  // The date picker suspends this coroutine and the screen may be destroyed meanwhile, so members
  // are touched afterwards only through this pointer.
  QPointer<StockClosingValueScreenState> self(this);
  if (action == u"about") {
    aboutOpen_ = !aboutOpen_;
    redraw();
    co_return;
  }
  if (action == u"date") {
    auto job = doors_->pickAsOn(dialogs(), date_, u"Stock as on date"_s, periodApi_, route_);
    const std::optional<QString> chosen = co_await std::move(job);
    // A picker left without a choice, or a screen closed while it was open, changes nothing.
    if (self && self->isShown() && chosen) self->changeDateTo(*chosen);
    co_return;
  }
  // The basis is tested again because act() takes any string, not just the actions of lines now
  // shown.
  if (action == u"godowns" && reply_ && json::textAt(*reply_, "basis") == u"inventory") {
    QVariantMap p{{u"companyGuid"_s, companyGuid_}, {u"companyName"_s, companyName_}, {u"asOnYmd"_s, date_},
                  {u"grouping"_s, u"godowns"_s}, {u"call"_s, QVariant::fromValue(route_)}};
    auto job = doors_->push(ScreenIds::stockMoneyGodowns, std::move(p));
    co_await std::move(job);
  }
}
