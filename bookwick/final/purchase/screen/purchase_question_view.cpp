// What the purchase question page shows: its selectors and choices, the answer's hero, summary, breakup, trend,
// lists and sections, the information lines and the layout switches.
#include "final/purchase/screen/purchase_question_screen.h"
#include "final/purchase/purchase_answer_texts.h"
#include "final/purchase/purchase_evidence.h"
#include "final/purchase/purchase_json.h"
#include "final/purchase/screen/purchase_answer_views.h"
#include "final/purchase/screen/purchase_views.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/views/onb_chart_state.h"
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using purchase_json::at;
using purchase_json::str;
using purchase_json::plainText;

std::optional<QString> PurchaseQuestionScreenState::selectedValue(const QString& kind) const {
  return purchase_rules::selectedValue(kind, drill_.get(), supplierGuid_, ledgerGuid_, itemGuid_, unit_);
}

purchase_rules::SelectedValue PurchaseQuestionScreenState::selector() const {
  return [this](const QString& kind) { return selectedValue(kind); };
}

QString PurchaseQuestionScreenState::selectedLabel(const QString& kind) const {
  return purchase_rules::selectedLabel(choices_, kind, selector());
}

QVariantList PurchaseQuestionScreenState::controls() const {
  const purchase_rules::Classes c = classes();
  if (c.itemSuppliersLanding || listingId_ == u"purchase.overview" || c.recent || c.supplierItems || c.returns || c.tds ||
      c.concentration)
    return {};
  QVariantList out;
  for (const QString& kind : {u"supplier"_s, u"ledger"_s, u"item"_s, u"unit"_s}) {
    const Json& entries = at(choices_.choices, json::toStd(kind + u"_choices"_s).c_str());
    // A kind with no choices to offer still gets its control while it has a value. Otherwise a
    // restriction would apply with nothing on the page to show it.
    if ((!entries.is_array() || entries.empty()) && !selectedValue(kind)) continue;
    out << QVariantMap{{u"kind"_s, kind}, {u"label"_s, selectedLabel(kind)}, {u"key"_s, u"purchase-select-"_s + kind}};
  }
  return out;
}

QStringList PurchaseQuestionScreenState::itemFilterLines() const {
  QStringList out;
  for (const QString& kind : {u"supplier"_s, u"ledger"_s, u"unit"_s})
    if (selectedValue(kind)) out << selectedLabel(kind);
  return out;
}

void PurchaseQuestionScreenState::toggleItemFilters() {
  showItemFilters_ = !showItemFilters_;
  emitAnswer();
}

// The kind is stored and the old query cleared before emitChoice, because choiceEntries reads
// both. A query left from the supplier sheet would otherwise filter the ledger sheet. The sheet is
// requested last, when its title and entries are ready.
void PurchaseQuestionScreenState::choose(const QString& kind) {
  choiceKind_ = kind;
  choiceTitle_ = u"Choose "_s + kind;
  choiceQuery_.clear();
  emitChoice();
  Q_EMIT choiceSheetRequested();
}

void PurchaseQuestionScreenState::setChoiceQuery(const QString& query) {
  choiceQuery_ = query;
  emitChoice();
}

QVariantList PurchaseQuestionScreenState::choiceEntries() const {
  QVariantList out;
  const Json all = purchaseMaps(at(choices_.choices, json::toStd(choiceKind_ + u"_choices"_s).c_str()));
  for (size_t i = 0; i < all.size(); ++i) {
    const QString text = purchase_rules::choiceText(all[i]);
    if (!choiceQuery_.isEmpty() && !text.toLower().contains(choiceQuery_.toLower())) continue;
    // The index is the position in the whole list, not among the filtered rows, because pickChoice
    // looks it up in the unfiltered list. If a query leaves only entries 2 and 5, the rows carry 2
    // and 5. Both methods must therefore build the full list in the same way.
    out << QVariantMap{{u"index"_s, int(i)}, {u"text"_s, text},
                       {u"key"_s, u"purchase-choice-"_s + purchase_rules::choiceId(all[i], choiceKind_)}};
  }
  return out;
}

