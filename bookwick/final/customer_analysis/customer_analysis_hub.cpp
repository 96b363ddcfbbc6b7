/*
 * Turns the page's reply and its reports into what the hub shows: a deck of findings paged one at
 * a time, links to context reports, and a list of further reports that grows in steps. A rebuild
 * reads the deck ids from the reply, works out the remaining rows, refills the three models and
 * then signals the view. The page owns the reports and loading states, while the hub holds the
 * deck position, row count, measured card heights and one card object per finding id. Ids decide
 * the routing: a tap ends in the page's routine callback, its report callback, or a signal
 * carrying a reply for a separate page. Most readings depend on the current finding, so the deck
 * and its position must be settled before they are asked for.
 */
#include "final/customer_analysis/customer_analysis_hub.h"

#include "core/async.h"
#include "final/customer_analysis/customer_analysis_page.h"
#include "final/customer_analysis/customer_analysis_reading.h"
#include "final/customer_analysis/customer_promoted_swipes.h"
#include "final/customer_analysis/customer_report_dates.h"
#include "final/customer_analysis/customer_sales_performance.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

namespace ca = customer_analysis;

namespace {

const QString kUnread = QStringLiteral("This analysis could not be read.");
const QString kNoFinding = QStringLiteral("No distinct finding for this period. Your reports are below.");

// Matches the whole id, case included, so an id that merely starts like a listed one does not
// count.
bool in(const QString& id, std::initializer_list<const char16_t*> ids) {
  for (const char16_t* i : ids)
    if (id == QStringView(i)) return true;
  return false;
}

// A missing list, or one that is no array, reads as empty, and entries that are not strings are
// dropped, so callers can loop over the result without checks.
QStringList idList(const Json* list) {
  QStringList out;
  if (list && list->is_array())
    for (const Json& e : *list)
      if (e.is_string()) out << ca::text(&e);
  return out;
}

QStringList deckOf(const Json& reply) { return idList(ca::at(reply, "deck")); }
QStringList contextOf(const Json& reply) { return idList(ca::at(ca::map(reply, "attention"), "context")); }
// The related map is keyed by finding id; a finding without an entry has no related reports, which
// is not an error.
QStringList relatedOf(const Json& reply, const QString& id) {
  const Json& related = ca::map(ca::map(reply, "attention"), "related");
  const auto it = related.find(json::toStd(id));
  return it == related.end() ? QStringList() : idList(&*it);
}

// Reports by id in the reply's order: a later report of an id already seen takes that place. The reports stay
// the page's own (one of them can rank every customer of the books).
std::vector<const Json*> orderedReports(const std::vector<Json>& reports) {
  // The result points into the vector passed in, so it must not outlive that vector or any change
  // to it. With ids A, B, A the result is the second A, then B: the place comes from the first
  // sighting, the content from the last.
  std::vector<const Json*> out;
  std::map<QString, size_t> at;
  for (const Json& r : reports) {
    const QString id = ca::text(r, "id");
    if (const auto it = at.find(id); it != at.end()) {
      out[it->second] = &r;
      continue;
    }
    // The size is taken before the push, so it is the index the new entry is about to get.
    at.emplace(id, out.size());
    out.push_back(&r);
  }
  return out;
}

// Goes through JSON text to reach Qt's types; anything other than an object comes out as an empty
// map.
QVariantMap variantOf(const Json& map) { return QJsonDocument::fromJson(json::dump(map)).object().toVariantMap(); }

// Text that does not parse as yyyyMMdd is handed back as it came, so the view still shows what was
// sent.
QString fullDate(const QString& ymd) {
  const QDate d = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
  return d.isValid() ? OnbFmt::fullDate(d) : ymd;
}

}  // namespace

