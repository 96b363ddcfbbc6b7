/*
 * Turns one model-written answer into the keyed blocks that its card shows, and runs the loading
 * of further rows. blocks() is a plain function of the answer and the paging state, and rebuild()
 * passes its result to the list model after a change. Loading runs as a coroutine: it shows the
 * waiting state, awaits the services, then either records a problem or gives the merged answer to
 * the services, whose owner returns it through setAnswer. The choice between headline, bars and
 * rows is made in body() and mirrored in showsRows(), which decides whether more rows may be
 * offered.
 */
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_answer_card_state.h"

#include "core/async.h"
#include "core/log.h"
#include "final/ai_ask/model_fallback/llm_vevoru_11oct_cells.h"

#include <QPointer>
#include <algorithm>
#include <numeric>
#include <nlohmann/json.hpp>

namespace llm_vevoru_card {

namespace {

// The most bars drawn; tryBuildBars neither reads nor checks the rows after these.
constexpr int kBarRows = 20;
const QString kPrefix = QStringLiteral("llm-vevoru-");

bool isAnswer(const LlmVevoru11OctAnswer& a) { return a.status == u"answer"; }

// The lower bound is not tested here because fromJson admits no negative index. With 3 columns,
// index 2 passes and 3 does not.
bool hasHeadline(const LlmVevoru11OctAnswer& a) {
  return a.headlineIndex && a.rowCount() == 1 && *a.headlineIndex < a.columns.size();
}

// Column order decides, not the order of roles: asked for money or count, a table with count in
// column 1 and money in column 2 gives 1. Without a match it gives -1.
int firstColumn(const LlmVevoru11OctAnswer& a, std::initializer_list<const char16_t*> roles) {
  for (int c = 0; c < a.columns.size(); ++c)
    for (const char16_t* r : roles)
      if (a.columns[c].role == QStringView(r)) return c;
  return -1;
}

// Collects blocks; those added between openCard() and closeCard() belong to one card.
class Blocks {
 public:
  // The key is stored twice, in the row for the list model and in the block for the view, and the
  // two must agree.
  void add(const QString& key, QVariantMap block) {
    if (inCard_) block[QStringLiteral("c")] = true;
    block[QStringLiteral("key")] = key;
    rows_.push_back({key, std::move(block)});
  }
  void openCard() {
    inCard_ = true;
    cardStart_ = rows_.size();
  }
  void closeCard() {
    inCard_ = false;
    // An empty card has no first block to mark, and rows_[cardStart_] would lie past the end. A
    // card of one block gets both marks, "ct" and "cb".
    if (rows_.size() == cardStart_) return;
    rows_[cardStart_].block[QStringLiteral("ct")] = true;
    rows_.back().block[QStringLiteral("cb")] = true;
  }
  // Moves the rows out, so it has to be the last call on the collector.
  std::vector<LlmVevoru11OctBlockRow> take() { return std::move(rows_); }

