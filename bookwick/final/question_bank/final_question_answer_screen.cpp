/*
 * Draws the answer to one question about a company's books and lets the reader pick the subject it
 * is asked about. Inputs arrive as a property map; setInputs stores them and either starts a load
 * or waits for a subject to be chosen. A load runs in two steps: fetch parks the reply and its
 * subject label in fetched_, and acceptReply moves them into the page through applyReply. rebuild
 * then derives the drawn texts and row lists from answer_, the search text, the wanted row count
 * and the unit, with body deciding which kind of page is shown. State that feeds the drawing must
 * therefore be set before rebuild runs, and changed is emitted after it.
 */
#include "final/question_bank/final_question_answer_screen.h"
#include "final/question_bank/final_question_answer_parts.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/reply_check.h"
#include "kits/qb/answer_view.h"
#include "final/question_bank/final_question_drill_screen.h"
#include "kits/qb/qb_sheets.h"
#include "kits/qb/qb_widgets.h"
#include "final_records/qb_row_choices.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/report/onb_fmt.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace final_question_answer {

namespace {

// The question whose own-branch customers are listed apart from the outside ones; emptyWords and
// rebuild both test for it.
const QString kTopCustomersForItem = u"sales.items.top_customers_for_item"_s;

// Turns a property holding JSON text back into a map. A missing or empty property, and JSON that
// is not an object, such as a list, give an empty object, so callers can look up members without
// testing the kind first.
Json parsedMap(const QVariant& v) {
  const QString text = v.toString();
  if (text.isEmpty()) return Json::object();
  Json parsed = json::parse(text.toUtf8());
  return parsed.is_object() ? parsed : Json::object();
}

}  // namespace

// Builds the picker's lines, matching the filter anywhere in the name without regard to case. Each
// index is the position in the full rows, not in the filtered result: for Anil, Bina, Binod and
// the filter "bi", the two choices carry 1 and 2, so a pick still finds its row.
std::vector<SubjectChoice> subjectChoices(const std::vector<Json>& rows, const Json& subject, const QString& filter) {
  const QString labelField = textAt(subject, "label_field");
  const QString identityField = textAt(subject, "identity_field");
  const QString lowered = filter.toLower();
  std::vector<SubjectChoice> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    // A row without a label gets an empty name. It stays while the filter is empty, because every
    // text contains the empty one, and drops out once something is typed.
    const Json* name = present(row, labelField);
    SubjectChoice c;
    c.index = int(i);
    c.name = name ? QbFields::text(name) : QString();
    if (!c.name.toLower().contains(lowered)) continue;
    QStringList parts;
    for (const char* key : {"stock_group", "customer_group", "party_gstin", "gstin"})
      if (const Json* v = present(row, QLatin1String(key))) parts.append(QbFields::text(v));
    c.subtitle = parts.join(u" · "_s);
    // A row with no identity text is still listed but cannot be chosen, since there would be
    // nothing to put into the selections.
    c.enabled = nonEmptyText(present(row, identityField));
    out.push_back(std::move(c));
  }
  return out;
}

QString subjectEmptyText(const QString& kind) {
  if (kind == u"stock_item")
    return u"No stock items are recorded in this company’s books. Choose another company to answer this item question."_s;
  return u"No choices are recorded in this company’s books."_s;
}

// Stands in when the chosen subject's name cannot be read or is not found exactly once.
QString subjectFallbackLabel(const QString& kind) { return u"Selected "_s + QbFields::label(kind) + u" name unavailable"_s; }

// Picks the sentence for a list with no rows. Without a search the question's own zero words are
// used; with one, the cases run from the most particular to the general, so the own-branch test
// must stay first.
QString emptyWords(const EmptyWordsInputs& in) {
  if (in.query.isEmpty()) return in.zeroWords;
  const QString q = u"\""_s + in.query + u"\""_s;
  const QString t = in.listTitle.toLower();
  // A search may miss every outside customer and still hit an own branch. The match here is the
  // same lower-case test rebuild uses for the own-branch list, so the sentence promises only what
  // that list shows.
  if (in.questionId == kTopCustomersForItem && in.withView) {
    const QString lowered = in.query.toLower();
    for (const QString& c : in.ownBranchCustomers)
      if (c.toLower().contains(lowered)) return u"No outside customer matches "_s + q + u". Matching own branches are listed below."_s;
  }
  if (in.listTitle == u"Items")
    return in.allMasterItems ? u"No item matches "_s + q + u"."_s
                             : u"No item in this answer matches "_s + q +
                                   u". Searching every item in your masters is not part of this answer yet."_s;
  // The same choice for every other list, with the title in lower case: a list titled "Customers"
  // gives "No customers match" followed by the quoted search.
  return in.allMasterItems ? u"No "_s + t + u" match "_s + q + u"."_s
                           : u"No "_s + t + u" in this answer match "_s + q +
                                 u". Searching every one in your masters is not part of this answer yet."_s;
}

