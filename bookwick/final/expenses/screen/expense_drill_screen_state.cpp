/*
 * Reads one drill answer, checks it whole and turns it into a hero and a keyed list of rows, in a
 * mode that open picks from the kind. open stores the inputs and starts load; load asks the API,
 * runs expenseCheckDrill and sets the phase; rebuild then derives everything on the page from the
 * phase and the stored result. Because an answer is stored only after its check, rebuild can
 * follow the hero, rows and sections without testing them again. tapRow hands the same inputs on,
 * narrowed to one row.
 */
#include "final/expenses/screen/expense_drill_screen_state.h"

#include "core/async.h"
#include "core/errors.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// A missing key, a JSON null and a map that is no object all give nullptr, so callers need one
// test. The pointer leads into the map and lasts only as long as that answer does.
const Json* drillAt(const Json& map, const char* key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() || it->is_null() ? nullptr : &*it;
}
bool isText(const Json* v) { return v && v->is_string(); }
bool isNumber(const Json* v) { return v && v->is_number(); }
[[noreturn]] void refuse(const char* sentence) { throw FormatError(QString::fromUtf8(sentence)); }

// One bad row refuses the whole answer, so no partial list is shown. An empty list passes, and
// rebuild words it as a note instead.
void checkRows(const Json& rows) {
  for (const Json& r : rows)
    if (!r.is_object() || !isText(drillAt(r, "booked_against_key")) || !isNumber(drillAt(r, "value")) || !isText(drillAt(r, "name")))
      refuse("A ledger is incomplete");
}

// QVariant keeps pointer-to-const and pointer-to-non-const as distinct types, so both are tried
// before the shared API is taken.
std::shared_ptr<const FinalQuestionApi> drillApiOf(const QVariant& api) {
  if (api.canConvert<std::shared_ptr<const FinalQuestionApi>>()) return api.value<std::shared_ptr<const FinalQuestionApi>>();
  if (api.canConvert<std::shared_ptr<FinalQuestionApi>>()) return api.value<std::shared_ptr<FinalQuestionApi>>();
  return FinalQuestionApi::shared();
}

}  // namespace

// Returns quietly for a usable answer and throws at the first failed test. The shape is tested
// before the company and subject.
void expenseCheckDrill(const Json& answer, bool groupParties, const QString& companyGuid, const QString& subjectGuid) {
  const Json* hero = drillAt(answer, "hero");
  if (!hero || !hero->is_object() || !isNumber(drillAt(*hero, "value"))) refuse(groupParties ? "No group figure" : "No head figure");
  if (groupParties) {
    const Json* sections = drillAt(answer, "sections");
    if (!sections || !sections->is_array()) refuse("No sections");
    for (const Json& s : *sections) {
      // Looked up before the section is known to be an object, which works because drillAt gives
      // nullptr for anything else.
      const Json* rows = drillAt(s, "rows");
      if (!s.is_object() || !isText(drillAt(s, "title")) || !isNumber(drillAt(s, "value")) || !rows || !rows->is_array())
        refuse("A section is incomplete");
      checkRows(*rows);
    }
  } else {
    const Json* rows = drillAt(answer, "rows");
    if (!rows || !rows->is_array()) refuse("No ledgers");
    checkRows(*rows);
  }
  const Json* company = drillAt(answer, "company_guid");
  // A group answer must name its company and match. A head answer may leave the company out, but
  // one that is sent must be text and match: with "A" asked, a missing guid passes and "B" is
  // refused.
  if (groupParties ? (!isText(company) || json::string(answer, "company_guid").value_or(QString()) != companyGuid)
                   : (company && (!isText(company) || json::string(answer, "company_guid").value_or(QString()) != companyGuid)))
    refuse("Answer belongs to another company");
  // The subject, unlike the company, is required in both modes.
  const char* subjectKey = groupParties ? "group_guid" : "expense_ledger_guid";
  if (!isText(drillAt(answer, subjectKey)) || json::string(answer, subjectKey).value_or(QString()) != subjectGuid)
    refuse(groupParties ? "Answer belongs to another group" : "Answer belongs to another head");
}