 private:
  std::vector<LlmVevoru11OctBlockRow> rows_;
  bool inCard_ = false;
  std::size_t cardStart_ = 0;
};

// `fromModel`: the server model wrote it (the assistant's texts are shown in the user's answer language).
QVariantMap text(const QString& t, const QString& role, double top = 0, bool fromModel = false) {
  return {{QStringLiteral("t"), QStringLiteral("text")}, {QStringLiteral("text"), t},
          {QStringLiteral("role"), role},  {QStringLiteral("top"), top},
          {QStringLiteral("fromModel"), fromModel}};
}

QVariantMap gap(double h) { return {{QStringLiteral("t"), QStringLiteral("gap")}, {QStringLiteral("h"), h}}; }

void note(Blocks& out, const QString& key, const QString& t, bool alert, bool fromModel = false) {
  out.add(kPrefix + key, {{QStringLiteral("t"), QStringLiteral("note")}, {QStringLiteral("text"), t},
                          {QStringLiteral("alert"), alert}, {QStringLiteral("bottom"), 8.0},
                          {QStringLiteral("fromModel"), fromModel}});
}

// A name on the left and one or more values stacked on the right.
void line(Blocks& out, const QString& key, const QString& name, const QStringList& values) {
  out.add(kPrefix + key, {{QStringLiteral("t"), QStringLiteral("line")}, {QStringLiteral("name"), name},
                          {QStringLiteral("values"), values}, {QStringLiteral("top"), 6.0},
                          {QStringLiteral("bottom"), 6.0}});
}

// The cells a column's width is measured on, one a line: the longest few by characters, since measuring
// every cell of a long answer costs more than drawing the rows in view.
QString longestCells(const QStringList& cells) {
  constexpr int kMeasured = 8;
  std::vector<int> order(std::size_t(cells.size()));
  std::iota(order.begin(), order.end(), 0);
  // Length is counted in UTF-16 units, which only approximates drawn width; that is why several
  // candidates are kept and not just the longest.
  const auto longer = [&](int x, int y) { return cells[x].size() > cells[y].size(); };
  // With fewer than 8 cells the cut is the end of the list, so all of them are kept.
  const auto cut = order.begin() + std::min<std::ptrdiff_t>(kMeasured, std::ptrdiff_t(order.size()));
  std::partial_sort(order.begin(), cut, order.end(), longer);
  QStringList out;
  for (auto it = order.begin(); it != cut; ++it) out.append(cells[*it]);
  return out.join(u'\n');
}

// Picks one of three shapes. A single row without a text column becomes one line per column; up to
// three columns with a text column become one line per row, named by the first text column; the
// rest becomes a table. Text, money and qty give lines with two values, and a fourth column turns
// them into a table. A leaveOut of -1 keeps every column.
void rowsView(Blocks& out, const LlmVevoru11OctAnswer& a, int leaveOut) {
  std::vector<int> shown;
  for (int c = 0; c < a.columns.size(); ++c)
    if (c != leaveOut) shown.push_back(c);
  // Only the exact role "text" counts, so several rows of a date and a money column go to the
  // table.
  auto isText = [&](int c) { return a.columns[c].role == u"text"; };
  const auto firstText = std::find_if(shown.begin(), shown.end(), isText);
  const int n = a.rowCount();
  if (firstText == shown.end() && n == 1) {
    for (int c : shown)
      line(out, QStringLiteral("line-%1").arg(c), a.columns[c].label,
           {llm_vevoru_cells::cell(a.cell(0, c), a.columns[c].role)});
    return;
  }
  if (shown.size() <= 3 && firstText != shown.end()) {
    const int key = *firstText;
    std::vector<int> values;
    for (int c : shown)
      if (c != key) values.push_back(c);
    for (int r = 0; r < n; ++r) {
      QStringList texts;
      for (int c : values) {
        const QString v = llm_vevoru_cells::cell(a.cell(r, c), a.columns[c].role);
        // A lone value needs no column label; with two, the label tells them apart, as in "Paid:
        // 40".
        texts.append(values.size() == 1 ? v : a.columns[c].label + QStringLiteral(": ") + v);
      }
      line(out, QStringLiteral("row-%1").arg(r), llm_vevoru_cells::cell(a.cell(r, key), QStringLiteral("text")),
           texts);
    }
    return;
  }
  // A table, column by column: each column is as wide as its widest cell.
  QVariantList columns;
  for (int c : shown) {
    const QString& role = a.columns[c].role;
    QStringList cells;
    cells.reserve(n);
    // One entry is added per row even when the row is short, so index r means the same row in each
    // column and agrees with "rows".
    for (int r = 0; r < n; ++r) cells.append(llm_vevoru_cells::cell(a.cell(r, c), role));
    columns.append(QVariantMap{{QStringLiteral("label"), a.columns[c].label},
                               {QStringLiteral("numeric"), role != u"text" && role != u"date"},
                               {QStringLiteral("cells"), cells},
                               {QStringLiteral("widest"), longestCells(cells)}});
  }
  out.add(kPrefix + QStringLiteral("table"),
          {{QStringLiteral("t"), QStringLiteral("table")}, {QStringLiteral("columns"), columns},
           {QStringLiteral("rows"), n}});
}

// The order of the tests matters: an empty answer ends first, a headline wins over the bar layout,
// and an answer whose bars cannot be built falls through to plain rows. showsRows() has to follow
// the same order.
void body(Blocks& out, const LlmVevoru11OctAnswer& a) {
  if (a.rowCount() == 0) {
    out.add(kPrefix + QStringLiteral("empty"), text(QStringLiteral("Nothing found for this question."),
                                                    QStringLiteral("reportBody")));
    return;
  }
  if (hasHeadline(a)) {
    const int c = *a.headlineIndex;
    const LlmVevoru11OctColumn& col = a.columns[c];
    const Json* v = a.cell(0, c);
    QVariantMap h{{QStringLiteral("t"), QStringLiteral("headline")}, {QStringLiteral("kicker"), col.label}};
    if (col.role == u"money") {
      h[QStringLiteral("hero")] = llm_vevoru_cells::compactMoney(llm_vevoru_cells::num(v));
      h[QStringLiteral("exact")] = llm_vevoru_cells::exactMoney(v);
    } else {
      h[QStringLiteral("hero")] = llm_vevoru_cells::cell(v, col.role);
    }
    out.add(kPrefix + QStringLiteral("headline"), h);
    // The headline column is left out below so that its figure is not shown twice. With a single
    // column there is nothing to add.
    if (a.columns.size() > 1) {
      out.add(QStringLiteral("gap-headline"), gap(12));
      rowsView(out, a, c);
    }
    return;
  }
  if (a.layout == u"bar")
    if (const auto bars = tryBuildBars(a)) {
      // The largest value fills the track: 50, 200 and 100 give 0.25, 1 and 0.5. tryBuildBars
      // never returns an empty list, so the maximum exists; if all values are 0, the fractions are
      // set to 0 instead of dividing by zero.
      const double scale = std::max(0.0, *std::max_element(bars->values.begin(), bars->values.end()));
      // Must look for the same roles as tryBuildBars, or the printed figure would come from
      // another column than the bar's length.
      const int valueCol = firstColumn(a, {u"money", u"count"});
      for (int i = 0; i < bars->labels.size(); ++i) {
        const double v = bars->values[std::size_t(i)];
        out.add(kPrefix + QStringLiteral("bar-%1").arg(i),
                {{QStringLiteral("t"), QStringLiteral("bar")}, {QStringLiteral("label"), bars->labels[i]},
                 {QStringLiteral("value"), llm_vevoru_cells::cell(a.cell(i, valueCol), bars->role)},
                 {QStringLiteral("fraction"), scale > 0 ? v / scale : 0.0},
                 {QStringLiteral("top"), 6.0},
                 {QStringLiteral("bottom"), 6.0}});
      }
      return;
    }
  rowsView(out, a, -1);
}

void suggestions(Blocks& out, const QStringList& list) {
  QVariantList items;
  for (int i = 0; i < list.size(); ++i)
    items.append(QVariantMap{{QStringLiteral("text"), list[i]},
                             {QStringLiteral("key"), kPrefix + QStringLiteral("suggestion-%1").arg(i)},
                             {QStringLiteral("accessible"), QStringLiteral("Ask: ") + list[i]}});
  out.openCard();
  out.add(kPrefix + QStringLiteral("suggestions"),
          {{QStringLiteral("t"), QStringLiteral("suggestions")}, {QStringLiteral("items"), items}});
  out.closeCard();
}

}  // namespace

// Needs a text column for names and a money or count column for lengths. Bar i always stands for
// row i, which body() relies on when it reads the cell again.
std::optional<LlmVevoru11OctBars> tryBuildBars(const LlmVevoru11OctAnswer& a) {
  const int labelCol = firstColumn(a, {u"text"});
  const int valueCol = firstColumn(a, {u"money", u"count"});
  if (labelCol < 0 || valueCol < 0) return std::nullopt;
  LlmVevoru11OctBars bars;
  bars.role = a.columns[valueCol].role;
  const int n = std::min(a.rowCount(), kBarRows);
  for (int r = 0; r < n; ++r) {
    const auto v = llm_vevoru_cells::num(a.cell(r, valueCol));
    // One unreadable or negative figure rejects the whole chart, since a bar on this track can
    // show neither; the caller then shows rows.
    if (!v || *v < 0) return std::nullopt;
    const Json* label = a.cell(r, labelCol);
    // A missing or null name still adds an empty label, keeping labels and values equally long.
    bars.labels.append(label && !label->is_null() ? json::textForm(*label) : QString());
    bars.values.push_back(*v);
  }
  if (bars.values.empty()) return std::nullopt;
  return bars;
}

// True only where body() ends in rowsView for the full answer. A headline or a bar chart returns
// false, so neither offers more rows.
bool showsRows(const LlmVevoru11OctAnswer& a) {
  if (a.rowCount() == 0 || hasHeadline(a)) return false;
  return !(a.layout == u"bar" && tryBuildBars(a));
}

std::vector<LlmVevoru11OctBlockRow> blocks(const LlmVevoru11OctAnswer& a, bool offerMore, bool loading,
                                           const std::optional<QString>& problem) {
  Blocks out;
  if (!isAnswer(a)) {
    QString t = a.message.isEmpty() ? QStringLiteral("Something went wrong while answering. Please try again.")
                                    : a.message;
    if (a.status == u"clarify") t = QStringLiteral("One detail needed: ") + t;
    // Only a failure or refusal is marked as an alert; a clarifying question is not. The text
    // counts as the model's only if the reply brought a message, not when the stock sentence
    // stands in.
    note(out, QStringLiteral("message"), t, a.status == u"failed" || a.status == u"refused", !a.message.isEmpty());
    if (!a.suggestions.isEmpty()) suggestions(out, a.suggestions);
    return out.take();
  }
  note(out, QStringLiteral("note-ai"),
       QStringLiteral("Written by AI from your books — not one of Velmora's checked reports."), false);
  if (a.forecast)
    note(out, QStringLiteral("note-forecast"),
         QStringLiteral("Forecast: a projection worked out from your past figures. Your books do not record the "
                        "future."),
         true);
  if (a.verdict == u"caution" && !a.warning.isEmpty())
    note(out, QStringLiteral("note-caution"), QStringLiteral("Check before relying on this: ") + a.warning, true, true);

  out.openCard();
  if (!a.title.isEmpty())
    out.add(kPrefix + QStringLiteral("title"), text(a.title, QStringLiteral("reportTitle"), 0, true));
  // Added with or without a title, so in an untitled answer this gap is the card's first block and
  // carries the top mark.
  out.add(QStringLiteral("gap-title"), gap(12));
  body(out, a);
  if (!a.bridge.isEmpty()) {
    QVariantList items;
    for (const auto& b : a.bridge) {
      // The amount was kept as text and is parsed back here, since exactMoney takes a JSON value.
      // The local must outlive that call.
      const Json amount = json::fromQString(b.amount);
      items.append(QVariantMap{{QStringLiteral("label"), b.label},
                               {QStringLiteral("amount"), llm_vevoru_cells::exactMoney(&amount)},
                               {QStringLiteral("result"), b.label.startsWith(QStringLiteral("= "))}});
    }
    out.add(kPrefix + QStringLiteral("bridge"), {{QStringLiteral("t"), QStringLiteral("bridge")},
                                                 {QStringLiteral("items"), items},
                                                 {QStringLiteral("top"), 12.0}});
  }
  for (const auto& item : a.notIncluded) {
    const Json amount = json::fromQString(item.amount);
    // Passing all three texts to one arg() call fills the places in a single pass, so a "%2"
    // inside a column name is not replaced in turn.
    out.add(kPrefix + QStringLiteral("not-included-") + item.label,
            {{QStringLiteral("t"), QStringLiteral("notIncluded")},
             {QStringLiteral("text"), QStringLiteral("Not included in %1: %2 %3")
                                          .arg(item.column, item.label, llm_vevoru_cells::exactMoney(&amount))},
             {QStringLiteral("button"), QStringLiteral("Include ") + item.label.toLower()},
             {QStringLiteral("ask"), item.ask},
             {QStringLiteral("top"), 10.0}});
  }
  // A problem counts as a footer too, so the row-count line does not change its wording when a
  // load fails.
  const bool footer = offerMore || problem.has_value();
  if (a.cut) {
    // The advice to narrow the question is dropped only when a next page exists and the footer is
    // shown. With 50 rows and no handle it reads "Showing the first 50 rows. Ask a narrower
    // question to see the rest."
    const QString shown = QStringLiteral("Showing the first %1 rows.").arg(a.rowCount());
    out.add(kPrefix + QStringLiteral("cut"),
            text(!a.more.isEmpty() && footer ? shown : shown + QStringLiteral(" Ask a narrower question to see the rest."),
                 QStringLiteral("caption"), 8));
  }
  if (offerMore)
    out.add(kPrefix + QStringLiteral("load-more"),
            {{QStringLiteral("t"), QStringLiteral("loadMore")},
             {QStringLiteral("text"), loading ? QStringLiteral("Loading more rows…") : QStringLiteral("Load more rows")},
             {QStringLiteral("enabled"), !loading}});
  // Any wording other than the fixed failure text came from the server, so it is flagged as the
  // model's.
  if (problem)
    out.add(kPrefix + QStringLiteral("load-more-problem"),
            text(*problem, QStringLiteral("caption"), 0, *problem != kLlmVevoru11OctMoreFailed));
  out.closeCard();

  if (!a.explanation.isEmpty() || !a.assumptions.isEmpty()) {
    out.add(QStringLiteral("gap-how"), gap(12));
    out.openCard();
    out.add(kPrefix + QStringLiteral("how"), {{QStringLiteral("t"), QStringLiteral("how")},
                                              {QStringLiteral("explanation"), a.explanation},
                                              {QStringLiteral("assumptions"), a.assumptions}});
    out.closeCard();
  }
  return out.take();
}

}  // namespace llm_vevoru_card