// With 15 more rows and the title "Customers" this gives "Load 15 more customers". Zero or a
// negative count gives an empty text, which leaves the footer without a label.
QString loadMoreLabel(qint64 more, const QString& listTitle) {
  if (more < 1) return QString();
  return u"Load "_s + QString::number(more) + u" more "_s + listTitle.toLower();
}

}  // namespace final_question_answer

using namespace final_question_answer;

// ---- properties -------------------------------------------------------------------------------------------

QVariantMap finalQuestionAnswerProperties(const FinalQuestionAnswerInputs& in) {
  // Packs the inputs for the navigator; finalQuestionAnswerInputs reads the same keys back, so a
  // key changed here must change there too. The selections travel as JSON text, and a null pointer
  // is written as an empty object.
  QVariantMap p{{u"questionId"_s, in.questionId},   {u"title"_s, in.title},   {u"companyGuid"_s, in.companyGuid},
                {u"companyName"_s, in.companyName}, {u"fromYmd"_s, in.fromYmd}, {u"toYmd"_s, in.toYmd},
                {u"selections"_s, QString::fromUtf8(json::dump(in.selections ? *in.selections : Json::object()))}};
  // Subject and API are added only when set, so that the reading side can tell an absent one from
  // an empty one.
  if (in.subject) p.insert(u"subject"_s, QString::fromUtf8(json::dump(*in.subject)));
  if (in.api) p.insert(u"api"_s, QVariant::fromValue(in.api));
  return p;
}

FinalQuestionAnswerInputs finalQuestionAnswerInputs(const QVariantMap& p) {
  FinalQuestionAnswerInputs in;
  in.questionId = p.value(u"questionId"_s).toString();
  in.title = p.value(u"title"_s).toString();
  in.companyGuid = p.value(u"companyGuid"_s).toString();
  in.companyName = p.value(u"companyName"_s).toString();
  in.fromYmd = p.value(u"fromYmd"_s).toString();
  in.toYmd = p.value(u"toYmd"_s).toString();
  in.selections = std::make_shared<const Json>(parsedMap(p.value(u"selections"_s)));
  // Tested before parsing because parsedMap would turn a missing subject into an empty object;
  // this way the pointer stays null.
  if (!p.value(u"subject"_s).toString().isEmpty()) in.subject = std::make_shared<const Json>(parsedMap(p.value(u"subject"_s)));
  // An absent entry gives a null pointer, and the page then falls back on the shared API.
  in.api = p.value(u"api"_s).value<FinalQuestionApiPtr>();
  return in;
}

void FinalQuestionAnswerServices::openScreen(QString id, QVariantMap properties) { Navigator::instance().open(id, properties); }

