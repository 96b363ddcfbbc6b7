#include "final/question_bank/final_question_answer_screen.h"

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

const QString kAverageRate = u"sales.items.average_selling_rate"_s;
const QString kServiceTime = u"sales.order_service_time"_s;
const QString kChangeVsPrevious = u"sales.items.change_vs_previous_period"_s;
const QString kTopCustomersForItem = u"sales.items.top_customers_for_item"_s;

// A member that is present and not null.
const Json* present(const Json& map, const QString& key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(json::toStd(key));
  return it == map.end() || it->is_null() ? nullptr : &*it;
}

using json::textAt;

bool nonEmptyText(const Json* v) { return v && v->is_string() && !v->get_ref<const std::string&>().empty(); }

Json parsedMap(const QVariant& v) {
  const QString text = v.toString();
  if (text.isEmpty()) return Json::object();
  Json parsed = json::parse(text.toUtf8());
  return parsed.is_object() ? parsed : Json::object();
}

}  // namespace

std::vector<SubjectChoice> subjectChoices(const std::vector<Json>& rows, const Json& subject, const QString& filter) {
  const QString labelField = textAt(subject, "label_field");
  const QString identityField = textAt(subject, "identity_field");
  const QString lowered = filter.toLower();
  std::vector<SubjectChoice> out;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    const Json* name = present(row, labelField);
    SubjectChoice c;
    c.index = int(i);
    c.name = name ? QbFields::text(name) : QString();
    if (!c.name.toLower().contains(lowered)) continue;
    QStringList parts;
    for (const char* key : {"stock_group", "customer_group", "party_gstin", "gstin"})
      if (const Json* v = present(row, QLatin1String(key))) parts.append(QbFields::text(v));
    c.subtitle = parts.join(u" · "_s);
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

QString subjectFallbackLabel(const QString& kind) { return u"Selected "_s + QbFields::label(kind) + u" name unavailable"_s; }

QString emptyWords(const EmptyWordsInputs& in) {
  if (in.query.isEmpty()) return in.zeroWords;
  const QString q = u"\""_s + in.query + u"\""_s;
  const QString t = in.listTitle.toLower();
  if (in.questionId == kTopCustomersForItem && in.withView) {
    const QString lowered = in.query.toLower();
    for (const QString& c : in.ownBranchCustomers)
      if (c.toLower().contains(lowered)) return u"No outside customer matches "_s + q + u". Matching own branches are listed below."_s;
  }
  if (in.listTitle == u"Items")
    return in.allMasterItems ? u"No item matches "_s + q + u"."_s
                             : u"No item in this answer matches "_s + q +
                                   u". Searching every item in your masters is not part of this answer yet."_s;
  return in.allMasterItems ? u"No "_s + t + u" match "_s + q + u"."_s
                           : u"No "_s + t + u" in this answer match "_s + q +
                                 u". Searching every one in your masters is not part of this answer yet."_s;
}

QString loadMoreLabel(qint64 more, const QString& listTitle) {
  if (more < 1) return QString();
  return u"Load "_s + QString::number(more) + u" more "_s + listTitle.toLower();
}

}  // namespace final_question_answer

using namespace final_question_answer;

// ---- properties -------------------------------------------------------------------------------------------

QVariantMap finalQuestionAnswerProperties(const FinalQuestionAnswerInputs& in) {
  QVariantMap p{{u"questionId"_s, in.questionId},   {u"title"_s, in.title},   {u"companyGuid"_s, in.companyGuid},
                {u"companyName"_s, in.companyName}, {u"fromYmd"_s, in.fromYmd}, {u"toYmd"_s, in.toYmd},
                {u"selections"_s, QString::fromUtf8(json::dump(in.selections ? *in.selections : Json::object()))}};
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
  if (!p.value(u"subject"_s).toString().isEmpty()) in.subject = std::make_shared<const Json>(parsedMap(p.value(u"subject"_s)));
  in.api = p.value(u"api"_s).value<FinalQuestionApiPtr>();
  return in;
}

FinalQuestionAnswerServices FinalQuestionAnswerServices::defaults() {
  FinalQuestionAnswerServices s;
  s.openScreen = [](QString id, QVariantMap properties) { Navigator::instance().open(id, properties); };
  s.snack = [](QString text) { MessageHelper::show(nullptr, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000)); };
  s.showExport = [](DialogHost* host, QString csv, QString title) { return showQbExport(host, csv, title); };
  return s;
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
  model_->setRows(subjectChoices(*rows_, *subject_, QString()));
}

