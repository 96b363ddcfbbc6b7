/*
 * Derives what the review stage shows for its open question from the shared screen state, and
 * turns taps and typed text back into answers on that state. When the state emits viewChanged,
 * rebuild() refills the three list models and then signals the bound properties, whose getters
 * read current() and page() afresh. Input runs the other way: picks, typed text and answers go to
 * the state. What is kept here is the master search, which runs from setFreeText() through
 * findSoon() to find() and ends by asking the state to refresh.
 */
#include "screens/mobile/voucher_prompt/prompt_question.h"

#include "core/async.h"
#include "core/json.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QRegularExpression>

using namespace std::chrono_literals;

namespace {

const QString kQuestionPrefix = QStringLiteral("[PROMPT] ");

// Checks the shape only, so "2024-13-45" passes too.
bool isIsoDate(const QString& v) {
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  return iso.match(v).hasMatch();
}

// The dot in ".bill" keeps an id that merely ends in the letters "bill" from counting.
bool isBillQuestion(const QString& id) { return id == QLatin1String("bill") || id.endsWith(QLatin1String(".bill")); }

// One of these values that carries a detail or is marked usual stays among the main options.
bool isExtra(const VoucherQuestionOption& o) {
  return (o.value == QLatin1String("On Account") || o.value == QLatin1String("New Ref") ||
          o.value == QLatin1String("Advance")) &&
         !o.detail && !o.books;
}

// The count pattern is tied to the end of the text: "3 recent" becomes "3 recent bills", while "3
// recent bills" is left as it is.
QString plainGroups(QString text) {
  text.replace(QStringLiteral("Sundry Debtors"), QStringLiteral("Customer"));
  text.replace(QStringLiteral("Sundry Creditors"), QStringLiteral("Supplier"));
  static const QRegularExpression recent(QStringLiteral("(\\d+) recent$"));
  text.replace(recent, QStringLiteral("\\1 recent bills"));
  return text;
}

// Each pair of straight quotes is matched up to the next quote, so two quoted names in one text
// stay separate. A quote without a partner is kept.
QString curly(QString text) {
  static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
  text.replace(quoted, QStringLiteral("“\\1”"));
  return text;
}

QString tidyAccount(QString text) {
  static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
  return text.replace(runs, QStringLiteral(" ")).trimmed();
}

// Options ordered usual first; the extras of a bill question kept apart.
struct Grouped {
  std::vector<VoucherQuestionOption> main, extras;
};

// Two passes keep the given order within each half: A, B (usual), C, D (usual) becomes B, D, A, C.
Grouped grouped(const VoucherQuestion& q) {
  std::vector<VoucherQuestionOption> ordered;
  for (const auto& o : q.options)
    if (o.books) ordered.push_back(o);
  for (const auto& o : q.options)
    if (!o.books) ordered.push_back(o);
  Grouped g;
  if (isBillQuestion(q.id)) {
    for (const auto& o : ordered) (isExtra(o) ? g.extras : g.main).push_back(o);
    // When a bill question offers nothing but extras, they become the main list. Otherwise the
    // question would open without a single option row.
    if (g.main.empty()) std::swap(g.main, g.extras);
  } else {
    g.main = std::move(ordered);
  }
  return g;
}

// Gives no value when the question has no free part or the key is missing or not a string. The
// contains() test must come before the lookup, because operator[] on a const JSON object requires
// the key to exist. Callers compare the result directly with "text", and a missing value counts as
// different.
std::optional<QString> freeKey(const VoucherQuestion& q, const char* key) {
  const Json* free = q.free();
  if (!free || !free->is_object() || !free->contains(key) || !(*free)[key].is_string()) return std::nullopt;
  return json::toQString((*free)[key]);
}

}  // namespace