void FinalQuestionAnswerServices::snack(QString text) {
  MessageHelper::show(nullptr, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

QCoro::Task<void> FinalQuestionAnswerServices::showExport(DialogHost* host, QString csv, QString title) {
  auto job = showQbExport(host, csv, title);
  co_await std::move(job);
}

// ---- the subject sheet ------------------------------------------------------------------------------------

QbSubjectSheetState::QbSubjectSheetState(std::shared_ptr<const std::vector<Json>> rows, std::shared_ptr<const Json> subject,
                                         QObject* parent)
    : QObject(parent),
      rows_(rows ? std::move(rows) : std::make_shared<const std::vector<Json>>()),
      subject_(subject ? std::move(subject) : std::make_shared<const Json>(Json::object())),
      emptyText_(rows_->empty() ? subjectEmptyText(textAt(*subject_, "kind")) : QString()),
      model_(new KeyedListModel<SubjectChoice>({{"choiceIndex", &SubjectChoice::index},
                                                {"name", &SubjectChoice::name},
                                                {"subtitle", &SubjectChoice::subtitle},
                                                {"choosable", &SubjectChoice::enabled}},
                                               [](const SubjectChoice& c) { return QString::number(c.index); }, this)) {
  // The empty filter matches every name, so the sheet opens with the whole list.
  model_->setRows(subjectChoices(*rows_, *subject_, QString()));
}

// The filter is kept in lower case, so typing "AB" over "ab" rebuilds nothing and emits nothing.
// The model is refilled before the signal, so receivers already see the new rows.
void QbSubjectSheetState::setFilter(const QString& typed) {
  const QString lowered = typed.toLower();
  if (lowered == filter_) return;
  filter_ = lowered;
  model_->setRows(subjectChoices(*rows_, *subject_, filter_));
  Q_EMIT filterChanged();
}

// ---- the screen -------------------------------------------------------------------------------------------

struct FinalQuestionAnswerScreenState::SubjectLabelOutcome {
  // The name to show; empty when the question has no subject or none is chosen.
  std::optional<QString> label;
  // The selected value the label belongs to. Empty beside a set label means the name could not be
  // read, so no later value can match it and the label is looked up again.
  std::optional<QString> key;
};

namespace {

// Makes the model used for both the main rows and the own-branch rows. The roles read through the
// item's view and row without testing them, so every item must carry both.
KeyedListModel<FinalAnswerRowItem>* makeRowModel(QObject* parent) {
  using Item = FinalAnswerRowItem;
  // A missing text becomes an invalid QVariant rather than an empty string, so the view can tell
  // the two apart.
  auto optionalText = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
  return new KeyedListModel<Item>(
      {{"rowKey", &Item::key},
       {"rank", [](const Item& i) {
          const auto r = i.view->rowRank(*i.row);
          return r ? QVariant(*r) : QVariant();
        }},
       {"name", [](const Item& i) {
          // Service time rows are orders and are named by their customer; other rows use the label
          // field the answer's presentation names.
          const QString label = i.serviceTime ? u"customer_name"_s : i.view->answer().presentation().rowLabelField();
          return QbFields::reportValue(label, QbFields::read(*i.row, label));
        }},
       {"valueText", [](const Item& i) { return i.view->rowValueLabel(*i.row); }},
       {"fraction", [](const Item& i) { return i.view->barFraction(i.view->rowValue(*i.row)); }},
       {"negative", [](const Item& i) { return i.view->rowValue(*i.row).value_or(0) < 0; }},
       {"detail", [optionalText](const Item& i) {
          if (i.serviceTime) {
            // Two lines: the voucher number, then the order date and the fulfilled date joined by
            // an arrow.
            return QVariant(QbFields::text(QbFields::read(*i.row, u"voucher_number"_s)) + u"\n"_s +
                            OnbFmt::date(QbFields::text(QbFields::read(*i.row, u"order_date"_s))) + u" → "_s +
                            OnbFmt::date(QbFields::text(QbFields::read(*i.row, u"fulfilled_date"_s))));
          }
          return optionalText(i.view->rowShare(*i.row));
        }},
       {"note", [optionalText](const Item& i) { return i.serviceTime ? QVariant() : optionalText(i.view->shownRowNote(*i.row)); }},
       {"drillable", [](const Item& i) {
          if (i.serviceTime) return true;
          return i.view->rowOpensDrill(*i.row);
        }}},
      [](const Item& i) { return i.key; }, parent);
}

// The key is the row's address in hexadecimal, so a row at 0x5f3a10 has the key "5f3a10". It stays
// the same through searching and loading more, as the same shared row is passed along, and two
// rows alive together cannot collide. It says nothing about the row's content and must not be
// stored beyond the reply.
QString rowKey(const std::shared_ptr<const Json>& row) { return QString::number(quintptr(row.get()), 16); }

}  // namespace

FinalQuestionAnswerScreenState::FinalQuestionAnswerScreenState(QObject* parent)
    : ScreenState(parent),
      selections_(std::make_shared<const Json>(Json::object())),
      modeChips_(new KeyedListModel<QbModeChipRow>(
          {{"label", &QbModeChipRow::label}, {"key", &QbModeChipRow::key}, {"selected", &QbModeChipRow::selected}},
          [](const QbModeChipRow& c) { return c.key; }, this)),
      unitChips_(new KeyedListModel<QbUnitChipRow>(
          {{"unit", &QbUnitChipRow::unit}, {"key", &QbUnitChipRow::key}, {"highlighted", &QbUnitChipRow::highlighted}},
          [](const QbUnitChipRow& c) { return c.key; }, this)),
      rowChips_(new KeyedListModel<QbRowChipRow>({{"label", &QbRowChipRow::label},
                                                  {"key", &QbRowChipRow::key},
                                                  {"count", &QbRowChipRow::count},
                                                  {"selected", &QbRowChipRow::selected}},
                                                 [](const QbRowChipRow& c) { return c.key; }, this)),
      excludedOrders_(new KeyedListModel<QbExcludedOrderRow>({{"number", &QbExcludedOrderRow::number}, {"reason", &QbExcludedOrderRow::reason}},
                                                             [](const QbExcludedOrderRow& o) { return o.number; }, this)),
      rowModel_(makeRowModel(this)),
      ownModel_(makeRowModel(this)) {
  setLogPrefix(u"[QB ANSWER] "_s);
  // First of the signal's receivers: a view that hears of a change reads lists already made.
  connect(this, &FinalQuestionAnswerScreenState::changed, this, &FinalQuestionAnswerScreenState::syncChips);
  groups_.follow(this, &FinalQuestionAnswerScreenState::changed);
}

FinalQuestionAnswerScreenState::~FinalQuestionAnswerScreenState() = default;

void FinalQuestionAnswerScreenState::setServices(FinalQuestionAnswerServicesPtr services) { services_ = std::move(services); }

// An API given with the inputs wins over the shared one.
const FinalQuestionApi& FinalQuestionAnswerScreenState::api() const {
  return inputs_.api ? *inputs_.api : *FinalQuestionApi::shared();
}

void FinalQuestionAnswerScreenState::snack(const QString& text) const {
  services_->snack(text);
}

void FinalQuestionAnswerScreenState::open(const QVariantMap& properties) { setInputs(finalQuestionAnswerInputs(properties)); }

// The first call stores the inputs and starts the page. Later calls reload only when a date, the
// company or the question differs; a new title or new selections alone leave the page as it is.
void FinalQuestionAnswerScreenState::setInputs(FinalQuestionAnswerInputs inputs) {
  if (opened_) {
    // Other inputs alone are not taken up.
    if (inputs.fromYmd == inputs_.fromYmd && inputs.toYmd == inputs_.toYmd && inputs.companyGuid == inputs_.companyGuid &&
        inputs.questionId == inputs_.questionId)
      return;
    inputs_ = std::move(inputs);
    fromYmd_ = inputs_.fromYmd;
    toYmd_ = inputs_.toYmd;
    // The chosen period and unit belonged to the earlier inputs. Keeping the unit would let the
    // new answer be reported as lacking a unit nobody asked it for.
    period_.reset();
    wantedUnit_.reset();
    unitUnavailable_ = false;
    // A null pointer or a value that is not an object is replaced by an empty map, because body
    // and needsInitialSubject dereference selections_ without a test.
    selections_ = inputs_.selections && inputs_.selections->is_object() ? inputs_.selections
                                                                        : std::make_shared<const Json>(Json::object());
    launchAndLog(load(), u"[QB ANSWER] "_s);
    return;
  }
  opened_ = true;
  inputs_ = std::move(inputs);
  fromYmd_ = inputs_.fromYmd;
  toYmd_ = inputs_.toYmd;
  selections_ = inputs_.selections && inputs_.selections->is_object() ? inputs_.selections
                                                                      : std::make_shared<const Json>(Json::object());
  // Must come before start: fetch throws away a reply that arrives while the page is not shown.
  setShown(true);
  start();
}

// Loads at once unless a subject has to be chosen first.
void FinalQuestionAnswerScreenState::start() {
  if (needsInitialSubject()) {
    // Nothing is asked: the picker opens once the first frame is drawn.
    Q_EMIT changed();
    if (firstFrame_) launchAndLog(pickSubject(*inputs_.subject), u"[QB ANSWER] "_s);
    return;
  }
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

// Together with start this opens the first picker whichever event comes last. If the inputs come
// first, start finds firstFrame_ false and the picker opens here; if the frame comes first,
// opened_ is still false here and start opens it. Repeated frames do nothing.
void FinalQuestionAnswerScreenState::firstFrameDrawn() {
  if (firstFrame_) return;
  firstFrame_ = true;
  if (opened_ && isShown() && needsInitialSubject()) launchAndLog(pickSubject(*inputs_.subject), u"[QB ANSWER] "_s);
}

// Puts a new map in place instead of editing the old one, so whoever still holds the earlier
// pointer keeps reading unchanged selections.
void FinalQuestionAnswerScreenState::replaceSelections(Json next) { selections_ = std::make_shared<const Json>(std::move(next)); }

// True when the subject demands a selection and the member named by identity_bind is missing, null
// or an empty text. With identity_bind "item_key", the answer is true for {} and for an empty
// item_key, and false once item_key holds a text or a number.
bool FinalQuestionAnswerScreenState::needsInitialSubject() const {
  if (!inputs_.subject || !inputs_.subject->is_object()) return false;
  const Json& s = *inputs_.subject;
  if (json::boolean(s, "selection_required") != true) return false;
  const auto bind = json::string(s, "identity_bind");
  if (!bind) return false;
  const Json* v = present(*selections_, *bind);
  return !v || (v->is_string() && v->get_ref<const std::string&>().empty());
}

// ---- loading ----------------------------------------------------------------------------------------------

QCoro::Task<std::vector<Json>> FinalQuestionAnswerScreenState::subjectRows() const {
  const QString company = inputs_.companyGuid;
  auto job = api().subjects(company, inputs_.questionId);
  std::vector<Json> rows = co_await std::move(job);
  // Every row must name the asked company. A single row with another or no company_guid rejects
  // the whole list, so choices from two sets of books are never mixed.
  const Json guid = json::fromQString(company);
  for (const Json& row : rows) {
    const Json* c = row.is_object() ? present(row, u"company_guid"_s) : nullptr;
    if (!c || *c != guid) throw FormatError(u"The choices do not belong to this company."_s);
  }
  co_return rows;
}

// Finds the name to show for the selected subject. The arguments are taken by value because this
// coroutine may pause for a read while the page's own selections and label change; value below
// points into that private copy.
QCoro::Task<FinalQuestionAnswerScreenState::SubjectLabelOutcome> FinalQuestionAnswerScreenState::subjectLabelFor(
    std::optional<Json> subject, Json selections, std::optional<QString> label, std::optional<QString> key) const {
  if (!subject) co_return SubjectLabelOutcome{};
  const QString kind = textAt(*subject, "kind");
  const QString bind = textAt(*subject, "identity_bind");
  const Json* value = present(selections, bind);
  QString matchField = textAt(*subject, "identity_field");
  // A customer may be selected under customer_key instead of the bound member. That value is a
  // ledger's identity, so the field to match changes with it.
  if (kind == u"customer" && !value)
    if (const Json* customer = present(selections, u"customer_key"_s)) {
      value = customer;
      matchField = u"ledger_guid"_s;
    }
  if (!value || (value->is_string() && value->get_ref<const std::string&>().empty())) co_return SubjectLabelOutcome{};
  const QString keyText = json::textForm(*value);
  // The same value with a known label needs no second read of the choices.
  if (key == keyText && label) co_return SubjectLabelOutcome{label, key};
  // A copy, so that removing the nine characters of "customer:" leaves keyText whole. For
  // "customer:ab12" the rows are searched for "ab12", while the key returned still has the prefix
  // and equals the selection at the next load.
  Json wanted = *value;
  // An opener's preselected customer comes as "customer:<guid>"; the rows know him by the bare GUID.
  if (kind == u"customer" && bind == u"counterparty_key" && value->is_string() &&
      value->get_ref<const std::string&>().rfind("customer:", 0) == 0)
    wanted = value->get_ref<const std::string&>().substr(9);
  try {
    auto fetch = subjectRows();
    const std::vector<Json> rows = co_await std::move(fetch);
    // Matches are counted rather than stopping at the first, because a name is trusted only when
    // exactly one row has the identity.
    const Json* only = nullptr;
    int matches = 0;
    for (const Json& row : rows)
      if (const Json* v = present(row, matchField); v && json::equals(*v, wanted)) {
        only = &row;
        ++matches;
      }
    const Json* name = only ? present(*only, textAt(*subject, "label_field")) : nullptr;
    if (matches == 1 && name && name->is_string() && !json::toQString(name->get_ref<const std::string&>()).trimmed().isEmpty())
      co_return SubjectLabelOutcome{json::toQString(name->get_ref<const std::string&>()), keyText};
    // The read worked but gave no single usable name. The key is returned with the fallback, so
    // the choices are not read again until the selection changes.
    co_return SubjectLabelOutcome{subjectFallbackLabel(kind), keyText};
  } catch (const std::exception&) {
  }
  // Not known: the next load asks again.
  co_return SubjectLabelOutcome{subjectFallbackLabel(kind), std::nullopt};
}

QCoro::Task<void> FinalQuestionAnswerScreenState::load() { return reload(); }

// Reads the answer and then its subject label. The result is left in fetched_ and the returned
// Json stays empty, because the reply is a typed object that acceptReply takes up.
QCoro::Task<Json> FinalQuestionAnswerScreenState::fetch() {
  // The page can be destroyed while a read is pending; after each pause its members are reached
  // through this pointer only when it is not null.
  QPointer<FinalQuestionAnswerScreenState> self(this);
  // The old answer goes before the read starts, so figures for the earlier dates or selections are
  // not drawn while the new ones load.
  answer_.reset();
  fetched_.reset();
  rebuild();
  Q_EMIT changed();
  FinalQuestionAnswerRequest request{inputs_.companyGuid, fromYmd_, inputs_.questionId, toYmd_, selections_, false};
  // The API object lives while the call runs.
  const FinalQuestionApiPtr held = inputs_.api ? inputs_.api : FinalQuestionApi::shared();
  auto job = held->answer(std::move(request));
  FinalQuestionAnswer reply = co_await std::move(job);
  // The null test comes first, since isShown may only be asked of a page that still exists.
  if (!self || !self->isShown()) co_return Json();
  std::optional<Json> subject;
  if (const Json* s = reply.presentation().subject()) subject = *s;
  auto labelling = self->subjectLabelFor(subject, *self->selections_, self->subjectLabel_, self->subjectKey_);
  // This is a second pause, so the page is tested again before the result is stored.
  const SubjectLabelOutcome label = co_await std::move(labelling);
  // Kept for the check, which runs only when this read is still the page's latest.
  if (self) self->fetched_ = Fetched{std::move(reply), label.label, label.key};
  co_return Json();
}

// The argument is ignored, as the real reply waits in fetched_. If fetch ended early there is
// nothing there, and the load fails with the page's own text.
bool FinalQuestionAnswerScreenState::acceptReply(const Json&) {
  if (!fetched_) throw FormatError(u"This answer could not be loaded."_s);
  // Moved out and cleared before use, so one reply is applied at most once, even when applyReply
  // throws.
  Fetched got = std::move(*fetched_);
  fetched_.reset();
  subjectLabel_ = got.subjectLabel;
  subjectKey_ = got.subjectKey;
  applyReply(std::move(got.answer));
  Q_EMIT changed();
  return true;
}

// No text of the failure is shown: the screen's own card stands for every kind.
QString FinalQuestionAnswerScreenState::failureText(const std::exception&) { return u"This answer could not be loaded."_s; }

// applyReply sets answer_ before rebuilding, so a reply that fails while being worked out would
// otherwise stay behind the failure card. Other states leave the answer alone.
void FinalQuestionAnswerScreenState::statusSettled() {
  if (status() != Status::Failed) return;
  answer_.reset();
  rebuild();
  Q_EMIT changed();
}

// Takes up a new reply while keeping the reader's unit by name, since its position may differ
// between replies. With "kg" wanted and the options pcs, kg, the index becomes 1.
void FinalQuestionAnswerScreenState::applyReply(FinalQuestionAnswer reply) {
  std::optional<qint64> found;
  if (wantedUnit_ && reply.answer()) {
    // A passing view on the first unit, needed only to read the unit options before the real index
    // is known.
    const AnswerView first(reply, 0);
    const qsizetype at = first.unitOptions().indexOf(*wantedUnit_);
    if (at >= 0) found = at;
  }
  const bool quantity = reply.presentation().quantity().has_value();
  // Set only when the answer has quantities but lacks the wanted unit; the index then falls back
  // to 0 and body reports the unit as unavailable.
  const bool unitUnavailable = wantedUnit_ && reply.answer() && quantity && !found;
  const qint64 wanted = reply.answer() ? reply.presentation().initialRows() : 0;
  // The reply is moved here, so everything read from it must be read above this line.
  answer_ = std::move(reply);
  lastRequiresComparison_ = answer_->presentation().requiresComparisonDates();
  unitUnavailable_ = unitUnavailable;
  unitIndex_ = found.value_or(0);
  wantedRows_ = wanted;
  // Everything drawn is worked out now, so a reply that cannot be drawn fails its load here.
  rebuild();
}

// ---- the drawn body ---------------------------------------------------------------------------------------

FinalQuestionAnswerScreenState::Body FinalQuestionAnswerScreenState::body() const {
  if (failed()) return Body::BodyFailed;
  // Tested before the missing answer: nothing is being loaded while a subject is awaited, so a
  // loading page would never end.
  if (needsInitialSubject()) return Body::ChooseSubject;
  if (!answer_) return Body::BodyLoading;
  if (!answer_->answer()) {
    const Json& s = *selections_;
    // Both earlier dates are needed; with only previous_from_date set, the page still waits for
    // the comparison.
    const bool previous = present(s, u"previous_from_date"_s) && present(s, u"previous_to_date"_s);
    return answer_->presentation().requiresComparisonDates() && !previous ? Body::WaitingComparison : Body::AnswerUnavailable;
  }
  if (unitUnavailable_) return Body::UnitUnavailable;
  return inputs_.questionId == kServiceTime ? Body::ServiceTime : Body::Answer;
}

// Works out everything drawn from the current state. The texts and the filtered rows are cleared
// first, so that the early returns below do not leave words from the previous answer.
void FinalQuestionAnswerScreenState::rebuild() {
  hero_ = {};
  stateWords_.clear();
  stateLines_.clear();
  std::vector<QbRowChipRow> rowChips;
  emptyText_.clear();
  footerLabel_.clear();
  filtered_.clear();
  shownCount_ = 0;
  if (!answer_) {
    // The view must be forgotten with its answer. The cache test further down compares addresses,
    // and a later reply may lie at the address of the old one.
    view_.reset();
    viewReply_ = nullptr;
    rowModel_->setRows({});
    ownModel_->setRows({});
    return;
  }
  const FinalQuestionAnswer& a = *answer_;
  const FinalQuestionPresentation& p = a.presentation();
  const QString period = OnbFmt::window(fromYmd_, toYmd_);
  // The heading for pages without a figure: a dash in its place and a note giving the reason.
  auto plainHero = [&](const QString& note) {
    hero_ = {.family = p.family(),
             .wording = p.wording(),
             .figure = u"—"_s,
             .basisLine = p.basisLine(),
             .period = period,
             .hasNote = true,
             .note = note};
  };
  const Body kind = body();
  if (kind == Body::WaitingComparison || kind == Body::AnswerUnavailable) {
    view_.reset();
    viewReply_ = nullptr;
    rowModel_->setRows({});
    ownModel_->setRows({});
    if (kind == Body::WaitingComparison) {
      plainHero(u"Choose the earlier period to see the comparison."_s);
    } else {
      QString note = p.stateWords(u"unavailable"_s);
      if (a.unavailableReason()) note += u" "_s + *a.unavailableReason();
      plainHero(note);
    }
    return;
  }
  // The view model: once per reply and unit.
  if (!view_ || viewReply_ != a.answer() || viewUnit_ != unitIndex_) {
    view_ = std::make_shared<const AnswerView>(a, unitIndex_);
    viewReply_ = a.answer();
    viewUnit_ = unitIndex_;
  }
  const AnswerView& view = *view_;
  if (kind == Body::UnitUnavailable) {
    plainHero(wantedUnit_.value_or(QString()) + u" is not available for this period. Choose another period or unit."_s);
    rowModel_->setRows({});
    ownModel_->setRows({});
    return;
  }

  // The search runs over the view's rows; row choices and counts below refer to the matches, not
  // to the whole answer.
  filtered_ = a.searchRows(query_, view.rows(), inputs_.companyGuid);
  const QbRowChoices choices = QbRowChoices::of(p.rowChoices(), qint64(filtered_.size()));
  shownCount_ = choices.settle(wantedRows_);
  // Keeps the loop inside the matches: a shown count of 25 with 12 matches draws 12.
  const qint64 drawn = std::min<qint64>(shownCount_, qint64(filtered_.size()));
  const bool serviceTime = kind == Body::ServiceTime;
  std::vector<FinalAnswerRowItem> items;
  items.reserve(size_t(drawn));
  for (qint64 i = 0; i < drawn; ++i) items.push_back({rowKey(filtered_[size_t(i)]), filtered_[size_t(i)], view_, serviceTime});
  rowModel_->setRows(std::move(items));

  EmptyWordsInputs words;
  words.questionId = inputs_.questionId;
  words.query = query_;
  words.listTitle = p.listTitle();
  words.allMasterItems = p.searchesAllMasterItems();
  words.withView = !serviceTime;
  // emptyWords reads the zero words only when nothing is searched, so they are fetched only then.
  if (query_.isEmpty()) words.zeroWords = p.stateWords(u"zero"_s);
  for (const auto& own : view.ownBranchRows()) words.ownBranchCustomers.push_back(QbFields::text(QbFields::read(*own, u"customer"_s)));
  if (drawn == 0) emptyText_ = emptyWords(words);

  // The service time page ends here: its hero, row chips and state lines are not filled, and its
  // footer wording is fixed.
  if (serviceTime) {
    if (drawn < qint64(filtered_.size())) footerLabel_ = u"Load more orders"_s;
    ownModel_->setRows({});
    return;
  }

  const Json* mode = a.mode();
  // The current mode's own basis line takes precedence over the general one.
  QString basis = mode ? textAt(*mode, "basis_line") : QString();
  if (basis.isEmpty()) basis = p.basisLine();
  // Both parts are needed: the flag says the exact figure may be shown, and the second test allows
  // it to be dereferenced below.
  const bool exact = p.heroExactMetadata() && view.heroExact();
  hero_ = {.family = p.family(),
           .wording = p.wording(),
           .figure = view.heroValue(),
           .hasExact = exact,
           .exact = exact ? *view.heroExact() : QString(),
           .basisLine = basis,
           .period = period,
           .lines = query_.isEmpty() ? view.metadataLines(shownCount_) : QStringList(),
           .hasNote = p.conclusionLine().has_value(),
           .note = p.conclusionLine().value_or(QString())};

  const Json& answer = *a.answer();
  // When amounts are ready but quantities are not, quantity mode must show the quantities' state,
  // so quantity_state replaces the general one there.
  QString state = a.state();
  if (mode && textAt(*mode, "key") == u"quantity")
    if (const Json* qs = present(answer, u"quantity_state"_s); qs && qs->is_string()) state = json::toQString(qs->get_ref<const std::string&>());
  if (state != u"ready") {
    stateWords_ = p.stateWords(state);
    if (auto line = view.withoutItemsLine()) stateLines_.append(*line);
    if (auto line = view.missingQuantityLine()) stateLines_.append(*line);
  }

  if (!choices.choices().empty()) {
    for (const qint64 n : choices.choices())
      rowChips.push_back({QString::number(n), u"qb-rows-"_s + QString::number(n), n, choices.isSelected(n, shownCount_)});
    // The count -1 marks "All", which has no number of its own; a real choice such as 10 carries
    // 10 and the key "qb-rows-10".
    rowChips.push_back({u"All"_s, u"qb-rows-all"_s, qint64(-1), choices.isSelected(std::nullopt, shownCount_)});
  }
  rowChips_->setRows(std::move(rowChips));
  // With 10 rows shown and 25 as the next choice, the label offers 15 more. No further step gives
  // a difference of zero and so no label.
  footerLabel_ = loadMoreLabel(choices.next(shownCount_) - shownCount_, p.listTitle());

  // Own branches follow the search but not the row choice, so every matching one is listed. For
  // other questions the list is emptied.
  std::vector<FinalAnswerRowItem> own;
  if (inputs_.questionId == kTopCustomersForItem) {
    const QString lowered = query_.toLower();
    for (const auto& row : view.ownBranchRows())
      if (query_.isEmpty() || QbFields::text(QbFields::read(*row, u"customer"_s)).toLower().contains(lowered))
        own.push_back({rowKey(row), row, view_, false});
  }
  ownModel_->setRows(std::move(own));
}


// ---- periods ----------------------------------------------------------------------------------------------

// ---- subject ----------------------------------------------------------------------------------------------

// ---- selections and units ---------------------------------------------------------------------------------

// ---- drills, information and export -----------------------------------------------------------------------