void QbSubjectSheetState::setFilter(const QString& typed) {
  const QString lowered = typed.toLower();
  if (lowered == filter_) return;
  filter_ = lowered;
  model_->setRows(subjectChoices(*rows_, *subject_, filter_));
  Q_EMIT filterChanged();
}

namespace {

QCoro::Task<std::optional<int>> showSubjectSheet(QPointer<DialogHost> host, std::vector<Json> rows, Json subject) {
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Final/QuestionBank/QbSubjectSheet.qml"_s);
  request.prepare = [rows = std::make_shared<const std::vector<Json>>(std::move(rows)),
                     subject = std::make_shared<const Json>(std::move(subject))](QObject* sheet) {
    auto* state = new QbSubjectSheetState(rows, subject, sheet);
    sheet->setProperty("sheetState", QVariant::fromValue(state));
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer || !answer->isValid()) co_return std::nullopt;
  bool ok = false;
  const int index = answer->toInt(&ok);
  if (!ok || index < 0) co_return std::nullopt;
  co_return index;
}

}  // namespace

// ---- the screen -------------------------------------------------------------------------------------------

struct FinalQuestionAnswerScreenState::SubjectLabelOutcome {
  std::optional<QString> label;
  std::optional<QString> key;
};

namespace {

KeyedListModel<FinalAnswerRowItem>* makeRowModel(QObject* parent) {
  using Item = FinalAnswerRowItem;
  auto optionalText = [](const std::optional<QString>& t) { return t ? QVariant(*t) : QVariant(); };
  return new KeyedListModel<Item>(
      {{"rowKey", &Item::key},
       {"rank", [](const Item& i) {
          const auto r = i.view->rowRank(*i.row);
          return r ? QVariant(*r) : QVariant();
        }},
       {"name", [](const Item& i) {
          const QString label = i.serviceTime ? u"customer_name"_s : i.view->answer().presentation().rowLabelField();
          return QbFields::reportValue(label, QbFields::read(*i.row, label));
        }},
       {"valueText", [](const Item& i) { return i.view->rowValueLabel(*i.row); }},
       {"fraction", [](const Item& i) { return i.view->barFraction(i.view->rowValue(*i.row)); }},
       {"negative", [](const Item& i) { return i.view->rowValue(*i.row).value_or(0) < 0; }},
       {"detail", [optionalText](const Item& i) {
          if (i.serviceTime) {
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

QString rowKey(const std::shared_ptr<const Json>& row) { return QString::number(quintptr(row.get()), 16); }

}  // namespace

FinalQuestionAnswerScreenState::FinalQuestionAnswerScreenState(QObject* parent)
    : ScreenState(parent),
      services_(FinalQuestionAnswerServices::defaults()),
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

void FinalQuestionAnswerScreenState::setServices(FinalQuestionAnswerServices services) { services_ = std::move(services); }

const FinalQuestionApi& FinalQuestionAnswerScreenState::api() const {
  return inputs_.api ? *inputs_.api : *FinalQuestionApi::shared();
}

void FinalQuestionAnswerScreenState::snack(const QString& text) const {
  if (services_.snack) services_.snack(text);
}

void FinalQuestionAnswerScreenState::open(const QVariantMap& properties) { setInputs(finalQuestionAnswerInputs(properties)); }

void FinalQuestionAnswerScreenState::setInputs(FinalQuestionAnswerInputs inputs) {
  if (opened_) {
    // Other inputs alone are not taken up.
    if (inputs.fromYmd == inputs_.fromYmd && inputs.toYmd == inputs_.toYmd && inputs.companyGuid == inputs_.companyGuid &&
        inputs.questionId == inputs_.questionId)
      return;
    inputs_ = std::move(inputs);
    fromYmd_ = inputs_.fromYmd;
    toYmd_ = inputs_.toYmd;
    period_.reset();
    wantedUnit_.reset();
    unitUnavailable_ = false;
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
  setShown(true);
  start();
}

void FinalQuestionAnswerScreenState::start() {
  if (needsInitialSubject()) {
    // Nothing is asked: the picker opens once the first frame is drawn.
    Q_EMIT changed();
    if (firstFrame_) launchAndLog(pickSubject(*inputs_.subject), u"[QB ANSWER] "_s);
    return;
  }
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::firstFrameDrawn() {
  if (firstFrame_) return;
  firstFrame_ = true;
  if (opened_ && isShown() && needsInitialSubject()) launchAndLog(pickSubject(*inputs_.subject), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::replaceSelections(Json next) { selections_ = std::make_shared<const Json>(std::move(next)); }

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
  const Json guid = json::fromQString(company);
  for (const Json& row : rows) {
    const Json* c = row.is_object() ? present(row, u"company_guid"_s) : nullptr;
    if (!c || *c != guid) throw FormatError(u"The choices do not belong to this company."_s);
  }
  co_return rows;
}

QCoro::Task<FinalQuestionAnswerScreenState::SubjectLabelOutcome> FinalQuestionAnswerScreenState::subjectLabelFor(
    std::optional<Json> subject, Json selections, std::optional<QString> label, std::optional<QString> key) const {
  if (!subject) co_return SubjectLabelOutcome{};
  const QString kind = textAt(*subject, "kind");
  const QString bind = textAt(*subject, "identity_bind");
  const Json* value = present(selections, bind);
  QString matchField = textAt(*subject, "identity_field");
  if (kind == u"customer" && !value)
    if (const Json* customer = present(selections, u"customer_key"_s)) {
      value = customer;
      matchField = u"ledger_guid"_s;
    }
  if (!value || (value->is_string() && value->get_ref<const std::string&>().empty())) co_return SubjectLabelOutcome{};
  const QString keyText = json::textForm(*value);
  if (key == keyText && label) co_return SubjectLabelOutcome{label, key};
  Json wanted = *value;
  // An opener's preselected customer comes as "customer:<guid>"; the rows know him by the bare GUID.
  if (kind == u"customer" && bind == u"counterparty_key" && value->is_string() &&
      value->get_ref<const std::string&>().rfind("customer:", 0) == 0)
    wanted = value->get_ref<const std::string&>().substr(9);
  try {
    auto fetch = subjectRows();
    const std::vector<Json> rows = co_await std::move(fetch);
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
    co_return SubjectLabelOutcome{subjectFallbackLabel(kind), keyText};
  } catch (const std::exception&) {
  }
  // Not known: the next load asks again.
  co_return SubjectLabelOutcome{subjectFallbackLabel(kind), std::nullopt};
}

QCoro::Task<void> FinalQuestionAnswerScreenState::load() { return reload(); }

QCoro::Task<Json> FinalQuestionAnswerScreenState::fetch() {
  QPointer<FinalQuestionAnswerScreenState> self(this);
  answer_.reset();
  fetched_.reset();
  rebuild();
  Q_EMIT changed();
  FinalQuestionAnswerRequest request{inputs_.companyGuid, fromYmd_, inputs_.questionId, toYmd_, selections_, false};
  // The API object lives while the call runs.
  const FinalQuestionApiPtr held = inputs_.api ? inputs_.api : FinalQuestionApi::shared();
  auto job = held->answer(std::move(request));
  FinalQuestionAnswer reply = co_await std::move(job);
  if (!self || !self->isShown()) co_return Json();
  std::optional<Json> subject;
  if (const Json* s = reply.presentation().subject()) subject = *s;
  auto labelling = self->subjectLabelFor(subject, *self->selections_, self->subjectLabel_, self->subjectKey_);
  const SubjectLabelOutcome label = co_await std::move(labelling);
  // Kept for the check, which runs only when this read is still the page's latest.
  if (self) self->fetched_ = Fetched{std::move(reply), label.label, label.key};
  co_return Json();
}

bool FinalQuestionAnswerScreenState::acceptReply(const Json&) {
  if (!fetched_) throw FormatError(u"This answer could not be loaded."_s);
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

void FinalQuestionAnswerScreenState::statusSettled() {
  if (status() != Status::Failed) return;
  answer_.reset();
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::applyReply(FinalQuestionAnswer reply) {
  std::optional<qint64> found;
  if (wantedUnit_ && reply.answer()) {
    const AnswerView first(reply, 0);
    const qsizetype at = first.unitOptions().indexOf(*wantedUnit_);
    if (at >= 0) found = at;
  }
  const bool quantity = reply.presentation().quantity().has_value();
  const bool unitUnavailable = wantedUnit_ && reply.answer() && quantity && !found;
  const qint64 wanted = reply.answer() ? reply.presentation().initialRows() : 0;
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
  if (needsInitialSubject()) return Body::ChooseSubject;
  if (!answer_) return Body::BodyLoading;
  if (!answer_->answer()) {
    const Json& s = *selections_;
    const bool previous = present(s, u"previous_from_date"_s) && present(s, u"previous_to_date"_s);
    return answer_->presentation().requiresComparisonDates() && !previous ? Body::WaitingComparison : Body::AnswerUnavailable;
  }
  if (unitUnavailable_) return Body::UnitUnavailable;
  return inputs_.questionId == kServiceTime ? Body::ServiceTime : Body::Answer;
}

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
    view_.reset();
    viewReply_ = nullptr;
    rowModel_->setRows({});
    ownModel_->setRows({});
    return;
  }
  const FinalQuestionAnswer& a = *answer_;
  const FinalQuestionPresentation& p = a.presentation();
  const QString period = OnbFmt::window(fromYmd_, toYmd_);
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

  filtered_ = a.searchRows(query_, view.rows(), inputs_.companyGuid);
  const QbRowChoices choices = QbRowChoices::of(p.rowChoices(), qint64(filtered_.size()));
  shownCount_ = choices.settle(wantedRows_);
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
  if (query_.isEmpty()) words.zeroWords = p.stateWords(u"zero"_s);
  for (const auto& own : view.ownBranchRows()) words.ownBranchCustomers.push_back(QbFields::text(QbFields::read(*own, u"customer"_s)));
  if (drawn == 0) emptyText_ = emptyWords(words);

  if (serviceTime) {
    if (drawn < qint64(filtered_.size())) footerLabel_ = u"Load more orders"_s;
    ownModel_->setRows({});
    return;
  }

  const Json* mode = a.mode();
  QString basis = mode ? textAt(*mode, "basis_line") : QString();
  if (basis.isEmpty()) basis = p.basisLine();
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
    rowChips.push_back({u"All"_s, u"qb-rows-all"_s, qint64(-1), choices.isSelected(std::nullopt, shownCount_)});
  }
  rowChips_->setRows(std::move(rowChips));
  footerLabel_ = loadMoreLabel(choices.next(shownCount_) - shownCount_, p.listTitle());

  std::vector<FinalAnswerRowItem> own;
  if (inputs_.questionId == kTopCustomersForItem) {
    const QString lowered = query_.toLower();
    for (const auto& row : view.ownBranchRows())
      if (query_.isEmpty() || QbFields::text(QbFields::read(*row, u"customer"_s)).toLower().contains(lowered))
        own.push_back({rowKey(row), row, view_, false});
  }
  ownModel_->setRows(std::move(own));
}

QVariant FinalQuestionAnswerScreenState::rowRole(int index, const QByteArray& role) const {
  const int r = rowModel_->roleOf(role);
  if (r < 0 || index < 0 || index >= rowModel_->rowCount()) return {};
  return rowModel_->data(rowModel_->index(index), r);
}

QString FinalQuestionAnswerScreenState::barTitle() const {
  return inputs_.questionId == kServiceTime ? u"Order fulfilment"_s : inputs_.title;
}

bool FinalQuestionAnswerScreenState::showExportAction() const {
  return answer_ && !unitUnavailable_ && answer_->presentation().canExport() && answer_->answer();
}

QString FinalQuestionAnswerScreenState::chooseSubjectLabel() const {
  const QString kind = inputs_.subject ? textAt(*inputs_.subject, "kind") : QString();
  return u"Choose "_s + QbFields::label(kind);
}

bool FinalQuestionAnswerScreenState::showHeroDrill() const {
  return answer_ && answer_->answer() && answer_->presentation().hasHeroDrill();
}

bool FinalQuestionAnswerScreenState::hasSubject() const { return answer_ && answer_->presentation().subject(); }

QString FinalQuestionAnswerScreenState::subjectButtonText() const {
  if (subjectLabel_) return *subjectLabel_;
  const Json* s = answer_ ? answer_->presentation().subject() : nullptr;
  return u"Choose "_s + QbFields::label(s ? textAt(*s, "kind") : QString());
}

bool FinalQuestionAnswerScreenState::showAllRecordedUnits() const {
  return answer_ && present(*selections_, u"unit"_s) && !answer_->presentation().quantity();
}

void FinalQuestionAnswerScreenState::syncChips() {
  modeChips_->setRows(modeChipList());
  unitChips_->setRows(unitChipList());
  excludedOrders_->setRows(excludedOrderList());
}

std::vector<QbModeChipRow> FinalQuestionAnswerScreenState::modeChipList() const {
  std::vector<QbModeChipRow> out;
  if (!answer_) return out;
  const Json& modes = answer_->presentation().modes();
  const Json* measure = present(*selections_, u"measure"_s);
  for (size_t i = 0; i < modes.size(); ++i) {
    const Json& m = modes[i];
    const Json& key = m["key"];
    const bool selected = measure ? json::equals(key, *measure) : i == 0;
    out.push_back({textAt(m, "label"), textAt(m, "key"), selected});
  }
  return out;
}

bool FinalQuestionAnswerScreenState::showUnitPicker() const {
  const Body kind = body();
  if (kind == Body::UnitUnavailable) return true;
  return kind == Body::Answer && view_ && view_->unitOptions().size() >= 2;
}

std::vector<QbUnitChipRow> FinalQuestionAnswerScreenState::unitChipList() const {
  std::vector<QbUnitChipRow> out;
  if (!view_ || !answer_) return out;
  const bool quantity = answer_->presentation().quantity().has_value();
  const QStringList& units = view_->unitOptions();
  for (qsizetype i = 0; i < units.size(); ++i) {
    // Without a quantity block the server answered in one unit: that unit is the one highlighted.
    const bool highlighted = !unitUnavailable_ && (quantity ? i == unitIndex_ : units[i] == view_->unit());
    out.push_back({units[i], u"qb-unit-"_s + units[i], highlighted});
  }
  return out;
}

QString FinalQuestionAnswerScreenState::listTitle() const {
  if (!answer_) return QString();
  return inputs_.questionId == kServiceTime ? u"Fulfilled orders"_s : answer_->presentation().listTitle();
}

bool FinalQuestionAnswerScreenState::showSearch() const {
  if (!answer_ || !answer_->answer()) return false;
  return inputs_.questionId == kServiceTime || answer_->presentation().searchesReturnedRows();
}

QString FinalQuestionAnswerScreenState::searchHint() const {
  if (!answer_) return QString();
  const FinalQuestionPresentation& p = answer_->presentation();
  return p.searchesAllMasterItems() ? u"Search every item"_s : u"Search these "_s + p.listTitle().toLower();
}

std::vector<QbExcludedOrderRow> FinalQuestionAnswerScreenState::excludedOrderList() const {
  std::vector<QbExcludedOrderRow> out;
  if (!answer_ || !answer_->answer()) return out;
  if (const Json* list = json::array(*answer_->answer(), "excluded_orders"))
    for (const Json& e : *list) {
      const Json* number = present(e, u"voucher_number"_s);
      const Json* reason = present(e, u"reason"_s);
      out.push_back({number ? QbFields::text(number) : u"Sales Order"_s, reason ? QbFields::text(reason) : QString()});
    }
  return out;
}

QStringList FinalQuestionAnswerScreenState::caveats() const {
  return answer_ && answer_->answer() ? answer_->presentation().caveats() : QStringList();
}

QString FinalQuestionAnswerScreenState::basisLine() const { return answer_ ? answer_->presentation().basisLine() : QString(); }

namespace {
std::optional<double> answerNumber(const std::optional<FinalQuestionAnswer>& a, const char* key) {
  if (!a || !a->answer()) return std::nullopt;
  const Json* v = present(*a->answer(), QLatin1String(key));
  return v ? QbFields::number(*v) : std::nullopt;
}
}  // namespace

QString FinalQuestionAnswerScreenState::serviceAverage() const {
  QString shown = u"—"_s;
  if (answer_ && answer_->answer())
    if (const Json* v = present(*answer_->answer(), u"average_days_display"_s)) shown = QbFields::text(v);
  return shown + u" days"_s;
}

QString FinalQuestionAnswerScreenState::serviceOrderCount() const { return QbQty::format(answerNumber(answer_, "order_count")); }

QString FinalQuestionAnswerScreenState::serviceMedian() const {
  const auto median = answerNumber(answer_, "median_days");
  return QbQty::format(median) + (median && *median == 1 ? u" day"_s : u" days"_s);
}

QString FinalQuestionAnswerScreenState::serviceExcludedTitle() const {
  const auto count = answerNumber(answer_, "excluded_order_count");
  if (!count || !(*count > 0)) return QString();
  return QbQty::format(count) + u" orders excluded · review"_s;
}

// ---- periods ----------------------------------------------------------------------------------------------

FinalDateSelection FinalQuestionAnswerScreenState::mainPeriod() const {
  if (period_) return *period_;
  FinalDateSelection s;
  s.fromYmd = fromYmd_;
  s.toYmd = toYmd_;
  return s;
}

std::optional<FinalDateSelection> FinalQuestionAnswerScreenState::comparisonPeriod() const {
  const Json* from = present(*selections_, u"previous_from_date"_s);
  const Json* to = present(*selections_, u"previous_to_date"_s);
  if (!from || !to || !from->is_string() || !to->is_string()) return std::nullopt;
  FinalDateSelection s;
  s.fromYmd = json::toQString(from->get_ref<const std::string&>());
  s.toYmd = json::toQString(to->get_ref<const std::string&>());
  return s;
}

bool FinalQuestionAnswerScreenState::usesComparison() const {
  if (inputs_.questionId == kChangeVsPrevious) return true;
  return answer_ ? answer_->presentation().requiresComparisonDates() : lastRequiresComparison_;
}

FinalDateSelection FinalQuestionAnswerScreenState::mainSelection() const { return mainPeriod(); }

FinalDateSelection FinalQuestionAnswerScreenState::comparisonSelection() const {
  return comparisonPeriod().value_or(FinalDateSelection::none());
}

void FinalQuestionAnswerScreenState::applyPeriodMap(const QVariantMap& period) { applyPeriod(finalSelectionFromMap(period)); }
void FinalQuestionAnswerScreenState::applyComparisonMap(const QVariantMap& period) { applyComparison(finalSelectionFromMap(period)); }

void FinalQuestionAnswerScreenState::applyPeriod(const FinalDateSelection& period) {
  if (period.fromYmd == fromYmd_ && period.toYmd == toYmd_) {
    period_ = period;
    Q_EMIT changed();
    return;
  }
  // The unit in force is kept across the reload.
  if (answer_ && answer_->answer() && answer_->presentation().quantity() && !unitUnavailable_ && view_)
    wantedUnit_ = view_->unit();
  if (const auto previous = comparisonPeriod())
    if (finalDatesOverlap(period.fromYmd, period.toYmd, previous->fromYmd, previous->toYmd)) return;
  fromYmd_ = period.fromYmd;
  toYmd_ = period.toYmd;
  period_ = period;
  Q_EMIT changed();
  if (!needsInitialSubject()) launchAndLog(load(), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::applyComparison(const FinalDateSelection& period) {
  if (finalDatesOverlap(period.fromYmd, period.toYmd, fromYmd_, toYmd_)) return;
  if (const auto previous = comparisonPeriod(); previous && previous->fromYmd == period.fromYmd && previous->toYmd == period.toYmd)
    return;
  Json next = *selections_;
  next["previous_from_date"] = json::toStd(period.fromYmd);
  next["previous_to_date"] = json::toStd(period.toYmd);
  replaceSelections(std::move(next));
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

// ---- subject ----------------------------------------------------------------------------------------------

void FinalQuestionAnswerScreenState::chooseSubject() {
  if (needsInitialSubject()) {
    launchAndLog(pickSubject(*inputs_.subject), u"[QB ANSWER] "_s);
    return;
  }
  if (!answer_) return;
  if (const Json* s = answer_->presentation().subject()) launchAndLog(pickSubject(*s), u"[QB ANSWER] "_s);
}

QCoro::Task<void> FinalQuestionAnswerScreenState::pickSubject(Json subject) {
  if (picking_) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  picking_ = true;
  Q_EMIT changed();
  bool failedPick = false;
  try {
    auto fetch = subjectRows();
    std::vector<Json> rows = co_await std::move(fetch);
    if (!stillShown(self)) co_return;
    auto sheet = showSubjectSheet(me->dialogs(), rows, subject);
    const std::optional<int> chosen = co_await std::move(sheet);
    if (!stillShown(self)) co_return;
    if (chosen && *chosen < int(rows.size())) {
      const Json& row = rows[size_t(*chosen)];
      const Json* identity = present(row, textAt(subject, "identity_field"));
      const Json* label = present(row, textAt(subject, "label_field"));
      if (nonEmptyText(identity)) {
        me->subjectLabel_ = label ? QbFields::text(label) : QString();
        me->subjectKey_ = QbFields::text(identity);
        Json next = *me->selections_;
        const QString bind = textAt(subject, "identity_bind");
        next[json::toStd(bind)] = *identity;
        if (textAt(subject, "kind") == u"customer" && bind == u"counterparty_key") next.erase("customer_key");
        me->replaceSelections(std::move(next));
        auto loading = me->load();
        co_await std::move(loading);
      }
    }
  } catch (const std::exception&) {
    failedPick = true;
  }
  if (!stillShown(self)) co_return;
  if (failedPick) me->snack(u"These choices could not be loaded."_s);
  me->picking_ = false;
  Q_EMIT me->changed();
}

// ---- selections and units ---------------------------------------------------------------------------------

void FinalQuestionAnswerScreenState::tapMode(const QString& key) {
  Json next = *selections_;
  next["measure"] = json::toStd(key);
  next.erase("unit");
  replaceSelections(std::move(next));
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::allRecordedUnits() {
  Json next = *selections_;
  next.erase("unit");
  replaceSelections(std::move(next));
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::tapUnit(int index) {
  if (!answer_ || !view_ || index < 0 || index >= view_->unitOptions().size()) return;
  const QString unit = view_->unitOptions()[index];
  if (!answer_->presentation().quantity()) {
    Json next = *selections_;
    next["unit"] = json::toStd(unit);
    replaceSelections(std::move(next));
    launchAndLog(load(), u"[QB ANSWER] "_s);
    return;
  }
  // Every unit of a quantity answer came in this reply.
  unitIndex_ = index;
  wantedUnit_ = unit;
  unitUnavailable_ = false;
  wantedRows_ = answer_->presentation().initialRows();
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::tapRowChoice(qint64 count) {
  wantedRows_ = count < 0 ? QbRowChoices::kAllRows : count;
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::loadMore() {
  if (!answer_ || !answer_->answer()) return;
  const QbRowChoices choices = QbRowChoices::of(answer_->presentation().rowChoices(), qint64(filtered_.size()));
  wantedRows_ = choices.next(shownCount_);
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::setSearch(const QString& typed) {
  const QString trimmed = typed.trimmed();
  if (trimmed == query_) return;
  query_ = trimmed;
  rebuild();
  Q_EMIT queryChanged();
  Q_EMIT changed();
}

// ---- drills, information and export -----------------------------------------------------------------------

void FinalQuestionAnswerScreenState::openDrill(const Json& row, const QString& identity, const QString& kind,
                                               std::optional<QString> source) {
  if (!answer_ || !answer_->answer() || !services_.openScreen) return;
  const FinalQuestionAnswer& a = *answer_;
  const FinalQuestionPresentation& p = a.presentation();
  const Json* mode = a.mode();
  QString measure = mode ? textAt(*mode, "key") : QString();
  if (measure.isEmpty())
    if (const Json* hero = json::object(*a.answer(), "hero")) measure = textAt(*hero, "measure");
  const bool unitTravels = p.quantity() || measure == u"quantity" || (measure == u"rate" && inputs_.questionId != kAverageRate);

  FinalQuestionDrillInputs o;
  o.questionId = inputs_.questionId;
  o.companyGuid = inputs_.companyGuid;
  o.companyName = inputs_.companyName;
  o.fromYmd = fromYmd_;
  o.toYmd = toYmd_;
  o.identity = identity;
  o.drillKind = kind;
  Json sel = *selections_;
  const Json& echoed = a.selections();
  for (auto it = echoed.begin(); it != echoed.end(); ++it) sel[it.key()] = it.value();
  const QString unit = view_ ? view_->unit() : QString();
  if (unitTravels && !unit.isEmpty()) sel["unit"] = json::toStd(unit);
  if (source)
    if (const auto d = p.drill(); d && d->sourceIdentityField()) sel[json::toStd(*d->sourceIdentityField())] = json::toStd(*source);
  if (!unitTravels) sel.erase("unit");
  o.selections = std::move(sel);
  Json parent = row;
  if (const Json* label = present(row, p.rowLabelField())) parent["name"] = *label;
  o.parentRow = std::move(parent);
  QString basis = mode ? textAt(*mode, "basis_line") : QString();
  o.basisLine = basis.isEmpty() ? p.basisLine() : basis;
  if (const auto q = p.quantity()) o.quantity = q->map();
  if (mode) o.mode = *mode;
  o.api = inputs_.api;
  services_.openScreen(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(o));
}

void FinalQuestionAnswerScreenState::openRow(int index) {
  if (index < 0 || index >= rowModel_->rowCount() || !answer_) return;
  const FinalAnswerRowItem& item = static_cast<KeyedListModel<FinalAnswerRowItem>*>(rowModel_)->at(index);
  const Json& row = *item.row;
  if (item.serviceTime) {
    openDrill(row, QbFields::text(present(row, u"order_voucher_guid"_s)), u"row"_s, std::nullopt);
    return;
  }
  if (!view_ || !view_->rowOpensDrill(row)) return;
  const auto d = answer_->presentation().drill();
  if (!d) return;
  const QString identity = QbFields::text(present(row, d->parentIdentityField()));
  std::optional<QString> source;
  if (identity.isEmpty())
    if (const auto field = d->sourceIdentityField())
      if (const Json* v = present(row, *field); nonEmptyText(v)) source = QbFields::text(v);
  openDrill(row, identity, u"row"_s, source);
}

void FinalQuestionAnswerScreenState::openOwnBranchRow(int index) {
  if (index < 0 || index >= ownModel_->rowCount() || !answer_ || !view_) return;
  const Json& row = *static_cast<KeyedListModel<FinalAnswerRowItem>*>(ownModel_)->at(index).row;
  if (!view_->rowOpensDrill(row)) return;
  const auto d = answer_->presentation().drill();
  if (!d) return;
  const QString identity = QbFields::text(present(row, d->parentIdentityField()));
  std::optional<QString> source;
  if (identity.isEmpty())
    if (const auto field = d->sourceIdentityField())
      if (const Json* v = present(row, *field); nonEmptyText(v)) source = QbFields::text(v);
  openDrill(row, identity, u"row"_s, source);
}

void FinalQuestionAnswerScreenState::openHeroDrill() {
  if (!showHeroDrill()) return;
  openDrill(Json{{"name", json::toStd(answer_->presentation().wording())}}, QString(), u"hero"_s, std::nullopt);
}

void FinalQuestionAnswerScreenState::openInformation() {
  if (!answer_) return;
  const FinalQuestionPresentation& p = answer_->presentation();
  const Json answerMap = answer_->answer() ? *answer_->answer() : Json::object();
  launchAndLog(showQbInformation(dialogs(), p.basisLine(), answerMap, p.information(), OnbFmt::window(fromYmd_, toYmd_),
                                 inputs_.title),
               u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::exportAnswer() {
  if (!showExportAction() || exporting_) return;
  launchAndLog(exportFlow(), u"[QB ANSWER] "_s);
}

QCoro::Task<void> FinalQuestionAnswerScreenState::exportFlow() {
  if (!answer_ || !answer_->answer()) co_return;
  QPointer<ScreenState> self(this);
  auto* me = this;
  exporting_ = true;
  Q_EMIT changed();
  bool failedExport = false;
  try {
    const AnswerView view(*answer_, unitIndex_);
    Json sel = *selections_;
    const Json& echoed = answer_->selections();
    for (auto it = echoed.begin(); it != echoed.end(); ++it) sel[it.key()] = it.value();
    if (!view.unit().isEmpty()) sel["unit"] = json::toStd(view.unit());
    if (inputs_.questionId == kAverageRate) sel.erase("unit");
    const FinalQuestionApiPtr held = inputs_.api ? inputs_.api : FinalQuestionApi::shared();
    const QString title = inputs_.title;
    auto job = held->answer({inputs_.companyGuid, fromYmd_, inputs_.questionId, toYmd_,
                             std::make_shared<const Json>(std::move(sel)), true});
    const FinalQuestionAnswer reply = co_await std::move(job);
    if (!reply.answer()) throw FormatError(u"Unavailable export"_s);
    if (!stillShown(self)) co_return;
    // The CSV is written on a worker; the reply travels with it.
    auto writing = QtConcurrent::run([reply]() {
      std::vector<Json> rows;
      const FinalQuestionPresentation& p = reply.presentation();
      if (const auto q = p.quantity()) {
        const std::string key = json::toStd(q->unitRowsField());
        for (const auto& g : reply.unitGroups())
          if (const Json* list = json::array(*g, key))
            for (const Json& r : *list) rows.push_back(r);
      } else {
        rows.reserve(reply.rows().size());
        for (const auto& r : reply.rows()) rows.push_back(*r);
      }
      return QbFields::csv(p.rowFields(), rows);
    });
    const QString csv = co_await std::move(writing);
    if (!stillShown(self)) co_return;
    me->exporting_ = false;
    Q_EMIT me->changed();
    if (me->services_.showExport) {
      auto sheet = me->services_.showExport(me->dialogs(), csv, title);
      co_await std::move(sheet);
    }
    co_return;
  } catch (const std::exception&) {
    failedExport = true;
  }
  if (!stillShown(self)) co_return;
  me->exporting_ = false;
  Q_EMIT me->changed();
  if (failedExport) me->snack(u"This export could not be loaded."_s);
}