// The model is keyed by the row's key, the same text tapRow searches for. A row without a rank
// gives an invalid QVariant, which keeps "no rank" apart from a rank of 0.
ExpenseDrillScreenState::ExpenseDrillScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<ExpenseDrillRow>(
          {{"key", [](const ExpenseDrillRow& r) { return r.row.key; }},
           {"rank", [](const ExpenseDrillRow& r) { return r.row.rank ? QVariant(*r.row.rank) : QVariant(); }},
           {"name", [](const ExpenseDrillRow& r) { return r.row.name; }},
           {"valueText", [](const ExpenseDrillRow& r) { return r.row.valueText; }},
           {"fraction", [](const ExpenseDrillRow& r) { return r.row.fraction; }},
           {"subLine", [](const ExpenseDrillRow& r) { return r.row.subLine; }},
           {"expense", [](const ExpenseDrillRow& r) { return r.row.expense; }},
           {"tappable", [](const ExpenseDrillRow& r) { return r.row.tappable; }},
           {"divided", [](const ExpenseDrillRow& r) { return r.row.divided; }},
           {"section", &ExpenseDrillRow::section},
           {"sectionTitle", &ExpenseDrillRow::sectionTitle},
           {"sectionValue", &ExpenseDrillRow::sectionValue},
           {"sectionStart", &ExpenseDrillRow::sectionStart}},
          [](const ExpenseDrillRow& r) { return r.row.key; }, this)) {
  setLogPrefix(u"[EXPENSES] "_s);
}

void ExpenseDrillScreenState::open(const QVariantMap& p) {
  setShown(true);
  // Any other kind, a missing one included, means the page of one head.
  groupParties_ = p.value(u"kind"_s).toString() == u"groupParties";
  api_ = drillApiOf(p.value(u"api"_s));
  // Group mode fixes its question and ignores a questionId passed in.
  questionId_ = groupParties_ ? u"expenses.money_went"_s : p.value(u"questionId"_s).toString();
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  fromYmd_ = p.value(u"fromYmd"_s).toString();
  toYmd_ = p.value(u"toYmd"_s).toString();
  subjectGuid_ = p.value(groupParties_ ? u"groupGuid"_s : u"ledgerGuid"_s).toString();
  subjectName_ = p.value(u"subjectName"_s).toString();
  basisLine_ = p.value(u"basisLine"_s).toString();
  Q_EMIT changed();
  launchAndLog(load(), u"[EXPENSES] "_s);
}

// After the await the object may be destroyed, so the values the check needs are copied first and
// the members are reached only through self.
QCoro::Task<void> ExpenseDrillScreenState::load() {
  QPointer<ExpenseDrillScreenState> self(this);
  // Each read takes a new number. If read 1 is waiting when retry starts read 2, the counter is 2,
  // so reply 1 no longer matches and is dropped.
  const quint64 n = ++counter_;
  phase_ = Phase::Loading;
  // In the Loading phase this empties the hero and list, so figures of an earlier read don't stay
  // under new inputs.
  rebuild();
  FinalQuestionDrillRequest request;
  request.companyGuid = companyGuid_;
  request.fromYmd = fromYmd_;
  request.toYmd = toYmd_;
  request.questionId = questionId_;
  // A head goes in as the identity of a row drill. A group leaves the identity empty and travels
  // in the expense_group selection of a hero drill.
  request.identity = groupParties_ ? QString() : subjectGuid_;
  request.drillKind = groupParties_ ? u"hero"_s : u"row"_s;
  request.selections = std::make_shared<const Json>(
      groupParties_ ? Json{{"expense_group", subjectGuid_.toStdString()}} : Json{{"expense_view", "booked_against"}});
  const auto api = api_ ? api_ : FinalQuestionApi::shared();
  const bool group = groupParties_;
  const QString company = companyGuid_, subject = subjectGuid_;
  std::optional<FinalQuestionDrillResult> got;
  try {
    auto job = api->drill(std::move(request));
    FinalQuestionDrillResult result = co_await std::move(job);
    // A result without an answer skips the check and is still kept, so its reason can be shown. A
    // refused answer throws before got is filled.
    if (const Json* a = result.answer()) expenseCheckDrill(*a, group, company, subject);
    got = std::move(result);
  } catch (const std::exception&) {
  }
  // self is tested first because the other two tests read through it.
  if (!self || !self->isShown() || self->counter_ != n) co_return;
  self->result_ = std::move(got);
  // No result means Failed, a result with an answer Ready, and a result without one Unavailable.
  self->phase_ = !self->result_ ? Phase::Failed : self->result_->answer() ? Phase::Ready : Phase::Unavailable;
  self->rebuild();
}