namespace customer_hub {

// These ids open through the page's openRoutine callback instead of as a full report, and
// reportRows leaves them out of its first pass. Adding an id here changes both.
bool isRoutineFinding(const QString& id) {
  return in(id, {u"stock.customer_traded_margin", u"customer.concentration_position", u"customer.overdue_movement",
                 u"customer.recent_sales_orders", u"customer.ageing"});
}

// For these ids the hub offers the finding's own dates in place of the page's period button,
// provided the report has been read; see periodKind.
bool isSalesPeriodFinding(const QString& id) {
  return in(id, {u"S1", u"S2", u"S5", u"S8", u"I1", u"I2", u"I5", u"I6", u"I7"});
}

// S1 opens as I6 when an I6 report is at hand, and as itself otherwise. Every other finding keeps
// its id.
QString effectiveId(const QString& finding, const std::map<QString, Json>& reportsById) {
  return finding == u"S1" && reportsById.count(QStringLiteral("I6")) ? QStringLiteral("I6") : finding;
}

QString deckActionLabel(const QString& d, const QString& e) {
  // Tested before the table because it depends on both ids. S1 without an I6 report has no entry
  // below and falls through to the general label.
  if (d == u"S1" && e == u"I6") return QStringLiteral("What drove the change?");
  static const std::pair<const char16_t*, const char16_t*> labels[] = {
      {u"I6", u"See what drove Sales"},
      {u"S5", u"See both sides"},
      {u"customer.rankings", u"View all customer rankings"},
      {u"customer.payment_speed", u"See payment history"},
      {u"customer.concentration_position", u"View both shares"},
      {u"customer.overdue_movement", u"View overdue position"},
      {u"customer.recent_sales_orders", u"View order & item evidence"},
      {u"customer.ageing", u"View ageing bands"},
      {u"stock.customer_traded_margin", u"See item-wise margin"},
  };
  for (const auto& [id, label] : labels)
    if (d == QStringView(id)) return QString::fromUtf16(label);
  return QStringLiteral("Open full report");
}

// Tries the read report first, its title and then its label if there is no title. An empty result
// moves on to the routine list, and an id found in neither gets a general text, so a link is not
// left blank for want of a report.
QString reportLabel(const QString& id, const std::map<QString, Json>& reportsById, const Json& reply) {
  if (const auto it = reportsById.find(id); it != reportsById.end()) {
    const Json* title = ca::at(it->second, "title");
    const QString text = title && !title->is_null() ? ca::text(title) : ca::text(it->second, "label");
    if (!text.isEmpty()) return text;
  }
  for (const Json& r : ca::maps(reply, "routine_reports"))
    if (ca::text(r, "id") == id) return ca::text(r, "label");
  return QStringLiteral("Open report");
}

// Gathers every id the hub already offers in the deck, its related links or the context links, so
// that reportRows does not list it again.
QSet<QString> shownIds(const Json& reply) {
  QSet<QString> shown;
  const QStringList deck = deckOf(reply);
  for (const QString& d : deck) {
    shown.insert(d);
    for (const QString& r : relatedOf(reply, d)) shown.insert(r);
  }
  for (const QString& c : contextOf(reply)) shown.insert(c);
  // The S1 card leads to I6, so I6 counts as shown even when the reply does not name it as
  // related.
  if (deck.contains(QStringLiteral("S1"))) shown.insert(QStringLiteral("I6"));
  return shown;
}

// Full reports come first in the order given, then the routine ones in the reply's order. The rows
// are copies, so they stay valid after the page's reports change.
std::vector<Json> reportRows(const Json& reply, const std::vector<const Json*>& reportsInOrder) {
  const QSet<QString> shown = shownIds(reply);
  std::vector<Json> rows;
  for (const Json* r : reportsInOrder) {
    const QString id = ca::text(*r, "id");
    // Payment speed and the routine findings are dropped here even when the deck does not show
    // them; they can still enter through the routine list below.
    if (shown.contains(id) || id == u"customer.payment_speed" || isRoutineFinding(id)) continue;
    rows.push_back(*r);
  }
  for (const Json& r : ca::maps(reply, "routine_reports")) {
    const QString id = ca::text(r, "id");
    if (id == u"customer.summary" || id == u"customer.dues") continue;
    // The traded margin is the exception: its routine row stays in the list even while the deck or
    // a link shows it.
    if (shown.contains(id) && id != u"stock.customer_traded_margin") continue;
    rows.push_back(r);
  }
  return rows;
}

}  // namespace customer_hub

namespace hub = customer_hub;

CustomerAnalysisHubState::CustomerAnalysisHubState(CustomerAnalysisPageState* page)
    : QObject(page),
      page_(page),
      deckModel_(analysisRowModel(this)),
      contextModel_(analysisRowModel(this)),
      rowsModel_(analysisRowModel(this)) {}

const Json& CustomerAnalysisHubState::reply() const {
  static const Json empty = Json::object();
  const auto& r = page_->inputs().reply;
  return r && r->is_object() ? *r : empty;
}

const std::map<QString, Json>& CustomerAnalysisHubState::byId() const { return page_->reportsById(); }