// An index of -2 leaves the selection alone, as does a hidden page or an unset kind. Another
// negative index, such as -1, clears the kind. Zero or more picks that entry of the full list, and
// an entry without an id clears the kind too.
void PurchaseQuestionScreenState::pickChoice(int index) {
  if (index == -2 || !isShown() || choiceKind_.isEmpty()) return;
  const QString kind = choiceKind_;
  const Json all = purchaseMaps(at(choices_.choices, json::toStd(kind + u"_choices"_s).c_str()));
  std::optional<QString> picked;
  if (index >= 0) {
    if (size_t(index) >= all.size()) return;
    const QString id = purchase_rules::choiceId(all[size_t(index)], kind);
    if (!id.isEmpty()) picked = id;
  }
  // The comparison uses the value now in effect, so choosing what already applies neither disturbs
  // the drill nor starts another read.
  if (picked == selectedValue(kind)) return;
  if (kind == u"supplier") supplierGuid_ = picked;
  else if (kind == u"ledger") ledgerGuid_ = picked;
  else if (kind == u"item") itemGuid_ = picked;
  else unit_ = picked;
  // A unit can be worked into the present drill, so the drill is kept and rewritten with it. After
  // a new supplier, ledger or item the drill, its label and the frames belong to another
  // selection, so they are dropped before the read.
  if (kind == u"unit") {
    drill_ = purchase_rules::drillWithUnit(drill_, picked);
  } else {
    drill_.reset();
    drillLabel_.reset();
    frames_.clear();
  }
  read();
}

// A non-empty question starts afresh: the four picks, the drill, the frames and the known choices
// are dropped with the former question. A count with an empty question changes only topN_. An
// invalid or null count keeps the current topN_, and in each case the page is read again.
void PurchaseQuestionScreenState::changeTop(const QVariant& count, const QString& question) {
  if (!question.isEmpty()) {
    topQuestion_ = question;
    supplierGuid_ = ledgerGuid_ = itemGuid_ = unit_ = std::nullopt;
    drill_.reset();
    drillLabel_.reset();
    frames_.clear();
    choices_.known.clear();
  }
  if (count.isValid() && !count.isNull()) topN_ = count.toLongLong();
  read();
}

QString PurchaseQuestionScreenState::title() const { return purchase_rules::title(listingId_, drill_.get(), answer_.get()); }

QString PurchaseQuestionScreenState::companyName() const { return OnbLedgerName::displayCase(companyName_); }

FinalDateSelection PurchaseQuestionScreenState::period() const { return period_; }

FinalDateSelection PurchaseQuestionScreenState::comparison() const { return comparison_.value_or(FinalDateSelection::none()); }

PurchaseReadState PurchaseQuestionScreenState::readCard() const {
  PurchaseReadState m = purchase_views::readState(answer_.get(), reading(), failed());
  m.shown = reading() || failed() || !purchaseAvailable(answer_.get());
  return m;
}

// The overview flag is tested first, so it wins over the others. The classes that give None here
// draw through answerHead or answerBody instead, so a change to one side has to be matched on the
// other, or an answer gets two heads or none.
PurchaseQuestionScreenState::MainBlock PurchaseQuestionScreenState::mainBlock() const {
  if (!available()) return MainBlock::None;
  const purchase_rules::Classes c = classes();
  if (c.overviewSummary) return MainBlock::Summary;
  if (c.recent || c.returns || c.tds || c.concentration || c.supplierItems) return MainBlock::None;
  return MainBlock::Hero;
}

// The map is built on the first read and kept in heroView_, as the summary, breakup, trend, list
// and footer maps are kept in their own members. Whatever changes an input, such as the answer or
// the drill, has to empty these caches, or the page goes on showing the old map.
QVariantMap PurchaseQuestionScreenState::hero() const {
  if (!heroView_) heroView_ = [&]() -> QVariantMap {
  if (!answer_) return {};
  bool showMetrics = true;
  // On the item landing the metrics appear only if one besides the original line count has a
  // non-zero number. With 12 original lines and another metric at 0 they stay hidden; with that
  // metric at 3 they show. The label is matched word for word, so rewording it changes this test.
  if (itemLanding()) {
    showMetrics = false;
    for (const Json& m : purchaseMaps(at(*answer_, "metrics")))
      if (plainText(at(m, "label")) != u"Original item lines in this selection") {
        const auto n = QbFields::number(at(m, "value"));
        if (n && *n != 0) showMetrics = true;
      }
  }
  return purchase_views::hero(*answer_, drillLabel_.value_or(QString()), inDrill(), showMetrics, itemLanding());
  }();
  return *heroView_;
}

