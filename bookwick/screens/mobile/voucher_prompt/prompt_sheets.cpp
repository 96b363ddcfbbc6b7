/*
 * Runs the prompt's sheets as coroutines over one shared wait. An awaited sheet's open call takes
 * a wait from begin(), fills its fields, raises its open flag, emits its signal and suspends; the
 * user's action ends in finish(), which lowers the flags and answers the wait, so the flow goes on
 * at the loop's next turn. The bill total takes no wait: it hands its number to the screen state
 * and stays open until that is accepted, kept or closed. Code after a suspension must allow for
 * this object being gone, so it reads its own frame, a QPointer or gone() first.
 */
#include "screens/mobile/voucher_prompt/prompt_sheets.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "services/exporters/invoice_amount_words.h"
#include "screens/mobile/voucher_prompt/prompt_timer.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_voice_input/voucher_voice_input.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace {

const QString kSheetsPrefix = QStringLiteral("[PROMPT] ");

// The local calendar day, not the UTC one: at 20:00 UTC in a +05:30 zone it is already 01:30 of
// the next day.
QDate today() { return Clock::instance().nowUtc().toLocalTime().date(); }

}  // namespace

// The models are children of this object and live as long as it does; opening a sheet replaces
// their rows. The choice model shows the same row type as the pickers under other role names:
// `guid` as "value" and `name` as "label".
PromptSheets::PromptSheets(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      days_(new KeyedListModel<PromptDayRow>({{"rowKey", &PromptDayRow::key},
                                              {"label", &PromptDayRow::label},
                                              {"day", &PromptDayRow::day},
                                              {"sub", &PromptDayRow::sub},
                                              {"dayText", &PromptDayRow::dayText},
                                              {"chip", &PromptDayRow::chip},
                                              {"suggested", &PromptDayRow::suggested}},
                                             [](const PromptDayRow& r) { return r.key; }, this)),
      pickerModel_(new KeyedListModel<PromptFoundRow>(
          {{"rowKey", &PromptFoundRow::key}, {"guid", &PromptFoundRow::guid}, {"name", &PromptFoundRow::name},
           {"detail", &PromptFoundRow::detail}},
          [](const PromptFoundRow& r) { return r.key; }, this)),
      pickerAltModel_(new KeyedListModel<PromptFoundRow>(
          {{"rowKey", &PromptFoundRow::key}, {"guid", &PromptFoundRow::guid}, {"name", &PromptFoundRow::name},
           {"detail", &PromptFoundRow::detail}},
          [](const PromptFoundRow& r) { return r.key; }, this)),
      pickerTimer_(std::make_unique<PromptTimer>()),
      choiceModel_(new KeyedListModel<PromptFoundRow>(
          {{"rowKey", &PromptFoundRow::key}, {"value", &PromptFoundRow::guid}, {"label", &PromptFoundRow::name},
           {"detail", &PromptFoundRow::detail}},
          [](const PromptFoundRow& r) { return r.key; }, this)),
      item_(new PromptItemSheet(this)),
      detail_(new PromptDetailSheet(this)),
      armTimer_(std::make_unique<PromptTimer>()),
      info_(new KeyedListModel<PromptInfoPair>(
          {{"rowKey", &PromptInfoPair::key}, {"label", &PromptInfoPair::label}, {"text", &PromptInfoPair::text}},
          [](const PromptInfoPair& r) { return r.key; }, this)) {}

// Defaulted here and not in the header, which only forward-declares PromptTimer: the unique_ptr
// members need the whole type to delete it.
PromptSheets::~PromptSheets() = default;

QString PromptSheets::trimZeros(const std::optional<QString>& value) {
  if (!value) return {};
  QString v = *value;
  // Without this test the loop below would eat the zeros of a whole number: "100" would become
  // "1".
  if (!v.contains(QLatin1Char('.'))) return v;
  while (v.endsWith(QLatin1Char('0'))) v.chop(1);
  // "12.00" has been cut to "12." by now; the bare point goes too.
  if (v.endsWith(QLatin1Char('.'))) v.chop(1);
  return v;
}

QString PromptSheets::capital(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

// Writing the text already held emits nothing, so a field bound both ways settles instead of going
// round.
void PromptSheets::setNumberText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT changed();
}

// Gives way to the error, so the two are not shown together. The wording tells an awaited number
// from the bill total.
QString PromptSheets::numberNote() const {
  if (!open_ || !error_.isEmpty()) return {};
  return numberAwaited_ ? QStringLiteral("The entry is worked out again with it; nothing else changes.")
                        : QStringLiteral("Use the final total on the bill.");
}

std::optional<QString> PromptSheets::numberValue(const QString& text) {
  // Commas go wherever they stand, so Indian grouping reads too: "1,20,000" becomes "120000".
  const QString cleaned = QString(text).remove(QLatin1Char(',')).trimmed();
  bool ok = false;
  const double v = cleaned.toDouble(&ok);
  // Written as !(v > 0) so that NaN is turned down as well; v <= 0 would let it through.
  if (!ok || !(v > 0)) return std::nullopt;
  return cleaned;
}

QString PromptSheets::wordsOf(const QString& text) {
  const auto value = numberValue(text);
  if (!value) return {};
  return OnbFmt::moneyText(*value) + QStringLiteral(" · ") + InvoiceAmountWords::sentence(value->toDouble()).value_or(QString());
}

// The parameters are taken by value because the coroutine's frame outlives the call; a reference
// could dangle by the time the flow goes on. The same holds for the other awaited sheets.
QCoro::Task<std::optional<QString>> PromptSheets::openNumber(QString title, QString value, QString suffix) {
  // A share of the wait kept in the frame: finish() gives up pending_ before the flow resumes, and
  // the answer is read from here without touching the sheet, which may have gone. A dropped wait
  // holds an empty answer, so it reads as none.
  auto pending = begin();
  numberTitle_ = title;
  numberSuffix_ = suffix;
  text_ = trimZeros(value);
  error_.clear();
  keepLabel_.clear();
  // Makes useNumber() answer the wait at once instead of sending the number to be checked as a
  // bill total, and turns keepNumber() off.
  numberAwaited_ = true;
  open_ = true;
  Q_EMIT changed();
  co_await *pending;
  co_return pending->value().value;
}

bool PromptSheets::numberCanUse() const {
  return open_ && !checking_ && numberValue(text_).has_value();
}

void PromptSheets::openBillTotal() {
  const auto& u = state_->understanding();
  if (!u || state_->busy() || !state_->canEditBillTotal(*u)) return;
  // Closes whichever other sheet is open. No wait is started, since the result goes to the screen
  // state and not to a flow.
  finish(std::nullopt);
  numberSuffix_.clear();
  const QString gross = state_->barTotal();
  const std::optional<QString> requested = state_->requestedTotal();
  QString start;
  const Json totals = u->totals();
  // A total already asked for comes before the entry's own gross. The gross may be a JSON string
  // or a number; dump() gives a number's digits as text, and trimZeros() then tidies either.
  if (requested) {
    start = *requested;
  } else if (totals.contains("gross")) {
    const Json& g = totals["gross"];
    start = g.is_string() ? json::toQString(g) : QString::fromStdString(g.dump());
  }
  text_ = trimZeros(start);
  numberTitle_ = QStringLiteral("Bill total");
  error_.clear();
  keepLabel_ = QStringLiteral("Keep ") + gross;
  open_ = true;
  Q_EMIT changed();
}

void PromptSheets::useNumber() {
  if (!numberCanUse()) return;
  const QString value = QString(text_).remove(QLatin1Char(',')).trimmed();
  if (numberAwaited_) {
    // The flags drop and the signal goes out before finish(), which leaves the number sheet's
    // flags to its callers.
    open_ = false;
    numberAwaited_ = false;
    Q_EMIT changed();
    finish(value);
    return;
  }
  // Blocks a second use and keepNumber() while the total is checked; the button reads "Checking
  // total…" meanwhile.
  checking_ = true;
  Q_EMIT changed();
  // The lambda captures nothing, as captures would die with the lambda at the end of this
  // statement while the coroutine is still suspended. Parameters are copied into its frame, and
  // the QPointer turns null if the sheets go.
  launchAndLog([](QPointer<PromptSheets> self, QString v) -> QCoro::Task<void> {
    if (!self) co_return;
    auto job = self->state_->submitBillTotal(v);
    const std::optional<QString> refused = co_await std::move(job);
    // The sheets may have been destroyed during the check, so the pointer is tested again before
    // any member is touched.
    if (!self) co_return;
    self->checking_ = false;
    // A refusal leaves the sheet open with its reason, so the number can be corrected and used
    // again; no refusal closes it.
    if (refused) {
      self->error_ = *refused;
    } else {
      self->open_ = false;
      self->error_.clear();
    }
    Q_EMIT self->changed();
  }(this, value), kSheetsPrefix);
}

void PromptSheets::keepNumber() {
  if (checking_ || numberAwaited_) return;
  state_->keepBillTotal();
  closeNumber();
}

void PromptSheets::closeNumber() {
  // Read before the flag is cleared, as it decides whether a flow is waiting for an answer. The
  // bill total has none.
  const bool awaited = numberAwaited_;
  open_ = false;
  numberAwaited_ = false;
  error_.clear();
  Q_EMIT changed();
  if (awaited) finish(std::nullopt);
}

// ---- one awaited sheet at a time ----

std::shared_ptr<PromptSheets::Pending> PromptSheets::begin() {
  // finish() does not close the number sheet, so that goes first. If it was awaited, closeNumber()
  // has already answered its wait, and the finish() below finds nothing pending.
  if (open_) closeNumber();
  finish(std::nullopt);
  pending_ = waits_.make();
  return pending_;
}

// The one way out of an awaited sheet. What was open is noted first, because the signals go out
// last, once the getters already read as closed.
void PromptSheets::finish(std::optional<QString> value, std::optional<QString> name) {
  const bool wasText = textOpen_, wasDate = dateOpen_, wasPicker = pickerOpen_ || choiceOpen_;
  const bool wasPost = postOpen_ || infoOpen_;
  // Otherwise a timer started for this check could arm the next one too early.
  if (postOpen_) armTimer_->cancel();
  postOpen_ = postArmed_ = infoOpen_ = false;
  if (wasText) {
    // Cut before dictation is stopped, so that a change raised by the stopping voice input no
    // longer writes into the field.
    QObject::disconnect(textHeard_);
    if (textVoice_ && textVoice_->status() == QLatin1String("listening")) launchAndLog(textVoice_->stop(), kSheetsPrefix);
    // Told false on every close, whether or not dictation was used.
    if (onTextVoice_) onTextVoice_(false);
  }
  textOpen_ = dateOpen_ = calendarOpen_ = pickerOpen_ = choiceOpen_ = false;
  textVoice_ = nullptr;
  onTextVoice_ = nullptr;
  // pending_ is emptied before the answer is given, so a second or nested finish() has no wait
  // left to answer. The flow runs on a later turn, so the signals below reach the screen before it
  // does.
  if (pending_) std::exchange(pending_, {})->answer({std::move(value), std::move(name)});
  if (wasText) Q_EMIT textChanged();
  if (wasDate) Q_EMIT dateChanged();
  if (wasPicker) Q_EMIT pickerChanged();
  if (wasPost) Q_EMIT postChanged();
}

// ---- the text sheet ----

QCoro::Task<std::optional<QString>> PromptSheets::openText(QString hint, QString initial, QString title, QString note,
                                                           VoucherVoiceInput* voice,
                                                           std::function<void(bool)> onVoice) {
  auto pending = begin();
  textHint_ = hint;
  textValue_ = initial;
  textTitle_ = title;
  textNote_ = note;
  textVoice_ = voice;
  onTextVoice_ = std::move(onVoice);
  // Connected for this opening only; finish() cuts it. Without a voice input there is nothing to
  // hear and the microphone stays hidden.
  if (voice) textHeard_ = connect(voice, &VoucherVoiceInput::changed, this, &PromptSheets::textHeard);
  // Put back on each opening, as openAddLine() may have left its own label here.
  textButton_ = QStringLiteral("Use this");
  textOpen_ = true;
  Q_EMIT textChanged();
  co_await *pending;
  co_return pending->value().value;
}

QCoro::Task<std::optional<QString>> PromptSheets::openAddLine(bool servicesOnly) {
  // The callback holds a QPointer, so it does nothing once the screen state has gone.
  QPointer<VoucherPromptScreenState> state(state_);
  auto sheet = openText(servicesOnly ? QStringLiteral("service or charge, amount")
                                     : QStringLiteral("how many, which item, @rate"),
                        QString(), servicesOnly ? QStringLiteral("Add a service or charge") : QStringLiteral("Add an item"),
                        servicesOnly ? QStringLiteral("Type or speak the service or charge and its amount.")
                                     : QStringLiteral("Type or speak it the way you said the first one: how many, "
                                                      "which item, at what rate."),
                        state_->voice(), [state](bool on) {
                          if (state) state->setSheetVoice(on);
                        });
  // A QCoro task starts at once, so openText() has already run up to its co_await and set "Use
  // this"; the label has to be replaced after that call and announced again. Nothing of this
  // object is touched after the wait below.
  textButton_ = QStringLiteral("Add to the bill");
  Q_EMIT textChanged();
  co_return co_await std::move(sheet);
}

void PromptSheets::setTextValue(const QString& text) {
  if (text == textValue_) return;
  textValue_ = text;
  Q_EMIT textChanged();
}

void PromptSheets::useText() {
  if (!textCanUse()) return;
  finish(textValue_.trimmed());
}

void PromptSheets::closeText() {
  if (textOpen_) finish(std::nullopt);
}

bool PromptSheets::textListening() const {
  return textOpen_ && textVoice_ && textVoice_->status() == QLatin1String("listening");
}

void PromptSheets::textHeard() {
  if (!textOpen_ || !textVoice_) return;
  // Final words win over partial ones. They replace the whole field, so "5 bags" typed by hand is
  // lost once something is heard, while empty words leave it alone.
  const QString heard = textVoice_->finalWords().value_or(textVoice_->partialWords());
  if (!heard.isEmpty() && heard != textValue_) textValue_ = heard;
  // Sent even when the text stayed the same, because the voice input's status may have changed and
  // the microphone follows this signal.
  Q_EMIT textChanged();
}

void PromptSheets::textMic() {
  if (!textOpen_ || !textVoice_) return;
  if (textVoice_->status() == QLatin1String("listening")) {
    // False once the voice input has stopped, unless the sheet closed meanwhile (it told false then).
    launchAndLog([](QPointer<PromptSheets> self, QPointer<VoucherVoiceInput> voice) -> QCoro::Task<void> {
      co_await voice->stop();
      if (self && voice && self->textOpen_ && self->textVoice_ == voice && self->onTextVoice_) self->onTextVoice_(false);
    }(this, textVoice_), kSheetsPrefix);
    return;
  }
  // Told before listening begins; the matching false comes from the stop above or from finish().
  if (onTextVoice_) onTextVoice_(true);
  launchAndLog(textVoice_->listen(textVoice_->localeId()), kSheetsPrefix);
}

// ---- the date sheet ----

PromptSheets::CalendarRange PromptSheets::calendarRange(const std::optional<QString>& suggest, const QDate& today) {
  CalendarRange r;
  // The first ten characters are the date part, so a suggestion with a time after it still reads.
  // A missing or unreadable one starts the calendar on today.
  const QDate suggested = suggest ? QDate::fromString(suggest->left(10), Qt::ISODate) : QDate();
  r.start = suggested.isValid() ? suggested : today;
  // With today 2025-03-10 the range is 2022-01-01 to 2025-04-10. It widens just enough to keep the
  // starting day inside: a suggested 2019-06-05 moves the first day to 2019-01-01, and 2025-08-20
  // moves the last to 2026-01-01.
  r.first = QDate(today.year() - 3, 1, 1);
  if (r.start < r.first) r.first = QDate(r.start.year(), 1, 1);
  r.last = today.addDays(31);
  if (r.start > r.last) r.last = QDate(r.start.year() + 1, 1, 1);
  return r;
}

std::vector<PromptDayRow> PromptSheets::dayRows(const std::optional<QString>& suggest, const QDate& today) {
  static const char* const full[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  static const char* const brief[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  std::vector<PromptDayRow> rows;
  // Qt counts weekdays from 1 for Monday, hence the - 1 into the name tables. With no suggestion
  // the comparison with `text` is false and no row is marked.
  const auto quick = [&](const QString& label, const QDate& d) {
    const QString text = d.toString(Qt::ISODate);
    rows.push_back({QStringLiteral("sheet.date.") + label, label, QString::number(d.day()),
                    QString::number(d.day()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(d.month()) +
                        QStringLiteral(" · ") + QLatin1String(full[d.dayOfWeek() - 1]),
                    text, false, suggest == text});
  };
  quick(QStringLiteral("Today"), today);
  quick(QStringLiteral("Yesterday"), today.addDays(-1));
  // Seven days in a row, so each weekday appears once and its short name is enough. If today is
  // Monday 10 March, the chips run from Saturday 8 back to Sunday 2, following on from Yesterday.
  for (int back = 2; back <= 8; ++back) {
    const QDate d = today.addDays(-back);
    const QString text = d.toString(Qt::ISODate);
    rows.push_back({QStringLiteral("sheet.day.") + text, QLatin1String(brief[d.dayOfWeek() - 1]),
                    QString::number(d.day()), {}, text, true, suggest == text});
  }
  return rows;
}

QCoro::Task<std::optional<QString>> PromptSheets::openDate(std::optional<QString> suggest, QString title) {
  auto pending = begin();
  // Read once, so the range and the rows agree even if midnight passes between them.
  const QDate now = today();
  dateTitle_ = title;
  range_ = calendarRange(suggest, now);
  days_->setRows(dayRows(suggest, now));
  dateOpen_ = true;
  calendarOpen_ = false;
  Q_EMIT dateChanged();
  co_await *pending;
  co_return pending->value().value;
}

KeyedListModelBase* PromptSheets::days() const { return days_; }

// The text is handed on as given, without the range check pickCalendarDay() makes; a row's
// `dayText` already has the form openDate() completes with.
void PromptSheets::pickDay(const QString& dayText) {
  if (!dateOpen_) return;
  finish(dayText);
}

void PromptSheets::anotherDate() {
  if (!dateOpen_) return;
  // The date sheet stays open beneath, so closeCalendar() returns to the day rows with the flow
  // still waiting.
  calendarOpen_ = true;
  Q_EMIT dateChanged();
}

void PromptSheets::pickCalendarDay(const QDate& day) {
  if (!dateOpen_ || !day.isValid() || day < range_.first || day > range_.last) return;
  finish(day.toString(Qt::ISODate));
}

void PromptSheets::closeCalendar() {
  if (!calendarOpen_) return;
  calendarOpen_ = false;
  Q_EMIT dateChanged();
}

void PromptSheets::closeDate() {
  if (dateOpen_) finish(std::nullopt);
}

// ---- the master picker ----

QCoro::Task<std::optional<PromptSheets::Picked>> PromptSheets::openPicker(QString noun, QString kindName,
                                                                          std::vector<PromptFoundRow> first) {
  // No current name, allowed groups or preferred group are set, so the search results are neither
  // filtered nor reordered.
  PromptPickerSetup setup;
  setup.noun = std::move(noun);
  setup.kind = std::move(kindName);
  setup.alternatives = std::move(first);
  co_return co_await openPicker(std::move(setup));
}

QCoro::Task<std::optional<PromptSheets::Picked>> PromptSheets::openPicker(PromptPickerSetup setup) {
  auto pending = begin();
  // Whatever keys the caller gave are replaced by ones made from the guid, and the group names are
  // put into plain words as in the search results.
  for (PromptFoundRow& alt : setup.alternatives) {
    alt.key = QStringLiteral("sheet.alt.") + alt.guid;
    alt.detail = groupWords(alt.detail);
  }
  picker_ = std::move(setup);
  pickerNoun_ = picker_.noun;
  pickerKind_ = picker_.kind;
  pickerQuery_.clear();
  pickerTimer_->cancel();
  // Makes any search still under way for an earlier picker stale, so its late answer cannot fill
  // this one.
  ++pickerSeq_;
  pickerSearching_ = pickerFailed_ = false;
  pickerFound_.clear();
  pickerModel_->setRows(pickerFound_);
  pickerAltModel_->setRows(picker_.alternatives);
  pickerOpen_ = true;
  Q_EMIT pickerChanged();
  co_await *pending;
  if (pending->gone()) co_return std::nullopt;  // the sheets went: nothing of theirs is touched
  // Drops a search still waiting on the timer and outdates one already sent.
  pickerTimer_->cancel();
  ++pickerSeq_;
  // `value` carries the guid here, and `name` the name beside it. Keeping the current master and
  // dismissing the sheet both come back as none.
  const Answer& a = pending->value();
  if (!a.value) co_return std::nullopt;
  co_return Picked{*a.value, a.name.value_or(QString())};
}

// Works anywhere in the text: "Sundry Debtors · Kerala" becomes "Customer · Kerala".
QString PromptSheets::groupWords(QString text) {
  return text.replace(QStringLiteral("Sundry Debtors"), QStringLiteral("Customer"))
      .replace(QStringLiteral("Sundry Creditors"), QStringLiteral("Supplier"));
}

QString PromptSheets::searchHint(const QString& noun) {
  const QString plural = noun == QLatin1String("bank or cash") ? QStringLiteral("banks and cash")
                         : noun == QLatin1String("party")      ? QStringLiteral("parties")
                                                               : noun + QLatin1Char('s');
  return QStringLiteral("Search ") + plural;
}

std::vector<PromptFoundRow> PromptSheets::pickerResults(const VoucherPromptMatches& m, const PromptPickerSetup& setup) {
  std::vector<VoucherPromptChoice> candidates;
  // The settled choice leads, and is skipped below if it also appears among the choices, so no
  // guid is listed twice on its account.
  if (m.selected) candidates.push_back(*m.selected);
  for (const auto& c : m.choices)
    if (!m.selected || c.guid != m.selected->guid) candidates.push_back(c);
  // Gives the raw group name, or empty when the choice has no fields. `only` and `preferGroup` are
  // compared with this, so they must hold the raw names and not the words groupWords() shows.
  const auto parentOf = [](const VoucherPromptChoice& c) {
    return c.fields && c.fields->is_object() ? json::textOf(*c.fields, "parent") : QString();
  };
  std::vector<VoucherPromptChoice> kept;
  for (const auto& c : candidates) {
    if (setup.currentName && c.name == *setup.currentName) continue;
    if (setup.only && !setup.only->contains(parentOf(c))) continue;
    kept.push_back(c);
  }
  // true > false puts the preferred group first, and the stable sort keeps the order within each
  // part: groups A, P, B, P with P preferred come out P, P, A, B.
  if (setup.preferGroup)
    std::stable_sort(kept.begin(), kept.end(), [&](const VoucherPromptChoice& a, const VoucherPromptChoice& b) {
      return (parentOf(a) == *setup.preferGroup) > (parentOf(b) == *setup.preferGroup);
    });
  std::vector<PromptFoundRow> out;
  for (const auto& c : kept) {
    // Cut after filtering and sorting, so a preferred match that came ninth can still make the
    // list.
    if (out.size() == 8) break;
    QStringList sub;
    // Blank parts are left out, so the detail has no stray separators.
    for (const char* key : {"parent", "mailing_state"})
      if (const QString v = c.fields && c.fields->is_object() ? json::textOf(*c.fields, key).trimmed() : QString(); !v.isEmpty())
        sub << v;
    out.push_back({QStringLiteral("sheet.found.") + c.guid, c.guid, c.name, groupWords(sub.join(QStringLiteral(" · ")))});
  }
  return out;
}

void PromptSheets::setPickerQuery(const QString& text) {
  if (text == pickerQuery_) return;
  pickerQuery_ = text;
  searchPicker();
  Q_EMIT pickerChanged();
}

// Searches the company's masters 260 ms after the last keystroke, two letters at least; an answer counts only
// while the sheet is open and the field still holds what it was asked for.
void PromptSheets::searchPicker() {
  pickerTimer_->cancel();
  const QString typed = pickerQuery_.trimmed();
  if (typed.size() < 2) {
    // Outdates a search already sent, whose answer would otherwise refill the list just cleared.
    ++pickerSeq_;
    pickerSearching_ = false;
    pickerFound_.clear();
    pickerModel_->setRows(pickerFound_);
    return;
  }
  pickerTimer_->start(std::chrono::milliseconds(260), [this, typed] {
    const VoucherPromptOpening* opening = state_->opening();
    // The sheet may have closed during the delay, or there may be no resolver to ask.
    if (!pickerOpen_ || !opening || !opening->resolver) return;
    const int seq = ++pickerSeq_;
    pickerSearching_ = true;
    pickerFailed_ = false;
    Q_EMIT pickerChanged();
    // The resolver is passed as a shared_ptr, which keeps it alive through the await even if the
    // opening it came from goes.
    launchAndLog([](QPointer<PromptSheets> self, std::shared_ptr<const VoucherPromptMasterResolver> resolver, QString company,
                    QString kind, QString q, int seq) -> QCoro::Task<void> {
      std::optional<VoucherPromptMatches> m;
      bool failed = false;
      // A failed search becomes a message on the sheet instead of an exception that would leave it
      // looking for ever.
      try {
        auto job = resolver->resolve(company, kind, q);
        m = co_await std::move(job);
      } catch (...) {
        failed = true;
      }
      // The text is compared as well as the number: with "ra" sent and "ram" just typed, the
      // number does not move until the timer fires, so only the text shows that the answer for
      // "ra" is out of date.
      if (!self || !self->pickerOpen_ || seq != self->pickerSeq_ || self->pickerQuery_.trimmed() != q) co_return;
      self->pickerSearching_ = false;
      self->pickerFailed_ = failed;
      self->pickerFound_ = failed ? std::vector<PromptFoundRow>{} : pickerResults(*m, self->picker_);
      self->pickerModel_->setRows(self->pickerFound_);
      Q_EMIT self->pickerChanged();
    }(this, opening->resolver, opening->companyGuid, pickerKind_, typed, seq), QStringLiteral("[PROMPT] "));
  });
}

QString PromptSheets::pickerCurrentSub() const {
  if (!pickerOpen_ || !picker_.currentName) return {};
  const QString sub = picker_.currentSub.value_or(QString());
  return sub.isEmpty() ? QStringLiteral("In the entry now") : QStringLiteral("In the entry now · ") + sub;
}

// Shown only while the list is empty; earlier results stay in view without it during a new search.
QString PromptSheets::pickerLooking() const {
  if (!pickerSearchShown() || !pickerSearching_ || !pickerFound_.empty()) return {};
  return QStringLiteral("Looking in ") + state_->companyName() + QStringLiteral("…");
}

QString PromptSheets::pickerFailed() const {
  if (!pickerSearchShown() || !pickerFailed_ || !pickerLooking().isEmpty()) return {};
  return QStringLiteral("Search did not work just now. Check the internet and try again.");
}

// Keeps quiet while searching or after a failure, so it does not appear together with those
// messages.
QString PromptSheets::pickerEmpty() const {
  if (!pickerSearchShown() || !pickerFound_.empty() || pickerSearching_ || pickerFailed_) return {};
  const QString typed = pickerQuery_.trimmed();
  if (typed.size() < 2) return {};
  return QStringLiteral("Nothing called “") + typed + QStringLiteral("”. Try fewer letters, or the name as in Tally.");
}

KeyedListModelBase* PromptSheets::pickerAlts() const { return pickerAltModel_; }

void PromptSheets::pickCurrent() {
  if (pickerOpen_) finish(std::nullopt);
}

KeyedListModelBase* PromptSheets::pickerRows() const { return pickerModel_; }

// The name is looked up from the rows, offered names first, as the caller passes just the guid. A
// guid in neither list leaves the sheet open.
void PromptSheets::pickMaster(const QString& guid) {
  if (!pickerOpen_) return;
  for (const auto& row : picker_.alternatives)
    if (row.guid == guid) {
      finish(row.guid, row.name);
      return;
    }
  for (const auto& row : pickerFound_)
    if (row.guid == guid) {
      finish(row.guid, row.name);
      return;
    }
}

void PromptSheets::closePicker() {
  if (pickerOpen_) finish(std::nullopt);
}

// ---- a sheet of a few choices ----

QCoro::Task<std::optional<QString>> PromptSheets::openChoice(QString title, std::vector<PromptFoundRow> choices,
                                                             QString current) {
  auto pending = begin();
  choiceTitle_ = title;
  choiceCurrent_ = current;
  // Rows go in with the keys the caller gave, unlike openPicker(), so those must be distinct. This
  // sheet shares pickerChanged with the picker.
  choiceModel_->setRows(choices);
  choiceOpen_ = true;
  Q_EMIT pickerChanged();
  co_await *pending;
  co_return pending->value().value;
}

KeyedListModelBase* PromptSheets::choiceRows() const { return choiceModel_; }

void PromptSheets::choose(const QString& value) {
  if (choiceOpen_) finish(value);
}

void PromptSheets::closeChoice() {
  if (choiceOpen_) finish(std::nullopt);
}

// ---- the post check ----

QCoro::Task<std::optional<QString>> PromptSheets::openPostCheck(PromptPostCheck check) {
  auto pending = begin();
  post_ = std::move(check);
  postOpen_ = true;
  postArmed_ = false;
  // Until this fires, postAction() ignores "post", "add" and "number", so a tap landing as the
  // sheet appears cannot queue the entry.
  armTimer_->start(std::chrono::milliseconds(180), [this] {
    if (!postOpen_) return;
    postArmed_ = true;
    Q_EMIT postChanged();
  });
  Q_EMIT postChanged();
  co_await *pending;
  co_return pending->value().value;
}

void PromptSheets::postAction(const QString& action) {
  if (!postOpen_) return;
  const bool armedAction = action == QLatin1String("post") || action == QLatin1String("add") ||
                           action == QLatin1String("number");
  // Any unknown action counts as Back, and works before the sheet is armed.
  if (!armedAction) {
    finish(std::nullopt);
    return;
  }
  if (!postArmed_) return;
  // The warning and "Change" reach the number only when the entry carries one.
  if (action == QLatin1String("number") && !post_.canChangeNumber) return;
  // "add" needs at least one open detail category; without one the sheet stays open.
  if (action == QLatin1String("add") && post_.worthKeys.isEmpty()) return;
  finish(action);
}

PromptPostView PromptSheets::postView() const {
  if (!postOpen_) return {};
  const PromptPostCheck& c = post_;
  QVariantList sections;
  for (const auto& [head, lines] : c.sections) sections.append(QVariantMap{{"head", head}, {"lines", lines}});
  QString worth;
  if (!c.worthTitles.isEmpty()) worth = QStringLiteral("Optional: ") + c.worthTitles.join(QStringLiteral(", "));
  PromptPostView v;
  v.title = c.title;
  // Role and `via` describe the party, so they stay empty when there is none.
  v.role = c.who ? c.role : QString();
  v.who = c.who.value_or(QString());
  v.via = c.who ? c.via.value_or(QString()) : QString();
  v.reference = c.reference.value_or(QString());
  // The change link and the warning's chevron exclude each other: with a warning, the warning
  // itself leads to the number.
  v.changeShown = c.reference && c.canChangeNumber && !c.warn;
  v.warn = c.warn.value_or(QString());
  v.warnChevron = c.warn && c.canChangeNumber;
  v.sections = sections;
  v.lines = c.confirmationLines;
  v.balance = c.balance;
  v.balanceLastMuted = c.balanceEndsWithSource;
  // The first balance line is strong only beside numbered sections, and not when the last line is
  // the muted source.
  v.balanceFirstStrong = !c.balanceEndsWithSource && !c.sections.empty();
  v.attached = c.attached;
  v.worth = worth;
  // Blank text is hidden; otherwise the line is shown as typed, outer spaces included.
  v.typedLine = c.typedLine.trimmed().isEmpty() ? QString() : c.typedLine;
  v.date = c.date;
  v.amount = c.amount ? OnbFmt::moneyText(*c.amount) : QString();
  v.postLabel = c.postLabel;
  return v;
}

// ---- the balance info sheet ----

QCoro::Task<void> PromptSheets::openBalanceInfo(std::vector<std::pair<QString, QString>> pairs) {
  auto pending = begin();
  std::vector<PromptInfoPair> rows;
  for (size_t i = 0; i < pairs.size(); ++i)
    rows.push_back({QStringLiteral("balance.info.%1").arg(i), pairs[i].first, pairs[i].second});
  info_->setRows(rows);
  infoOpen_ = true;
  Q_EMIT postChanged();
  // The wait only marks the closing; its answer is not read.
  co_await *pending;
}

std::vector<PromptInfoPair> PromptSheets::balanceInfo() const {
  // The model keeps its rows after the sheet closes, so the open flag decides whether they count.
  return infoOpen_ ? info_->rows() : std::vector<PromptInfoPair>{};
}

KeyedListModelBase* PromptSheets::balanceInfoModel() const { return info_; }

void PromptSheets::closeBalanceInfo() {
  if (infoOpen_) finish(std::nullopt);
}