// Null means no report with that id has been read, which callers must test. The pointer borrows
// from the page's map, so use it at once and do not store it.
const Json* CustomerAnalysisHubState::reportOf(const QString& id) const {
  const auto& all = byId();
  const auto it = all.find(id);
  return it == all.end() ? nullptr : &it->second;
}

// With reset the hub goes back to the first card, five rows and no measured heights; without it
// the reader's place is kept as far as the new deck allows.
void CustomerAnalysisHubState::rebuild(bool reset) {
  if (reset) {
    deckPage_ = 0;
    visibleRows_ = 5;
    cardHeights_.clear();
  }
  // The page works its reports out once a reply and report read; every property of the hub looks them up by id
  // there (a later report of an id wins).
  const std::vector<Json>& reports = page_->reports();
  deck_.clear();
  for (const QString& d : deckOf(reply())) deck_.push_back(d);
  // A shorter deck pulls the page back to its last card: on page 2 of three cards, a new deck of
  // two gives page 1. An empty deck gives 0, and currentId then returns an empty id.
  if (deckPage_ >= int(deck_.size())) deckPage_ = std::max(0, int(deck_.size()) - 1);
  rows_ = hub::reportRows(reply(), orderedReports(reports));
  // A report read for a new period is measured again.
  for (const QString& d : deck_)
    if (page_->isLoading(d)) cardHeights_.erase(d);
  // The models are filled before any signal goes out, so a view that reads back on a signal finds
  // the new deck and rows together.
  refreshModels();
  Q_EMIT deckPageChanged();
  Q_EMIT deckHeightChanged();
  Q_EMIT hubChanged();
}

void CustomerAnalysisHubState::refreshModels() {
  setModelRows(deckModel_, deckRows());
  setModelRows(contextModel_, contextRows());
  setModelRows(rowsModel_, shownRows());
}

CustomerAnalysisHubHeader CustomerAnalysisHubState::header() const {
  const CustomerAnalysisHeader h = page_->header();
  return {h.customerName, h.partyScopeLabel, currentId() == u"S6" ? page_->inputs().companyName : QString()};
}

void CustomerAnalysisHubState::setDeckPage(int page) {
  // The inner max keeps the upper bound at 0 for an empty deck; without it the bound would be -1,
  // below the lower one, which std::clamp does not allow.
  page = std::clamp(page, 0, std::max(0, int(deck_.size()) - 1));
  if (page == deckPage_) return;
  deckPage_ = page;
  // Only the traded margin cares which page is in view: it asks its question then.
  const auto& byId = this->byId();
  // The deck position is already the new one here, so the comparison with currentId is true for
  // the card coming into view and false for the one being left.
  for (const auto& [id, card] : cards_)
    if (card->kind() == HubCardState::Kind::TradedMargin)
      if (const auto r = byId.find(id); r != byId.end())
        card->setFinding(r->second, false, id == currentId(), page_->inputs().loadReport, textScale_, dark_);
  Q_EMIT deckPageChanged();
  Q_EMIT deckHeightChanged();
  Q_EMIT hubChanged();
}

void CustomerAnalysisHubState::setLook(double textScale, bool dark) {
  if (qFuzzyCompare(textScale, textScale_) && dark == dark_) return;
  // Both values are stored before the refresh because deckRows passes them on to every card it
  // sets.
  textScale_ = textScale;
  dark_ = dark;
  refreshModels();
  Q_EMIT hubChanged();
}

QObject* CustomerAnalysisHubState::metrics() const { return page_->inputs().metrics; }

// Gives no dates unless the current finding carries its own period and its report is read, so the
// date control does not show dates of another finding.
FinalDateSelection CustomerAnalysisHubState::findingDatesMain() const {
  const Json* r = reportOf(currentId());
  if (!r || periodKind() != Period::FindingDates) return FinalDateSelection::none();
  const Json& sel = ca::map(*r, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "from_date"), ca::text(sel, "to_date"));
}

FinalDateSelection CustomerAnalysisHubState::findingDatesComparison() const {
  const Json* r = reportOf(currentId());
  if (!r || periodKind() != Period::FindingDates) return FinalDateSelection::none();
  const Json& sel = ca::map(*r, "selections");
  return customer_report_dates::reportRange(ca::text(sel, "compare_from_date"), ca::text(sel, "compare_to_date"));
}