// Reads again with the stored inputs; the new number makes a read still under way stale.
void ExpenseDrillScreenState::retry() { launchAndLog(load(), u"[EXPENSES] "_s); }

void ExpenseDrillScreenState::setTextScale(double scale) {
  if (scale == textScale_) return;
  textScale_ = scale;
  Q_EMIT layoutChanged();
}

QString ExpenseDrillScreenState::title() const { return OnbLedgerName::displayCase(subjectName_); }
QString ExpenseDrillScreenState::periodText() const { return OnbFmt::window(fromYmd_, toYmd_); }

QString ExpenseDrillScreenState::loadingText() const {
  return groupParties_ ? u"Reading who this group was booked against…"_s : u"Reading who this head was booked against…"_s;
}

// Empty while loading or ready. An unavailable result's own reason goes before the fixed sentence.
QString ExpenseDrillScreenState::messageText() const {
  if (phase_ == Phase::Failed)
    return groupParties_ ? u"This group could not be read."_s : u"These ledgers could not be read."_s;
  if (phase_ == Phase::Unavailable) {
    if (result_ && result_->unavailableReason()) return *result_->unavailableReason();
    return groupParties_ ? u"This group is unavailable."_s : u"These ledgers are unavailable."_s;
  }
  return {};
}

// Clears first and fills only when Ready, so the other phases end with no hero, rows or notes.
void ExpenseDrillScreenState::rebuild() {
  partialText_.clear();
  listNote_.clear();
  hero_ = {};
  std::vector<ExpenseDrillRow> rows;
  if (phase_ == Phase::Ready) {
    const Json& a = *result_->answer();
    if (json::string(a, "data_state").value_or(QString()) == u"partial") partialText_ = u"Some voucher lines have no ledger, so they are counted apart."_s;
    const Json& hero = *drillAt(a, "hero");
    const auto value = expenseNumber(drillAt(hero, "value"));
    QStringList lines;
    if (groupParties_) {
      lines << expenseVoucherCount(drillAt(hero, "voucher_count"));
    } else {
      lines << expenseCountOf(drillAt(a, "ledger_count"), u"ledger"_s, u"ledgers"_s) + u" · "_s +
                   expenseVoucherCount(drillAt(hero, "voucher_count"));
      // A missing or zero amount adds no line; a negative one does.
      if (const auto notTied = expenseNumber(drillAt(hero, "not_tied_value")); notTied && *notTied != 0)
        lines << u"Not tied to one ledger: "_s + QbMoney::exact(notTied);
    }
    const Json* note = drillAt(a, "note");
    hero_ = {.shown = true,
             .family = groupParties_ ? u"Group"_s : u"Booked against"_s,
             .wording = title(),
             .figure = QbMoney::compact(value),
             .exact = QbMoney::exact(value),
             .basisLine = basisLine_,
             .period = periodText(),
             .lines = lines,
             .hasNote = isText(note),
             .note = isText(note) ? json::toQString(note->get<std::string>()) : QString()};
    // The rows of every section, and the values that size every bar.
    struct Source {
      // Points into the answer held by result_, which must not be replaced while the sources are
      // in use.
      const Json* row;
      QString section, title, value;
    };
    std::vector<Source> sources;
    // Sections are flattened into one list, each row carrying its section's title and value. A
    // section without rows therefore leaves no heading.
    if (groupParties_) {
      for (const Json& s : *drillAt(a, "sections"))
        for (const Json& r : *drillAt(s, "rows"))
          sources.push_back({&r, json::string(s, "section").value_or(QString()), json::string(s, "title").value_or(QString()), QbMoney::exact(expenseNumber(drillAt(s, "value")))});
    } else {
      for (const Json& r : *drillAt(a, "rows")) sources.push_back({&r, {}, {}, {}});
    }
    // Collected over all sections before a row is built, in the order of sources, so values[i]
    // belongs to sources[i].
    std::vector<std::optional<double>> values;
    for (const Source& s : sources) values.push_back(expenseNumber(drillAt(*s.row, "value")));
    QString lastSection;
    for (size_t i = 0; i < sources.size(); ++i) {
      const Json& r = *sources[i].row;
      const Json* tiedV = drillAt(r, "tied");
      // Only a JSON true counts as tied; a missing or non-boolean field does not.
      const bool tied = tiedV && tiedV->is_boolean() && tiedV->get<bool>();
      const QString sent = json::string(r, "name").value_or(QString());
      // Display case is for ledger names; the name of an untied row is shown as sent.
      const QString name = tied ? OnbLedgerName::displayCase(sent) : sent;
      QStringList sub;
      if (tied) {
        QString group = json::string(r, "group_name").value_or(QString());
        // The root group steps in only on the head page; in group mode the line is left out.
        if (group.isEmpty() && !groupParties_) group = json::string(r, "root_group").value_or(QString());
        if (!group.isEmpty()) sub << group;
      } else {
        if (const Json* reasons = drillAt(r, "reasons"); reasons && reasons->is_array())
          for (const Json& w : *reasons)
            if (isText(drillAt(w, "words"))) sub << json::string(w, "words").value_or(QString());
        if (groupParties_ && isNumber(drillAt(r, "ledger_count")))
          sub << expenseCountOf(drillAt(r, "ledger_count"), u"ledger"_s, u"ledgers"_s);
      }
      sub << expenseVoucherCount(drillAt(r, "voucher_count"));
      // With the key "k7" this gives "expense-party-k7" or "expense-against-k7". The bare key is
      // kept in againstKey for the voucher drill.
      const QString key = (groupParties_ ? u"expense-party-"_s : u"expense-against-"_s) + json::string(r, "booked_against_key").value_or(QString());
      ExpenseDrillRow row;
      row.row = expenseRow(values, key, name, sub.join(u" · "_s), true, tied ? expenseRank(drillAt(r, "rank")) : std::nullopt,
                           values[i], groupParties_ ? std::optional<QString>(QbMoney::exact(values[i])) : std::nullopt);
      row.againstKey = json::string(r, "booked_against_key").value_or(QString());
      row.drillName = name;
      row.value = values[i];
      row.section = sources[i].section;
      row.sectionTitle = sources[i].title;
      row.sectionValue = sources[i].value;
      // Compared by section, not title. Rows in sections A, A, B give starts true, false, true,
      // and so dividers false, true, false. Without groups, only the first row lacks a divider.
      row.sectionStart = groupParties_ && (i == 0 || sources[i].section != lastSection);
      row.row.divided = !row.sectionStart && i > 0;
      lastSection = sources[i].section;
      rows.push_back(std::move(row));
    }
    if (rows.empty())
      listNote_ = groupParties_ ? u"No entry in this group in this period."_s : u"No entry on this head in this period."_s;
  }
  // Set in every phase, and before changed goes out, so list and properties agree when the page
  // reads them.
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

// A key that is no longer in the list opens nothing, as does a missing open service.
void ExpenseDrillScreenState::tapRow(const QString& key) {
  if (!services_.open) return;
  const auto it = std::find_if(rowList().begin(), rowList().end(), [&](const ExpenseDrillRow& r) { return r.row.key == key; });
  if (it == rowList().end()) return;
  QVariantMap selections{{u"booked_against"_s, it->againstKey}};
  if (groupParties_) selections.insert(u"expense_group"_s, subjectGuid_);
  QVariantMap parentRow{{u"name"_s, title() + u" · "_s + it->drillName},
                        {u"value"_s, it->value ? QVariant(*it->value) : QVariant()}};
  // Identity and drill kind follow the same rule as in load, so the vouchers belong to the subject
  // on this page; the row enters through the selections.
  services_.open(ScreenIds::finalQuestionDrill,
                 {{u"rowNoun"_s, u"voucher"_s},
                  {u"questionId"_s, questionId_},
                  {u"companyGuid"_s, companyGuid_},
                  {u"companyName"_s, companyName_},
                  {u"fromYmd"_s, fromYmd_},
                  {u"toYmd"_s, toYmd_},
                  {u"identity"_s, groupParties_ ? QString() : subjectGuid_},
                  {u"selections"_s, selections},
                  {u"drillKind"_s, groupParties_ ? u"hero"_s : u"row"_s},
                  {u"parentRow"_s, parentRow},
                  {u"basisLine"_s, basisLine_},
                  {u"api"_s, QVariant::fromValue(api_)}});
}