QVariantMap PurchaseQuestionScreenState::summary() const {
  if (!summaryView_) summaryView_ = [&]() -> QVariantMap {
  if (!answer_) return {};
  return purchase_views::summary(*answer_, true, false, u"Purchase Summary"_s);
  }();
  return *summaryView_;
}

QVariantMap PurchaseQuestionScreenState::breakup() const {
  if (!breakupView_) breakupView_ = [&]() -> QVariantMap {
  if (!answer_) return {};
  QVariantMap m = purchase_views::breakup(*answer_, breakupExpanded_, false, at(*answer_, "has_more") == true);
  // The flag is stored inside the cached map, so the start or end of a page load reaches the page
  // only after breakupView_ is emptied.
  m[u"moreDisabled"_s] = loadingMore();
  return m;
  }();
  return *breakupView_;
}

QVariantMap PurchaseQuestionScreenState::trendView() const {
  if (trendMap_) return *trendMap_;
  trendMap_ = [&]() -> QVariantMap {
  if (!answer_) return {};
  const Json& t = classes().trend ? *answer_ : at(*answer_, "trend");
  // A picked month is passed on only if selectedTrend_ points at the very JSON drawn here. Two
  // trends can hold the same month, so the identity of the node, not the month's text, decides
  // whether the pick belongs to this one.
  const Json* owner = classes().trend ? answer_.get() : &at(*answer_, "trend");
  return purchase_views::trend(t, selectedTrend_ == owner ? selectedMonth_ : std::nullopt);
  }();
  // Each run's chart reads a keyed list; the lists stay, their rows follow the trend.
  const QVariantList charts = trendMap_->value(u"charts"_s).toList();
  auto* self = const_cast<PurchaseQuestionScreenState*>(this);
  while (trendPoints_.size() < size_t(charts.size())) trendPoints_.push_back(OnbChartState::pointModel(self));
  // Surplus models get empty rows and are kept, so pointers already returned by trendPoints stay
  // valid. Going from three charts to one leaves models 1 and 2 in place with no points.
  for (size_t i = 0; i < trendPoints_.size(); ++i) {
    std::vector<OnbPoint> points;
    if (i < size_t(charts.size()))
      for (const QVariant& p : charts[qsizetype(i)].toMap().value(u"points"_s).toList()) {
        const QVariantMap m = p.toMap();
        points.push_back({m.value(u"key"_s).toString(), m.value(u"label"_s).toString(), m.value(u"value"_s).toDouble(),
                          m.value(u"partial"_s).toBool(), std::nullopt, std::nullopt, std::nullopt});
      }
    trendPoints_[i]->setRows(std::move(points));
  }
  return *trendMap_;
}

QObject* PurchaseQuestionScreenState::trendPoints(int run) const {
  // Running trendView first creates and fills the models, so a page may ask for a run before it
  // has read the trend.
  trendView();
  return run >= 0 && size_t(run) < trendPoints_.size() ? trendPoints_[size_t(run)] : nullptr;
}

bool PurchaseQuestionScreenState::listTrend() const { return available() && classes().trend && !inDrill(); }

QVariantList PurchaseQuestionScreenState::evidenceCards() const {
  QVariantList out;
  const purchase_rules::Classes c = classes();
  if (reading() || failed() || !answer_ || c.supplierItems || c.tds) return out;
  int index = 0;
  for (const PurchaseEvidenceCard& card : PurchaseAccountingEvidence::cards(*answer_)) {
    QVariantList lines;
    int li = 0;
    for (const PurchaseEvidenceLine& l : card.lines)
      lines << QVariantMap{{u"key"_s, l.viewKey}, {u"label"_s, plainText(at(l.figure, "label"))}, {u"opens"_s, l.opens},
                           {u"index"_s, li++}, {u"figure"_s, purchase_views::figure(l.figure, false, true)}};
    out << QVariantMap{{u"key"_s, card.viewKey}, {u"title"_s, card.title}, {u"period"_s, card.period},
                       {u"reason"_s, card.reason}, {u"info"_s, card.info}, {u"lines"_s, lines}, {u"index"_s, index++}};
  }
  return out;
}