LlmVevoru11OctAnswerCardState::LlmVevoru11OctAnswerCardState(QObject* parent)
    : QObject(parent),
      blocks_(new KeyedListModel<LlmVevoru11OctBlockRow>(
          {{"blockKey", &LlmVevoru11OctBlockRow::key}, {"block", &LlmVevoru11OctBlockRow::block}},
          [](const LlmVevoru11OctBlockRow& r) { return r.key; }, this)) {}

LlmVevoru11OctAnswerCardState::~LlmVevoru11OctAnswerCardState() = default;

void LlmVevoru11OctAnswerCardState::setAnswer(LlmVevoru11OctAnswer answer) {
  answer_ = std::move(answer);
  rebuild();
}

void LlmVevoru11OctCardServices::ask(const QString&) {}

void LlmVevoru11OctCardServices::takeMore(const LlmVevoru11OctAnswer&) {}

// Taking the answer by value keeps it in the coroutine's frame, where it survives a suspension.
// This default returns it unchanged.
QCoro::Task<LlmVevoru11OctAnswer> LlmVevoru11OctCardServices::loadMore(LlmVevoru11OctAnswer answer) { co_return answer; }

void LlmVevoru11OctAnswerCardState::setServices(LlmVevoru11OctCardServicesPtr services) {
  services_ = std::move(services);
  // Whether more rows are offered depends on the services, so the blocks have to follow a change
  // of them.
  rebuild();
}