void CustomerAnalysisHubState::applyFindingDates(const QString& from, const QString& to,
                                                 std::optional<std::pair<QString, QString>> compare) {
  const Json* r = reportOf(currentId());
  if (!r) return;
  // When no request can be made from the dates, nothing is sent and the current report stays as it
  // is.
  if (const std::optional<Json> request = customer_report_dates::customDatesRequest(*r, from, to, compare))
    launchAndLog(page_->changeSalesPeriod(*r, *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

// Changing the main period sends the comparison dates along when there are any, so they are not
// lost by the change.
void CustomerAnalysisHubState::applyFindingMain(const QVariantMap& period) {
  const FinalDateSelection cmp = findingDatesComparison();
  std::optional<std::pair<QString, QString>> compare;
  if (cmp.chosen())
    compare = std::pair{cmp.fromYmd, cmp.toYmd};
  applyFindingDates(period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString(), compare);
}

// The mirror case: the main dates are taken from the report as read, and only the comparison comes
// from the picker.
void CustomerAnalysisHubState::applyFindingComparison(const QVariantMap& period) {
  const FinalDateSelection main = findingDatesMain();
  applyFindingDates(main.fromYmd, main.toYmd,
                    std::pair{period.value(QStringLiteral("fromYmd")).toString(), period.value(QStringLiteral("toYmd")).toString()});
}

QString CustomerAnalysisHubState::currentId() const {
  return deck_.empty() ? QString() : deck_[size_t(deckPage_)];
}

QString CustomerAnalysisHubState::periodText() const {
  const QString current = currentId();
  // Ageing is a position on one day, so it shows its own date; if the report is unread or has no
  // date, the period label of the reply is used as for other findings.
  if (current == u"customer.ageing") {
    const Json* r = reportOf(current);
    const QString asOn = r ? ca::text(*r, "as_on") : QString();
    if (!asOn.isEmpty()) return QStringLiteral("As on ") + fullDate(asOn);
  }
  const Json* label = ca::at(ca::map(reply(), "periods"), "current_label");
  return label && !label->is_null() ? ca::text(label) : ca::text(reply(), "period_label");
}

CustomerAnalysisHubState::Period CustomerAnalysisHubState::periodKind() const {
  const QString current = currentId();
  // A sales finding whose report has not been read falls through to the page's period button,
  // since there are no report selections to edit.
  if (hub::isSalesPeriodFinding(current) && reportOf(current)) return Period::FindingDates;
  if (current == u"S6") return Period::None;
  return Period::Button;
}

bool CustomerAnalysisHubState::currentLoading() const { return page_->isLoading(currentId()); }

QString CustomerAnalysisHubState::currentError() const { return page_->errorOf(currentId()).value_or(QString()); }

QString CustomerAnalysisHubState::positionText() const {
  if (deck_.size() < 2) return {};
  return QString::number(deckPage_ + 1) + QStringLiteral(" / ") + QString::number(deck_.size());
}

// Empty while there is a card to show; otherwise the server's message wins over the built-in one.
QString CustomerAnalysisHubState::emptyText() const {
  if (!deck_.empty()) return {};
  const QString message = ca::text(reply(), "empty_message");
  return message.isEmpty() ? kNoFinding : message;
}

QString CustomerAnalysisHubState::attentionNotice() const { return ca::text(reply(), "attention_notice"); }

qreal CustomerAnalysisHubState::deckHeight() const {
  const auto it = cardHeights_.find(currentId());
  // 520 holds the space until the view has measured the current card.
  return it == cardHeights_.end() ? 520 : it->second;
}

// Besides building the rows this creates and updates the card objects, so calling it is not a
// plain read even though it is const.
QVariantList CustomerAnalysisHubState::deckRows() const {
  const auto& byId = this->byId();
  QVariantList out;
  int index = 0;
  for (const QString& d : deck_) {
    const QString position = deck_.size() < 2 ? QString()
                                              : QString::number(++index) + QStringLiteral(" / ") + QString::number(deck_.size());
    const QString e = hub::effectiveId(d, byId);
    const auto it = byId.find(d);
    QVariantList related;
    for (const QString& r : relatedOf(reply(), d)) {
      // Leaves out a related report that the card's main action already opens, and one that has
      // not been read. For S1 with I6 at hand, I6 is therefore not repeated as a link.
      if (r == e || !byId.count(r)) continue;
      related.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("related-") + d + u'-' + r},
                                    {QStringLiteral("id"), r},
                                    {QStringLiteral("text"), QStringLiteral("Related: ") + hub::reportLabel(r, byId, reply())}});
    }
    QObject* card = nullptr;
    if (it != byId.end()) {
      // Cards are kept by finding id, so a refresh updates the object the view already holds and
      // its signals are connected once, when it is made.
      HubCardState*& c = const_cast<CustomerAnalysisHubState*>(this)->cards_[d];
      if (!c) {
        c = new HubCardState(const_cast<CustomerAnalysisHubState*>(this));
        CustomerAnalysisPageState* page = page_;
        const QString id = d;
        connect(c, &HubCardState::drill, page, [page, id](const QString& key) {
          // The report is looked up when the signal arrives, not captured with the connection, so
          // a drill works on the latest reading and does nothing if the report has gone.
          const auto& byId = page->reportsById();
          if (const auto r = byId.find(id); r != byId.end()) page->openSupporting(r->second, key);
        });
        connect(c, &HubCardState::band, page, [page, id](const QString& band) {
          const auto& byId = page->reportsById();
          const auto r = byId.find(id);
          if (r == byId.end() || !page->inputs().openRoutine) return;
          // The band is added to a copy; the page's own report must stay as it was read.
          Json routine = r->second;
          routine["band"] = json::toStd(band);
          page->inputs().openRoutine(std::move(routine));
        });
      }
      // True for ageing, and for S1 when its report brings a non-empty performance map; an S1
      // without one takes the other path in the card.
      const bool hubDrawn = d == u"customer.ageing" || (d == u"S1" && !ca::map(it->second, "performance").empty());
      c->setFinding(it->second, hubDrawn, d == currentId(), page_->inputs().loadReport, textScale_, dark_);
      card = c;
    }
    // A finding with no report still gets its row, with a null card, no action and the unread
    // text, so deck positions keep matching the ids in deck_.
    out.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("deck-") + d},
                              {QStringLiteral("id"), d},
                              {QStringLiteral("effectiveId"), e},
                              {QStringLiteral("readable"), it != byId.end()},
                              {QStringLiteral("unreadText"), kUnread},
                              {QStringLiteral("title"), hub::reportLabel(d, byId, reply())},
                              {QStringLiteral("actionShown"), it != byId.end() && d != u"S3" && d != u"S6"},
                              {QStringLiteral("actionLabel"), hub::deckActionLabel(d, e)},
                              {QStringLiteral("related"), related},
                              {QStringLiteral("position"), position},
                              {QStringLiteral("card"), QVariant::fromValue(card)}});
  }
  return out;
}