bool PurchaseQuestionScreenState::showList() const {
  if (!available()) return false;
  const purchase_rules::Classes c = classes();
  // Concentration keeps this list only in its bills view. Supplier items lose it only when
  // supplierItemsList is set, since answerBody then draws their rows.
  return !c.overviewSummary && !c.tds && !(c.concentration && !topBills()) && !c.recent && !c.returns &&
         !(c.supplierItems && c.supplierItemsList);
}

QVariantMap PurchaseQuestionScreenState::list() const {
  if (!listView_) listView_ = [&]() -> QVariantMap {
  if (!answer_) return {};
  if (topBills()) {
    // The concentration's bills: its own shown total in place of the list's.
    Json shown = *answer_;
    // The erase works on a copy because the stored answer also serves the other views. Without
    // shown_total in its input, evidenceList has no such total to show, and the concentration's
    // own is put under the view's key.
    shown.erase("shown_total");
    QVariantMap m = purchase_views::evidenceList(shown, true, false, QString());
    m[u"shownTotal"_s] = purchase_answer_views::topBillTotals(answerContext())
                             .value(u"shownTotal"_s);
    // Assigning an invalid value still creates the key, so it is taken out again and a missing
    // total reads as absent.
    if (!m[u"shownTotal"_s].isValid()) m.remove(u"shownTotal"_s);
    return m;
  }
  return purchase_views::evidenceList(*answer_, inDrill(), itemLanding(), itemLanding() ? u"Suppliers"_s : QString());
  }();
  return *listView_;
}

QVariantMap PurchaseQuestionScreenState::footer() const {
  if (!footerView_) footerView_ = [&]() -> QVariantMap {
  if (!answer_) return {};
  QVariantMap m{{u"hasMore"_s, at(*answer_, "has_more") == true}};
  // The total has three sources, tried in order. The bills view takes its own from topBillTotals.
  // An answer with a shown_total object shows the hero figure as the full total, where a
  // full_bill_count of 48 reads "All 48 bills · before GST". The rest show the hero figure under
  // the answer's label or the general wording.
  if (topBills()) {
    m[u"fullTotal"_s] = purchase_answer_views::topBillTotals(answerContext())
                            .value(u"fullTotal"_s);
  } else if (at(*answer_, "shown_total").is_object()) {
    m[u"fullTotal"_s] = purchase_views::listTotal(u"Full total"_s,
                                                  u"All "_s + plainText(at(*answer_, "full_bill_count")) + u" bills · before GST"_s,
                                                  at(*answer_, "hero"), true);
  } else {
    m[u"totalLabel"_s] = at(*answer_, "supporting_total_label").is_string() ? str(at(*answer_, "supporting_total_label"))
                                                                             : u"Total for this selection"_s;
    m[u"total"_s] = purchase_views::figure(at(*answer_, "hero"), false, !itemLanding(), itemLanding());
  }
  return m;
  }();
  return *footerView_;
}

QVariantList PurchaseQuestionScreenState::sections() const {
  QVariantList out;
  // showList begins with available(), and this guard must stay ahead of the dereference of answer_
  // below.
  if (!showList()) return out;
  const Json sections = purchaseMaps(at(*answer_, "sections"));
  for (size_t i = 0; i < sections.size(); ++i)
    out << QVariantMap{{u"index"_s, int(i)}, {u"list"_s, purchase_views::evidenceList(sections[i], false, false, QString())},
                       {u"rows"_s, purchase_views::evidenceRows(sections[i], true, false, false)}};
  return out;
}

bool PurchaseQuestionScreenState::showSearch() const {
  const purchase_rules::Classes c = classes();
  return answered_ && !c.overviewSummary && !c.recent && !c.returns && !c.concentration && !c.tds;
}