bool LlmVevoru11OctAnswerCardState::offersMore() const {
  // The answer is tested first, so services_ is not touched without one; once an answer is set,
  // services_ must not be null.
  return answer_ && services_->takesMore() && answer_->status == u"answer" && answer_->cut && !answer_->more.isEmpty() &&
      llm_vevoru_card::showsRows(*answer_);
}

void LlmVevoru11OctAnswerCardState::rebuild() {
  if (!answer_) {
    blocks_->setRows({});
    return;
  }
  blocks_->setRows(llm_vevoru_card::blocks(*answer_, offersMore(), loading_, problem_));
}

void LlmVevoru11OctAnswerCardState::ask(const QString& question) {
  services_->ask(question);
}

void LlmVevoru11OctAnswerCardState::loadMoreRows() {
  // The loading_ test keeps a second tap from starting another load while one is under way.
  if (loading_ || !offersMore()) return;
  launchAndLog(more(), QStringLiteral("[LLM-VEVORU-11OCT] "));
}

QCoro::Task<void> LlmVevoru11OctAnswerCardState::more() {
  if (!answer_ || !services_->readsMore()) co_return;
  // The card can be destroyed while the load is awaited; a QPointer turns null then, whereas this
  // would dangle.
  QPointer<LlmVevoru11OctAnswerCardState> self(this);
  loading_ = true;
  problem_.reset();
  rebuild();
  Q_EMIT pagingChanged();
  // Results are held in locals of the coroutine, because after the await no member may be touched
  // until self has been tested.
  std::optional<QString> failed;
  std::optional<LlmVevoru11OctAnswer> merged;
  try {
    auto load = services_->loadMore(*answer_);
    merged = co_await std::move(load);
  } catch (const LlmVevoru11OctMoreRefused& e) {
    // A refusal carries wording meant for the user and is shown as it is; other errors are logged
    // and shown as the fixed text.
    failed = e.userMessage();
  } catch (const std::exception& e) {
    vlog::print(QStringLiteral("[LLM-VEVORU-11OCT] more rows failed: ") + errorText(e));
    failed = kLlmVevoru11OctMoreFailed;
  }
  if (!self || !self->shown_) co_return;
  auto* me = self.data();
  // Cleared before takeMore, because that call can lead to setAnswer and a rebuild, which would
  // otherwise still show the loading label.
  me->loading_ = false;
  me->problem_ = failed;
  // Asked again after the wait, as the services may have been exchanged meanwhile.
  if (merged && me->services_->takesMore()) {
    // The creator stores the merged answer and hands it back through setAnswer; held here, as the creator may
    // hand the card other services meanwhile.
    const LlmVevoru11OctCardServicesPtr services = me->services_;
    services->takeMore(*merged);
    // Handing over the answer may make the owner destroy this card, so self is tested once more
    // before me is used.
    if (!self) co_return;
  }
  // Needed even if setAnswer has already rebuilt: after a failure, or when the merged answer is
  // not taken, nothing else would remove the loading label or show the problem.
  me->rebuild();
  Q_EMIT me->pagingChanged();
}