PromptQuestion::PromptQuestion(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      options_(new KeyedListModel<PromptOptionRow>(
          {{"rowKey", &PromptOptionRow::key},
           {"questionId", &PromptOptionRow::questionId},
           {"value", &PromptOptionRow::value},
           {"label", &PromptOptionRow::label},
           {"sub", &PromptOptionRow::sub},
           {"usual", &PromptOptionRow::usual},
           {"figure", &PromptOptionRow::figure},
           {"picked", &PromptOptionRow::picked},
           {"sending", &PromptOptionRow::sending},
           {"first", &PromptOptionRow::first}},
          [](const PromptOptionRow& r) { return r.key; }, this)),
      foundModel_(new KeyedListModel<PromptFoundRow>(
          {{"rowKey", &PromptFoundRow::key}, {"guid", &PromptFoundRow::guid}, {"name", &PromptFoundRow::name}},
          [](const PromptFoundRow& r) { return r.key; }, this)),
      pageModel_(new KeyedListModel<PromptPageQuestionRow>(
          {{"rowKey", &PromptPageQuestionRow::key},
           {"questionId", &PromptPageQuestionRow::id},
           {"text", &PromptPageQuestionRow::text},
           {"detail", &PromptPageQuestionRow::detail},
           {"typed", &PromptPageQuestionRow::typed},
           {"hint", &PromptPageQuestionRow::hint}},
          [](const PromptPageQuestionRow& r) { return r.key; }, this)) {
  // rebuild() is where changed and typingChanged are emitted, so without this connection a
  // viewChanged would reach neither the models nor the bound properties.
  connect(state, &VoucherPromptScreenState::viewChanged, this, &PromptQuestion::rebuild);
}

KeyedListModelBase* PromptQuestion::options() const { return options_; }
KeyedListModelBase* PromptQuestion::found() const { return foundModel_; }
KeyedListModelBase* PromptQuestion::pageQuestions() const { return pageModel_; }

// A search question qualifies only as a tax ledger with options, since it can then be answered by
// a tap. Date, unit, quantity and rate questions stand alone. ".gstRate" does not end in ".rate",
// so a GST rate question passes when it has options, but not on its free part alone.
bool PromptQuestion::pageable(const VoucherQuestion& q) {
  if (q.searchKind()) return q.id.startsWith(QLatin1String("ledger.tax:")) && !q.options.empty();
  if (q.id == QLatin1String("date") || q.id.endsWith(QLatin1String(".unit")) ||
      q.id.endsWith(QLatin1String(".quantity")) || q.id.endsWith(QLatin1String(".rate")))
    return false;
  return !q.options.empty() || (q.free() && !q.id.endsWith(QLatin1String(".gstRate")));
}

// One mandatory question anywhere, or a first question that is not pageable, means no page at all.
// Later questions that do not fit are merely left out: with A (options), B (typed), C (typed) and
// D (unit), the page is A and B. A question with both options and a free part counts as typed.
std::vector<VoucherQuestion> PromptQuestion::batch(const VoucherUnderstanding& u) {
  if (VoucherPromptScreenState::stopped(u)) return {};
  const std::vector<VoucherQuestion> open = u.questions();
  if (open.empty() || !pageable(open.front())) return {};
  for (const auto& q : open)
    if (q.mandatory) return {};
  std::vector<VoucherQuestion> page;
  bool typed = false;
  for (const auto& q : open) {
    if (!pageable(q)) continue;
    // The screen has one typed box, so a page takes one typed question.
    if (q.free()) {
      if (typed) continue;
      typed = true;
    }
    page.push_back(q);
  }
  return page;
}

// Takes the first match, relying on batch() to admit one typed question per page.
std::optional<VoucherQuestion> PromptQuestion::pageTyped(const std::vector<VoucherQuestion>& page) {
  for (const auto& q : page)
    if (q.free()) return q;
  return std::nullopt;
}

// Filters the open questions by the page ids, so the page keeps the reading's order and a question
// that is no longer open drops out. The result can therefore be empty while the state still holds
// page ids.
std::vector<VoucherQuestion> PromptQuestion::page() const {
  if (!current() || state_->pageIds().isEmpty()) return {};
  std::vector<VoucherQuestion> out;
  for (const auto& q : state_->understanding()->questions())
    if (state_->pageIds().contains(q.id)) out.push_back(q);
  return out;
}

// Typed text wins over a picked option, but only for the question that owns the typed box. Without
// a prefix, "1,250" gives the value "1250" and the label "1,250"; a question with the text
// keyboard keeps its commas. Otherwise the answer is pickedOption(), which includes the usual
// option chosen by default.
std::optional<std::pair<QString, QString>> PromptQuestion::pageAnswer(const VoucherQuestion& q,
                                                                      const std::vector<VoucherQuestion>& page) const {
  const auto typedQ = pageTyped(page);
  const QString text = state_->freeText().trimmed();
  if (typedQ && typedQ->id == q.id && !text.isEmpty()) {
    const bool keepText = freeKey(q, "keyboard") == QStringLiteral("text");
    return std::pair{freeKey(q, "prefix").value_or(QString()) + (keepText ? text : QString(text).remove(QLatin1Char(','))),
                     text};
  }
  if (const auto o = pickedOption(q)) return std::pair{o->value, optionLabel(*o)};
  return std::nullopt;
}

bool PromptQuestion::onPage() const { return !page().empty(); }

// Joins the ids in page order, for example "voucher.questionPage.a|b", so the key changes when the
// set of questions does.
QString PromptQuestion::pageKey() const {
  QStringList ids;
  for (const auto& q : page()) ids << q.id;
  return ids.isEmpty() ? QString() : QStringLiteral("voucher.questionPage.") + ids.join(QLatin1Char('|'));
}

// The gate for nearly everything here: outside the review stage, or without a reading, there is no
// question, and the getters return empty values and the taps do nothing.
std::optional<VoucherQuestion> PromptQuestion::current() const {
  if (state_->stage() != VoucherPromptScreenState::Stage::Review || !state_->understanding()) return std::nullopt;
  return state_->understanding()->question();
}

bool PromptQuestion::shown() const { return current().has_value(); }
QString PromptQuestion::questionId() const {
  const auto q = current();
  return q ? q->id : QString();
}

// Stays empty while an undo is on offer, even with a question open.
QString PromptQuestion::eyebrow() const {
  const auto q = current();
  if (!q || state_->hasUndo()) return {};
  return q->mandatory ? QStringLiteral("NEEDED TO POST THIS") : QStringLiteral("WORTH ANSWERING · YOU CAN SKIP");
}

QString PromptQuestion::questionText() const {
  const auto q = current();
  return q ? q->question : QString();
}

QString PromptQuestion::detail() const {
  const auto q = current();
  return q && q->detail ? curly(*q->detail) : QString();
}

// A date value is shown as a formatted date whatever its label says. Other labels lose a leading
// "Against bill", so "Against bill 12" reads "12". The label is copied first because remove()
// edits in place.
QString PromptQuestion::optionLabel(const VoucherQuestionOption& o) {
  if (isIsoDate(o.value)) return VoucherPromptScreenState::dateText(o.value, true, true);
  static const QRegularExpression against(QStringLiteral("^Against bill\\s*"));
  return QString(o.label).remove(against);
}

// Without options, typing is the only way to answer, so the box is offered whatever the id.
bool PromptQuestion::takesTyped(const VoucherQuestion& q) {
  if (q.options.empty()) return true;
  return q.searchKind() || q.free() || q.id.endsWith(QLatin1String(".unit")) ||
         q.id.endsWith(QLatin1String(".gstRate")) || q.id.endsWith(QLatin1String(".quantity")) ||
         q.id.endsWith(QLatin1String(".rate"));
}

// Compares numbers, not text: typed "1,250" becomes 1250 and matches a label "₹1,250.00", which is
// reduced to "1250.00". Search questions and those with the text keyboard never match, because
// digits there are part of a name or reference.
bool PromptQuestion::typedMatches(const VoucherQuestion& q, const VoucherQuestionOption& o, const QString& typed) {
  const QString t = QString(typed).remove(QLatin1Char(',')).trimmed();
  static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$|^-?\\.\\d+$"));
  if (!number.match(t).hasMatch()) return false;
  if (freeKey(q, "keyboard") == QStringLiteral("text") || q.searchKind()) return false;
  static const QRegularExpression nonNumber(QStringLiteral("[^0-9.]"));
  const QString digits = QString(o.label).remove(nonNumber);
  bool ok = false;
  const double labelValue = digits.toDouble(&ok);
  if (!ok || digits.isEmpty()) return false;
  // qFuzzyCompare is relative and unsuitable next to zero, so both sides are moved up by 1. Typing
  // 18 against "18%" compares 19 with 19.
  return qFuzzyCompare(1 + t.toDouble(), 1 + labelValue);
}

// Looks for a pick made on a page, then the single pick, then a default. A pick that is no longer
// among the options gives none and does not fall back to the default.
std::optional<VoucherQuestionOption> PromptQuestion::pickedOption(const VoucherQuestion& q) const {
  std::optional<QString> value;
  if (state_->picks().contains(q.id)) {
    value = state_->picks().value(q.id);
  } else if (state_->pickedFor() == q.id) {
    value = state_->picked();
  } else {
    const QString base = q.baseId();
    static const QRegularExpression item(QStringLiteral("^item\\.\\d+$"));
    // These questions get no default, and neither does any question while the reading itself needs
    // checking: the user has to tap an option.
    const bool never = base == QLatin1String("party") || item.match(base).hasMatch() ||
                       base == QLatin1String("cashBank") || base == QLatin1String("contra.from") ||
                       base == QLatin1String("contra.to") ||
                       (state_->understanding() && VoucherPromptScreenState::needsReadingCheck(*state_->understanding()));
    int usual = 0;
    std::optional<QString> only;
    for (const auto& o : q.options)
      if (o.books) {
        ++usual;
        only = o.value;
      }
    // The default needs exactly one usual option. With two, neither is preferred and nothing is
    // picked.
    if (!never && usual == 1) value = only;
  }
  if (!value) return std::nullopt;
  for (const auto& o : q.options)
    if (o.value == *value) return o;
  return std::nullopt;
}

// On a page the rows of all its questions form one flat list; questionId tells them apart, and
// "first" marks where each question begins.
std::vector<PromptOptionRow> PromptQuestion::optionRows() const {
  const auto q = current();
  if (!q) return {};
  const std::vector<VoucherQuestion> shownPage = page();
  if (shownPage.empty()) return rowsFor(*q, false);
  std::vector<PromptOptionRow> rows;
  for (const auto& pq : shownPage)
    for (auto& r : rowsFor(pq, true)) rows.push_back(std::move(r));
  return rows;
}

std::vector<PromptOptionRow> PromptQuestion::rowsFor(const VoucherQuestion& question, bool onPage) const {
  std::vector<PromptOptionRow> rows;
  const VoucherQuestion* q = &question;
  const Grouped g = grouped(*q);
  const bool all = state_->allOptions() || onPage;
  std::vector<VoucherQuestionOption> shownOptions;
  // Six main options are all shown, but seven are cut to five, so the cut hides at least two.
  // moreText() repeats these limits, and the two must change together.
  const size_t mainShown = !all && g.main.size() > 6 ? 5 : g.main.size();
  for (size_t i = 0; i < mainShown; ++i) shownOptions.push_back(g.main[i]);
  if (all)
    for (const auto& o : g.extras) shownOptions.push_back(o);
  // A page has one typed box. Its text belongs to the question with the free part and must not
  // change the highlight of the others.
  const bool typingApplies = !(state_->pageIds().contains(q->id) && !q->free());
  const QString typed = state_->freeText().trimmed();
  const auto picked = pickedOption(*q);
  for (const auto& o : shownOptions) {
    PromptOptionRow r;
    // The question id is part of the key because two questions on a page may offer the same value.
    r.key = QStringLiteral("answer.%1.%2").arg(q->id, o.value);
    r.questionId = q->id;
    r.value = o.value;
    r.label = q->baseId() == QLatin1String("cashBank") ? tidyAccount(optionLabel(o)) : optionLabel(o);
    r.usual = o.books;
    if (o.detail && !isIsoDate(o.value)) r.sub = plainGroups(*o.detail);
    if (o.figure) r.figure = VoucherPromptScreenState::money(*o.figure);
    const bool matched = typingApplies && typedMatches(*q, o, typed);
    r.sending = state_->busy() && state_->sending() == o.value;
    // Text in the box takes the highlight over from the pick. With 12% picked, typing 5 lights 5%
    // alone, and typing 7 lights nothing.
    r.picked = matched || (picked && picked->value == o.value && !(typingApplies && !typed.isEmpty()));
    r.first = rows.empty();
    rows.push_back(r);
  }
  return rows;
}

// Counts what rowsFor() holds back. Eight main options and two extras give 3 + 2, "Show 5 more";
// with no main option hidden, the extras are named instead.
QString PromptQuestion::moreText() const {
  const auto q = current();
  if (!q || state_->allOptions()) return {};
  const Grouped g = grouped(*q);
  const int hidden = g.main.size() > 6 ? int(g.main.size()) - 5 : 0;
  if (hidden == 0 && g.extras.empty()) return {};
  if (hidden == 0) {
    QStringList labels;
    for (const auto& o : g.extras) labels << optionLabel(o);
    return QStringLiteral("More: ") + labels.join(QStringLiteral(", "));
  }
  return QStringLiteral("Show %1 more").arg(hidden + int(g.extras.size()));
}

QString PromptQuestion::caption() const {
  const auto q = current();
  if (!q) return {};
  // Goes through the shown rows rather than the question's options, so a figure still hidden
  // behind "Show more" brings no caption.
  for (const auto& r : optionRows()) {
    for (const auto& o : q->options)
      if (o.value == r.value && o.figure && o.figureCaption)
        return *o.figureCaption + (q->id.endsWith(QLatin1String("gstRate")) ? QStringLiteral(", before round off") : QString());
  }
  return {};
}

bool PromptQuestion::takesTyped() const {
  const auto q = current();
  return q && takesTyped(*q);
}

bool PromptQuestion::searches() const {
  const auto q = current();
  return q && q->searchKind().has_value();
}

// The search kind decides before the id does; any other kind falls through to the ledger wording
// unless the question is about the bank or the party.
QString PromptQuestion::searchHint(const VoucherQuestion& q) {
  const auto kind = q.searchKind();
  if (kind == QStringLiteral("stockItem")) return QStringLiteral("Search items");
  if (kind == QStringLiteral("godown")) return QStringLiteral("Search godowns");
  const QString base = q.baseId();
  if (base == QLatin1String("cashBank")) return QStringLiteral("Search banks and cash");
  if (base == QLatin1String("party"))
    return q.options.empty() ? QStringLiteral("Type the party name") : QStringLiteral("Someone else? Search parties");
  return QStringLiteral("Search all ledgers");
}

QString PromptQuestion::typedHint() const {
  const auto q = current();
  if (!q) return {};
  // The question's own hint comes before the wording chosen by id.
  if (const auto hint = freeKey(*q, "hint")) return QString(*hint).replace(QStringLiteral(" — "), QStringLiteral(", "));
  if (q->searchKind()) return searchHint(*q);
  // A unit question asks for a count because submitFree() stores the typed number as the item's
  // quantity.
  if (q->id.endsWith(QLatin1String(".unit"))) return QStringLiteral("Type the count");
  if (q->id.endsWith(QLatin1String(".gstRate"))) return QStringLiteral("Type another rate (%)");
  if (q->id.endsWith(QLatin1String(".quantity"))) return QStringLiteral("Type the quantity");
  if (q->id.endsWith(QLatin1String(".rate"))) return QStringLiteral("Type the rate");
  return QStringLiteral("Type it");
}

// Numbers are the default: a question without a "keyboard" key gets the number keyboard.
bool PromptQuestion::numberKeyboard() const {
  const auto q = current();
  return q && !q->searchKind() && freeKey(*q, "keyboard") != QStringLiteral("text");
}

bool PromptQuestion::notInListShown() const {
  const auto q = current();
  return q && q->searchKind() && (q->id == QLatin1String("party") || q->id.startsWith(QLatin1String("item.")));
}

QString PromptQuestion::notInListNote() const {
  const auto q = current();
  // The note is tied to the question id recorded by notInList(), so it does not carry over to a
  // question with another id.
  if (!q || state_->notInListFor_ != q->id) return {};
  return q->id == QLatin1String("party")
             ? QStringLiteral("Search below with another spelling. A new party has to be created in Tally first; it "
                              "shows here after the next sync.")
             : QStringLiteral("Search below with another name. A new item has to be created in Tally first; it shows "
                              "here after the next sync.");
}

QString PromptQuestion::foundLine() const {
  const auto q = current();
  const QString typed = state_->freeText().trimmed();
  // Results found for another question say nothing about this one, and once there are rows no line
  // is needed.
  if (!q || !q->searchKind() || typed.isEmpty() || foundFor_ != q->id || !found_.empty()) return {};
  // Must be tested before findFailed_, which keeps its value from an earlier failure until a
  // search succeeds.
  if (finding_) return QStringLiteral("Looking in ") + state_->companyName() + QStringLiteral("…");
  if (findFailed_) return QStringLiteral("Search did not work just now. Check the internet and try again.");
  return QStringLiteral("Nothing called “") + typed + QStringLiteral("” in ") + state_->companyName() +
         QStringLiteral(". Try fewer letters, or the name as in Tally.");
}

bool PromptQuestion::anotherDate() const {
  const auto q = current();
  return q && q->id == QLatin1String("date");
}

QString PromptQuestion::freeText() const { return state_->freeText(); }

// The state takes the text first, because find() later compares its own text with the state's to
// tell whether a result is still wanted.
void PromptQuestion::setFreeText(const QString& text) {
  state_->setFreeText(text);
  if (const auto q = current(); q && q->searchKind()) findSoon(text);
}

// The models are filled before the signals go out, so a handler that reads them sees rows that
// match the new properties.
void PromptQuestion::rebuild() {
  options_->setRows(optionRows());
  std::vector<PromptPageQuestionRow> pageRows;
  const std::vector<VoucherQuestion> shownPage = page();
  const auto typedQ = pageTyped(shownPage);
  for (const auto& pq : shownPage) {
    const bool typed = typedQ && typedQ->id == pq.id;
    QString hint;
    if (typed) hint = freeKey(pq, "hint").value_or(QStringLiteral("Type it")).replace(QStringLiteral(" — "), QStringLiteral(", "));
    pageRows.push_back({QStringLiteral("voucher.pageQuestion.") + pq.id, pq.id, pq.question,
                        pq.detail ? curly(*pq.detail) : QString(), typed, hint});
  }
  pageModel_->setRows(pageRows);
  foundModel_->setRows(found_);
  Q_EMIT changed();
  Q_EMIT typingChanged();
}

void PromptQuestion::tapOption(const QString& value) {
  if (const auto q = current()) tapOptionOf(q->id, value);
}

// Ignored while an answer is being sent. Off a page, a tap counts only if its question is still
// the open one, so a tap on a row that has since been replaced does nothing.
void PromptQuestion::tapOptionOf(const QString& questionId, const QString& value) {
  if (!current() || state_->busy()) return;
  if (state_->pageIds().contains(questionId))
    state_->pickOnPage(questionId, value);
  else if (current()->id == questionId)
    state_->pick(questionId, value);
}

void PromptQuestion::showMore() { state_->setAllOptions(true); }

void PromptQuestion::notInList() {
  if (const auto q = current()) {
    state_->notInListFor_ = q->id;
    state_->refresh();
  }
}

// The guid is sent as the value and the name as its label. A guid that is not among the current
// results does nothing.
void PromptQuestion::tapFound(const QString& guid) {
  const auto q = current();
  if (!q || state_->busy()) return;
  for (const auto& f : found_)
    if (f.guid == guid) state_->answer(q->id, f.guid, true, f.name);
}

void PromptQuestion::submitFree() {
  const auto q = current();
  if (!q) return;
  const QString text = state_->freeText().trimmed();
  // On a page the typed text is sent with the other answers by continueTapped(), so it must not go
  // out alone from here.
  if (text.isEmpty() || !state_->pageIds().isEmpty()) return;
  QString value;
  static const QRegularExpression unit(QStringLiteral("^(item\\.\\d+)\\.unit$"));
  if (q->free()) {
    const bool keepText = freeKey(*q, "keyboard") == QStringLiteral("text");
    value = freeKey(*q, "prefix").value_or(QString()) + (keepText ? text : QString(text).remove(QLatin1Char(',')));
  } else if (const auto m = unit.match(q->id); m.hasMatch()) {
    // A number typed for a unit answers two questions: "12" on "item.1.unit" stores 12 under
    // "item.1.quantity" and answers the unit with "base". The quantity goes in first so that it is
    // already there when answer() runs.
    state_->answers_.insert(m.captured(1) + QStringLiteral(".quantity"), QString(text).remove(QLatin1Char(',')));
    value = QStringLiteral("base");
  } else {
    value = QString(text).remove(QLatin1Char(','));
  }
  state_->answer(q->id, value, true, text);
}

void PromptQuestion::clearTyped() {
  state_->setFreeText(QString());
  // Also cancels a search still waiting on the timer, which would otherwise start for text that is
  // gone.
  clearFound();
  state_->refresh();
}

void PromptQuestion::continueTapped() {
  const auto q = current();
  if (!q) return;
  if (!state_->pageIds().isEmpty()) {
    QMap<QString, QString> values, labels;
    const std::vector<VoucherQuestion> shownPage = page();
    // Page questions without an answer are left out of both maps rather than sent as empty values.
    for (const auto& pq : shownPage)
      if (const auto a = pageAnswer(pq, shownPage)) {
        values.insert(pq.id, a->first);
        labels.insert(pq.id, a->second);
      }
    launchAndLog(state_->answerMany(values, labels), kQuestionPrefix);
    return;
  }
  // In a search question the typed text is a search term, not an answer, so Continue goes by the
  // picked option there.
  const bool typed = !state_->freeText().trimmed().isEmpty() && !q->searchKind() && takesTyped(*q);
  if (typed) {
    submitFree();
    return;
  }
  // With nothing typed and nothing picked, Continue does nothing.
  if (const auto o = pickedOption(*q)) state_->answer(q->id, o->value, true, optionLabel(*o));
}

// Skipping still answers: each page question with a usual option gets that option, whatever was
// picked or typed, and the rest are left out.
void PromptQuestion::skipPage() {
  if (!state_->understanding()) return;
  QMap<QString, QString> values, labels;
  for (const auto& pq : state_->understanding()->questions()) {
    if (!state_->pageIds().contains(pq.id)) continue;
    for (const auto& o : pq.options)
      if (o.books) {
        values.insert(pq.id, o.value);
        labels.insert(pq.id, optionLabel(o));
        // Keeps the first usual option; a second insert under the same id would overwrite it.
        break;
      }
  }
  launchAndLog(state_->answerMany(values, labels), kQuestionPrefix);
}

// Stops a waiting search but not one already running, whose result find() drops if the text has
// changed. Resetting foundFor_ also silences foundLine().
void PromptQuestion::clearFound() {
  findTimer_.cancel();
  found_.clear();
  foundFor_.reset();
  finding_ = false;
}

// Every change restarts the wait, so a search begins only after a 280 ms pause in typing. Fewer
// than two characters clear the results without searching.
void PromptQuestion::findSoon(const QString& text) {
  findTimer_.cancel();
  const QString t = text.trimmed();
  if (t.size() < 2) {
    found_.clear();
    finding_ = false;
    state_->refresh();
    return;
  }
  // The trimmed text is captured by value, because the reference passed in is gone by the time the
  // timer fires.
  findTimer_.start(280ms, [this, t] { launchAndLog(find(t), kQuestionPrefix); });
}

// The text must arrive trimmed: it is compared with the trimmed box text later, and a padded one
// would have its result dropped. It is taken by value because the coroutine outlives the call.
QCoro::Task<void> PromptQuestion::find(QString text) {
  const auto q = current();
  const VoucherPromptOpening* opening = state_->opening();
  if (!q || !q->searchKind() || !opening || !opening->resolver) co_return;
  // This object may be destroyed while the search is awaited, so after the wait members are
  // reached only through self, once it has been tested.
  QPointer<PromptQuestion> self(this);
  const auto resolver = opening->resolver;
  finding_ = true;
  foundFor_ = q->id;
  state_->refresh();
  try {
    auto job = resolver->resolve(opening->companyGuid, *q->searchKind(), text);
    const VoucherPromptMatches matches = co_await std::move(job);
    // Drops a late result: if the box has gone from "ram" to "rama", the answer for "ram" must not
    // replace the newer search.
    if (!self || self->state_->freeText().trimmed() != text) co_return;
    std::vector<PromptFoundRow> rows;
    if (matches.selected) rows.push_back({QStringLiteral("found.") + matches.selected->guid, matches.selected->guid,
                                          matches.selected->name, {}});
    for (const auto& c : matches.choices) {
      // The selected match is already the first row; adding it again would give two rows the same
      // key.
      if (matches.selected && c.guid == matches.selected->guid) continue;
      rows.push_back({QStringLiteral("found.") + c.guid, c.guid, c.name, {}});
    }
    if (rows.size() > 6) rows.resize(6);
    self->found_ = std::move(rows);
    self->finding_ = false;
    self->findFailed_ = false;
    self->state_->refresh();
  } catch (...) {
    // The object can be gone after a failed wait too. The old rows are cleared because foundLine()
    // shows its failure message only when there are none.
    if (!self) co_return;
    self->found_.clear();
    self->finding_ = false;
    self->findFailed_ = true;
    self->state_->refresh();
  }
}