QVariantList CustomerAnalysisHubState::contextRows() const {
  const auto& byId = this->byId();
  QVariantList out;
  for (const QString& id : contextOf(reply()))
    if (byId.count(id))
      out.push_back(QVariantMap{{QStringLiteral("key"), QStringLiteral("context-") + id},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("text"), hub::reportLabel(id, byId, reply())}});
  return out;
}

QVariantList CustomerAnalysisHubState::shownRows() const {
  QVariantList out;
  // visibleRows_ may run past the end: with 12 rows the list shows 5, then 10, then 12 while the
  // counter stands at 15.
  for (int i = 0; i < std::min(visibleRows_, int(rows_.size())); ++i) {
    const Json& r = rows_[size_t(i)];
    const QString id = ca::text(r, "id");
    const bool report = ca::at(r, "title") != nullptr;
    const Json* title = ca::at(r, "title");
    // The prefix records whether the row has a title key, which keeps a report and a routine entry
    // of the same id apart. openRow rebuilds the key by the same test, so the two must change
    // together.
    out.push_back(QVariantMap{{QStringLiteral("key"), (report ? QStringLiteral("report-") : QStringLiteral("routine-")) + id},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("text"), report && title && !title->is_null() ? ca::text(title)
                                                                                           : ca::text(r, "label")}});
  }
  return out;
}

void CustomerAnalysisHubState::loadMore() {
  if (!moreRows()) return;
  visibleRows_ += 5;
  setModelRows(rowsModel_, shownRows());
  Q_EMIT hubChanged();
}

void CustomerAnalysisHubState::setCardHeight(const QString& id, qreal height) {
  // A card that is not laid out yet can report no height; storing that would collapse the deck, as
  // deckHeight prefers a stored value to its default.
  if (height <= 0) return;
  if (const auto it = cardHeights_.find(id); it != cardHeights_.end() && qFuzzyCompare(it->second, height)) return;
  cardHeights_[id] = height;
  // Heights of other cards are kept silently and take effect when their page comes into view.
  if (id == currentId()) Q_EMIT deckHeightChanged();
}

