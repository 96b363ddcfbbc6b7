// The answer page's actions: choosing the subject, the mode and unit chips, paging and search, the drills from
// its rows and hero, the information sheet and the export.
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
using namespace final_question_answer;

namespace final_question_answer {

namespace {

// The average rate question is an exception for units: a unit is dropped from its export, and its
// rate measure alone does not carry one into a drill.
const QString kAverageRate = u"sales.items.average_selling_rate"_s;

}  // namespace

}  // namespace final_question_answer

namespace {

// Gives the position of the chosen row in the rows passed in, or nothing when the host is gone,
// the sheet is dismissed or its answer is not a usable index. Callers must index the same list in
// the same order.
QCoro::Task<std::optional<int>> showSubjectSheet(QPointer<DialogHost> host, std::vector<Json> rows, Json subject) {
  if (!host) co_return std::nullopt;
  ModalRequest request;
  request.view = QUrl(u"qrc:/Velmora/Final/QuestionBank/QbSubjectSheet.qml"_s);
  // The callback runs later, when the sheet exists, so it owns the rows and subject through shared
  // pointers instead of referring to this coroutine's parameters.
  request.prepare = [rows = std::make_shared<const std::vector<Json>>(std::move(rows)),
                     subject = std::make_shared<const Json>(std::move(subject))](QObject* sheet) {
    auto* state = new QbSubjectSheetState(rows, subject, sheet);
    sheet->setProperty("sheetState", QVariant::fromValue(state));
  };
  auto open = host->open(std::move(request));
  const std::optional<QVariant> answer = co_await std::move(open);
  if (!answer || !answer->isValid()) co_return std::nullopt;
  // toInt gives 0 for text that is not a number, which would pass for the first row; the flag
  // tells the two apart.
  bool ok = false;
  const int index = answer->toInt(&ok);
  if (!ok || index < 0) co_return std::nullopt;
  co_return index;
}

}  // namespace

// Before a first subject is chosen there is no answer to describe the choice, so the subject comes
// from the inputs; later it comes from the answer's presentation.
void FinalQuestionAnswerScreenState::chooseSubject() {
  if (needsInitialSubject()) {
    launchAndLog(pickSubject(*inputs_.subject), u"[QB ANSWER] "_s);
    return;
  }
  if (!answer_) return;
  if (const Json* s = answer_->presentation().subject()) launchAndLog(pickSubject(*s), u"[QB ANSWER] "_s);
}

// The subject is taken by value because this coroutine outlives its caller's reference, and the
// load at its end may replace the answer that the reference pointed into.
QCoro::Task<void> FinalQuestionAnswerScreenState::pickSubject(Json subject) {
  // A second tap while a pick is running is ignored, so two sheets cannot compete over the
  // selections.
  if (picking_) co_return;
  // The screen may close during any wait. After each one, stillShown is asked before members are
  // touched through me.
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
      // A row without an identity changes nothing; a row without a label is still accepted, with
      // an empty label.
      if (nonEmptyText(identity)) {
        me->subjectLabel_ = label ? QbFields::text(label) : QString();
        me->subjectKey_ = QbFields::text(identity);
        Json next = *me->selections_;
        const QString bind = textAt(subject, "identity_bind");
        // The selection keeps the identity in its original JSON type, under the name the subject
        // asks for, while subjectKey_ holds it as text.
        next[json::toStd(bind)] = *identity;
        // A customer bound as counterparty_key replaces an earlier customer_key, so the request
        // does not carry two customer identities that may differ.
        if (textAt(subject, "kind") == u"customer" && bind == u"counterparty_key") next.erase("customer_key");
        me->replaceSelections(std::move(next));
        // The load is awaited here, so picking_ stays true until the new answer has been handled,
        // not just until the sheet closes.
        auto loading = me->load();
        co_await std::move(loading);
      }
    }
  } catch (const std::exception&) {
    failedPick = true;
  }
  // Checked again because an exception can arrive after the screen has gone; only a screen still
  // shown gets the message and its picking_ flag back.
  if (!stillShown(self)) co_return;
  if (failedPick) me->snack(u"These choices could not be loaded."_s);
  me->picking_ = false;
  Q_EMIT me->changed();
}