QString PurchaseQuestionScreenState::searchLabel() const {
  const QString label = str(at(choices_.choices, "search_label"));
  return label.isEmpty() ? u"Search this list"_s : label;
}

QString PurchaseQuestionScreenState::infoBasis() const { return answer_ ? plainText(at(*answer_, "basis")) : QString(); }

QVariantList PurchaseQuestionScreenState::infoComponents() const {
  return answer_ ? purchase_views::informationComponents(*answer_, itemLanding(), true) : QVariantList();
}

QStringList PurchaseQuestionScreenState::infoLines() const {
  return answer_ ? purchase_views::informationLines(at(*answer_, "field_info")) : QStringList();
}

QStringList PurchaseQuestionScreenState::infoCaveats() const {
  QStringList out;
  if (answer_)
    if (const Json& c = at(*answer_, "caveats"); c.is_array())
      for (const Json& e : c) out << plainText(e);
  return out;
}

PurchasePalette PurchaseQuestionScreenState::colours() const { return purchase_views::colours(); }

purchase_answer_views::Context PurchaseQuestionScreenState::answerContext() const {
  // The empty object is static so that it outlives this call, whichever way the context keeps its
  // JSON. The values below are given by position and must follow the order of the context's
  // fields.
  static const Json none = Json::object();
  return {answer_ ? *answer_ : none, inDrill(), drillLabel_, loadingMore(), pagingError(), openingVoucher_, wording_,
          topQuestion_.value_or(listingId_), topN_, selectedLabel(u"item"_s), selectedLabel(u"ledger"_s)};
}

bool PurchaseQuestionScreenState::topBills() const {
  return answer_ && classes().concentration && purchase_answer_texts::topView(*answer_, inDrill()) == u"bills";
}

QVariantList PurchaseQuestionScreenState::answerHead() const {
  if (!available()) return {};
  const purchase_rules::Classes c = classes();
  const purchase_answer_views::Context ctx = answerContext();
  if (c.tds) return purchase_answer_views::tdsHero(ctx);
  if (c.concentration) return purchase_answer_views::topHero(ctx);
  if (c.supplierItems) return purchase_answer_views::supplierItemsHero(ctx);
  return {};
}

QVariantList PurchaseQuestionScreenState::answerBody() const {
  if (!available()) return {};
  const purchase_rules::Classes c = classes();
  const purchase_answer_views::Context ctx = answerContext();
  QVariantList out;
  if (c.tds) return purchase_answer_views::tdsRows(ctx);
  if (c.concentration) return purchase_answer_views::topRows(ctx);
  if (c.supplierItems) return c.supplierItemsList ? purchase_answer_views::supplierItemsList(ctx) : out;
  // The answers above have already returned, so the paging note is added only for returns and
  // recent vouchers. recentVoucher is tested before recent so that an answer with both flags shows
  // the detail.
  if (c.returns) out = purchase_answer_views::returnsBody(ctx);
  else if (c.recentVoucher) out = purchase_answer_views::recentDetail(ctx);
  else if (c.recent) out = purchase_answer_views::recentList(ctx);
  else return out;
  if (pagingError_) out << QVariantMap{{u"kind"_s, int(PurchaseBlocks::Note)}, {u"text"_s, *pagingError_}, {u"key"_s, u"purchase-paging-error"_s}};
  return out;
}

QVariantMap PurchaseQuestionScreenState::topControls() const {
  if (!classes().concentration || inDrill()) return {};
  return purchase_answer_views::topControls(answerContext());
}

// The five layout helpers from here down work from their arguments alone and read no page state.
bool PurchaseQuestionScreenState::lineStacked(double width, double textScale, double minWidth) {
  return purchase_answer_texts::stacked(width, textScale, minWidth);
}

bool PurchaseQuestionScreenState::pairStacked(double width, double textScale) {
  return purchase_views::pairStacked(width, textScale);
}

bool PurchaseQuestionScreenState::totalStacked(double textScale) { return purchase_views::totalStacked(textScale); }

bool PurchaseQuestionScreenState::amountLineStacked(double width, double textScale) {
  return purchase_views::amountLineStacked(width, textScale);
}

double PurchaseQuestionScreenState::heroSize(double width) { return purchase_views::heroSize(width); }