void CustomerAnalysisHubState::deckAction(int index) {
  if (index < 0 || index >= int(deck_.size())) return;
  const QString d = deck_[size_t(index)];
  const Json* r = reportOf(d);
  if (!r) return;
  const auto& in = page_->inputs();
  // The special routes are tested before the general one. A routine finding hands over its whole
  // report, while payment speed sends a small request built from the reply's selections.
  if (hub::isRoutineFinding(d)) {
    if (in.openRoutine) in.openRoutine(*r);
    return;
  }
  if (d == u"customer.payment_speed") {
    if (in.openRoutine)
      in.openRoutine(Json{{"id", "customer.payment_speed"}, {"selections", ca::map(reply(), "selections")},
                          {"velmora_payment", true}});
    return;
  }
  // The deck action swaps S1 for I6 where it can, and asks for the share view for S5.
  openReport(hub::effectiveId(d, byId()), d == u"S5");
}

// Unlike the deck action, a link opens exactly the id it names, with no swap of S1, and a
// non-routine id goes on to openReport even without a read report.
void CustomerAnalysisHubState::openLink(const QString& id) {
  const Json* r = reportOf(id);
  if (hub::isRoutineFinding(id)) {
    if (r && page_->inputs().openRoutine) page_->inputs().openRoutine(*r);
    return;
  }
  openReport(id);
}

// The key is matched against all rows, not just those on view; an unknown key does nothing.
void CustomerAnalysisHubState::openRow(const QString& key) {
  for (const Json& r : rows_) {
    const QString id = ca::text(r, "id");
    if (ca::at(r, "title") && key == QStringLiteral("report-") + id) return openReport(id);
    if (!ca::at(r, "title") && key == QStringLiteral("routine-") + id) {
      if (page_->inputs().openRoutine) page_->inputs().openRoutine(r);
      return;
    }
  }
}

void CustomerAnalysisHubState::retryPeriod() {
  const QString id = currentId();
  const Json* r = reportOf(id);
  // Repeats the request the page holds for this finding; without one, or without a report to apply
  // it to, there is nothing to retry.
  const std::optional<Json> request = page_->periodRequestOf(id);
  if (r && request) launchAndLog(page_->changeSalesPeriod(*r, *request), QStringLiteral("[CUSTOMER ANALYSIS] "));
}

void CustomerAnalysisHubState::choosePeriod() { page_->choosePeriod(); }

void CustomerAnalysisHubState::openReport(const QString& id, bool velmoraShare) {
  const auto& in = page_->inputs();
  // Rankings go out by their own signal with the first matching report of the reply and a customer
  // name, falling back from name to customer. If the reply has no such report, nothing opens.
  if (id == u"customer.rankings") {
    for (const Json& r : ca::maps(reply(), "reports"))
      if (ca::text(r, "id") == id) {
        const Json& identity = page_->identity();
        QString name = ca::text(identity, "name");
        if (name.isEmpty()) name = ca::text(identity, "customer");
        Q_EMIT rankingsRequested(variantOf(r), name);
        return;
      }
    return;
  }
  const std::optional<Json> stored = page_->storedReply(id);
  // The callback is given just an id and empty selections, so it is used when no reply has been
  // stored for the report. A stored one, for instance after a change of dates, takes the path
  // below so that the new page opens on the same reading.
  if (in.openReport && !velmoraShare && !stored) {
    in.openReport(id, Json::object());
    return;
  }
  // A page of its own over this reply, each report as last read.
  Json copy = reply();
  if (stored) {
    const Json& sel = ca::map(*stored, "selections");
    // The opened report's own selections replace those of the whole reply, unless they are empty.
    if (!sel.empty()) copy["selections"] = sel;
  }
  Json reports = Json::array();
  for (const Json& r : ca::maps(reply(), "reports")) {
    const std::optional<Json> again = page_->storedReply(ca::text(r, "id"));
    // Other reports with a stored reply are swapped in too, in their original places; the rest are
    // copied as sent.
    reports.push_back(again ? *again : r);
  }
  copy["reports"] = std::move(reports);
  Q_EMIT reportPageRequested(id, variantOf(copy), velmoraShare && id == u"S5");
}