void FinalQuestionAnswerScreenState::tapMode(const QString& key) {
  Json next = *selections_;
  next["measure"] = json::toStd(key);
  // A unit belongs to the measure it was picked under, so it is not carried over to the new one.
  next.erase("unit");
  replaceSelections(std::move(next));
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::allRecordedUnits() {
  Json next = *selections_;
  // The key is removed altogether, not set to an empty text, so the new request names no unit.
  next.erase("unit");
  replaceSelections(std::move(next));
  launchAndLog(load(), u"[QB ANSWER] "_s);
}

void FinalQuestionAnswerScreenState::tapUnit(int index) {
  if (!answer_ || !view_ || index < 0 || index >= view_->unitOptions().size()) return;
  const QString unit = view_->unitOptions()[index];
  // Without a quantity block the answer covers the requested unit only, so another unit needs a
  // new load. A quantity answer skips this and is rebuilt from the reply already held.
  if (!answer_->presentation().quantity()) {
    Json next = *selections_;
    next["unit"] = json::toStd(unit);
    replaceSelections(std::move(next));
    launchAndLog(load(), u"[QB ANSWER] "_s);
    return;
  }
  // Every unit of a quantity answer came in this reply.
  unitIndex_ = index;
  // The name is kept beside the index, so the choice is recorded by the unit itself and not just
  // by its place in the list.
  wantedUnit_ = unit;
  unitUnavailable_ = false;
  // The row count starts over, since a count reached by loading more belonged to the previous
  // unit's rows.
  wantedRows_ = answer_->presentation().initialRows();
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::tapRowChoice(qint64 count) {
  // Any negative count stands for all rows, so -1 becomes kAllRows while 25 stays 25.
  wantedRows_ = count < 0 ? QbRowChoices::kAllRows : count;
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::loadMore() {
  if (!answer_ || !answer_->answer()) return;
  // The choices are worked out from the rows left after the search, so loading more steps through
  // the matches and not the whole answer.
  const QbRowChoices choices = QbRowChoices::of(answer_->presentation().rowChoices(), qint64(filtered_.size()));
  wantedRows_ = choices.next(shownCount_);
  rebuild();
  Q_EMIT changed();
}

void FinalQuestionAnswerScreenState::setSearch(const QString& typed) {
  const QString trimmed = typed.trimmed();
  // Compared after trimming, so typing a space after "tea" neither rebuilds the rows nor signals a
  // change.
  if (trimmed == query_) return;
  query_ = trimmed;
  rebuild();
  Q_EMIT queryChanged();
  Q_EMIT changed();
}

// Gathers what the drill page needs from the answer on screen: the period, the merged selections,
// the tapped row as parent, and the basis, quantity and mode. Row, branch and hero taps all end
// here, differing in identity, kind and source.
void FinalQuestionAnswerScreenState::openDrill(const Json& row, const QString& identity, const QString& kind,
                                               std::optional<QString> source) {
  if (!answer_ || !answer_->answer()) return;
  const FinalQuestionAnswer& a = *answer_;
  const FinalQuestionPresentation& p = a.presentation();
  const Json* mode = a.mode();
  QString measure = mode ? textAt(*mode, "key") : QString();
  // An answer without a mode, or with one that has no key, takes its measure from the hero figure
  // instead.
  if (measure.isEmpty())
    if (const Json* hero = json::object(*a.answer(), "hero")) measure = textAt(*hero, "measure");
  // A unit goes along for quantity answers, for the quantity measure, and for a rate, except the
  // average rate question's own. Amounts and other measures drill without one.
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
  // The reply's echoed selections overwrite the page's own where keys meet. With a page value of A
  // and an echoed B, the drill uses B; keys the reply did not echo keep the page's value.
  for (auto it = echoed.begin(); it != echoed.end(); ++it) sel[it.key()] = it.value();
  const QString unit = view_ ? view_->unit() : QString();
  if (unitTravels && !unit.isEmpty()) sel["unit"] = json::toStd(unit);
  if (source)
    if (const auto d = p.drill(); d && d->sourceIdentityField()) sel[json::toStd(*d->sourceIdentityField())] = json::toStd(*source);
  // This comes after the merge because either set of selections may have brought a unit along.
  if (!unitTravels) sel.erase("unit");
  o.selections = std::move(sel);
  // A copy of the row, so adding the name does not alter the row the list is showing.
  Json parent = row;
  if (const Json* label = present(row, p.rowLabelField())) parent["name"] = *label;
  o.parentRow = std::move(parent);
  QString basis = mode ? textAt(*mode, "basis_line") : QString();
  // The mode's own basis line wins; the presentation's general line fills in when the mode has
  // none.
  o.basisLine = basis.isEmpty() ? p.basisLine() : basis;
  if (const auto q = p.quantity()) o.quantity = q->map();
  if (mode) o.mode = *mode;
  o.api = inputs_.api;
  services_->openScreen(ScreenIds::finalQuestionDrill, finalQuestionDrillProperties(o));
}

void FinalQuestionAnswerScreenState::openRow(int index) {
  if (index < 0 || index >= rowModel_->rowCount() || !answer_) return;
  // The cast is unchecked, so rowModel_ must hold FinalAnswerRowItem rows.
  const FinalAnswerRowItem& item = static_cast<KeyedListModel<FinalAnswerRowItem>*>(rowModel_)->at(index);
  const Json& row = *item.row;
  // Service time rows are identified by their order voucher and go straight to the drill, without
  // asking the view whether the row opens one.
  if (item.serviceTime) {
    openDrill(row, QbFields::text(present(row, u"order_voucher_guid"_s)), u"row"_s, std::nullopt);
    return;
  }
  if (!view_ || !view_->rowOpensDrill(row)) return;
  openRowDrill(row);
}

// The caller must already have checked that answer_ is set; both callers do.
void FinalQuestionAnswerScreenState::openRowDrill(const Json& row) {
  const auto d = answer_->presentation().drill();
  if (!d) return;
  const QString identity = QbFields::text(present(row, d->parentIdentityField()));
  std::optional<QString> source;
  // The source is a fallback, filled only when the row has no parent identity. A row with both
  // passes the identity alone, and one with neither still opens with an empty identity.
  if (identity.isEmpty())
    if (const auto field = d->sourceIdentityField())
      if (const Json* v = present(row, *field); nonEmptyText(v)) source = QbFields::text(v);
  openDrill(row, identity, u"row"_s, source);
}

// Follows openRow for the page's second list, with the same bounds and drill checks but no service
// time case.
void FinalQuestionAnswerScreenState::openOwnBranchRow(int index) {
  if (index < 0 || index >= ownModel_->rowCount() || !answer_ || !view_) return;
  const Json& row = *static_cast<KeyedListModel<FinalAnswerRowItem>*>(ownModel_)->at(index).row;
  if (!view_->rowOpensDrill(row)) return;
  openRowDrill(row);
}

void FinalQuestionAnswerScreenState::openHeroDrill() {
  if (!showHeroDrill()) return;
  // The hero has no row behind it, so a small parent is made with the question's wording as its
  // name, and the identity stays empty.
  openDrill(Json{{"name", json::toStd(answer_->presentation().wording())}}, QString(), u"hero"_s, std::nullopt);
}

void FinalQuestionAnswerScreenState::openInformation() {
  if (!answer_) return;
  const FinalQuestionPresentation& p = answer_->presentation();
  // Without an answer an empty object is passed, so the sheet can still show the basis line and
  // the information.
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
    // The view is built from the on-screen answer before the first wait, so the exported unit is
    // the one showing when the export began.
    const AnswerView view(*answer_, unitIndex_);
    Json sel = *selections_;
    const Json& echoed = answer_->selections();
    for (auto it = echoed.begin(); it != echoed.end(); ++it) sel[it.key()] = it.value();
    if (!view.unit().isEmpty()) sel["unit"] = json::toStd(view.unit());
    // Comes last, so it removes a unit whether it came from the selections, the echo or the view.
    if (inputs_.questionId == kAverageRate) sel.erase("unit");
    const FinalQuestionApiPtr held = inputs_.api ? inputs_.api : FinalQuestionApi::shared();
    const QString title = inputs_.title;
    // The export asks for its own reply instead of using the rows on screen, so neither the search
    // nor the number of rows shown limits the file.
    auto job = held->answer({inputs_.companyGuid, fromYmd_, inputs_.questionId, toYmd_,
                             std::make_shared<const Json>(std::move(sel)), true});
    const FinalQuestionAnswer reply = co_await std::move(job);
    // A reply without an answer is turned into an exception, so it ends in the same message as a
    // failed request.
    if (!reply.answer()) throw FormatError(u"Unavailable export"_s);
    if (!stillShown(self)) co_return;
    // The CSV is written on a worker; the reply travels with it.
    auto writing = QtConcurrent::run([reply]() {
      std::vector<Json> rows;
      const FinalQuestionPresentation& p = reply.presentation();
      // A quantity answer keeps its rows inside unit groups, so they are joined in group order:
      // groups of 3 and 2 rows give 5. A group without a list adds none.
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
    // Cleared before the sheet opens, so the page does not count as exporting while the user has
    // the finished file in front of them.
    me->exporting_ = false;
    Q_EMIT me->changed();
    auto sheet = me->services_->showExport(me->dialogs(), csv, title);
    co_await std::move(sheet);
    co_return;
  } catch (const std::exception&) {
    failedExport = true;
  }
  // Reached only after a failure, since a finished export returns above; a closed screen gets no
  // message.
  if (!stillShown(self)) co_return;
  me->exporting_ = false;
  Q_EMIT me->changed();
  if (failedExport) me->snack(u"This export could not be loaded."_s);
}
