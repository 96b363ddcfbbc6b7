#include "screens/mobile/voucher_prompt/prompt_sheets.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/wake.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_prompt_master_resolver/voucher_prompt_master_resolver.h"
#include "services/voucher_voice_input/voucher_voice_input.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace {

const QString kPrefix = QStringLiteral("[PROMPT] ");

QDate today() { return Clock::instance().nowUtc().toLocalTime().date(); }

}  // namespace

PromptSheets::PromptSheets(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      wake_(std::make_unique<Wake>()),
      days_(new KeyedListModel<PromptDayRow>({{"rowKey", &PromptDayRow::key},
                                              {"label", &PromptDayRow::label},
                                              {"day", &PromptDayRow::day},
                                              {"sub", &PromptDayRow::sub},
                                              {"dayText", &PromptDayRow::dayText},
                                              {"chip", &PromptDayRow::chip},
                                              {"suggested", &PromptDayRow::suggested}},
                                             [](const PromptDayRow& r) { return r.key; }, this)),
      pickerModel_(new KeyedListModel<PromptFoundRow>(
          {{"rowKey", &PromptFoundRow::key}, {"guid", &PromptFoundRow::guid}, {"name", &PromptFoundRow::name}},
          [](const PromptFoundRow& r) { return r.key; }, this)),
      choiceModel_(new KeyedListModel<PromptFoundRow>(
          {{"rowKey", &PromptFoundRow::key}, {"value", &PromptFoundRow::guid}, {"label", &PromptFoundRow::name},
           {"detail", &PromptFoundRow::detail}},
          [](const PromptFoundRow& r) { return r.key; }, this)),
      item_(new PromptItemSheet(this)) {}

PromptSheets::~PromptSheets() = default;

QString PromptSheets::trimZeros(const std::optional<QString>& value) {
  if (!value) return {};
  QString v = *value;
  if (!v.contains(QLatin1Char('.'))) return v;
  while (v.endsWith(QLatin1Char('0'))) v.chop(1);
  if (v.endsWith(QLatin1Char('.'))) v.chop(1);
  return v;
}

QString PromptSheets::capital(const QString& text) {
  if (text.isEmpty()) return text;
  return text.left(1).toUpper() + text.mid(1);
}

void PromptSheets::setNumberText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT changed();
}

QString PromptSheets::numberNote() const {
  if (!open_ || !error_.isEmpty()) return {};
  return numberAwaited_ ? QStringLiteral("The entry is worked out again with it; nothing else changes.")
                        : QStringLiteral("Use the final total on the bill.");
}

QCoro::Task<std::optional<QString>> PromptSheets::openNumber(QString title, QString value) {
  auto pending = begin();
  numberTitle_ = title;
  text_ = trimZeros(value);
  error_.clear();
  keepLabel_.clear();
  numberAwaited_ = true;
  open_ = true;
  Q_EMIT changed();
  co_await waitFor(pending);
  co_return pending->value;
}

bool PromptSheets::numberCanUse() const {
  bool ok = false;
  const double v = QString(text_).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
  return open_ && !checking_ && ok && v > 0;
}

void PromptSheets::openBillTotal() {
  const auto& u = state_->understanding();
  if (!u || state_->busy() || !state_->canEditBillTotal(*u)) return;
  finish(std::nullopt);
  const QString gross = state_->barTotal();
  const std::optional<QString> requested = state_->requestedTotal();
  QString start;
  const Json totals = u->totals();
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
    open_ = false;
    numberAwaited_ = false;
    Q_EMIT changed();
    finish(value);
    return;
  }
  checking_ = true;
  Q_EMIT changed();
  launchAndLog([](QPointer<PromptSheets> self, QString v) -> QCoro::Task<void> {
    if (!self) co_return;
    auto job = self->state_->submitBillTotal(v);
    const std::optional<QString> refused = co_await std::move(job);
    if (!self) co_return;
    self->checking_ = false;
    if (refused) {
      self->error_ = *refused;
    } else {
      self->open_ = false;
      self->error_.clear();
    }
    Q_EMIT self->changed();
  }(this, value), kPrefix);
}

void PromptSheets::keepNumber() {
  if (checking_ || numberAwaited_) return;
  state_->keepBillTotal();
  closeNumber();
}

void PromptSheets::closeNumber() {
  const bool awaited = numberAwaited_;
  open_ = false;
  numberAwaited_ = false;
  error_.clear();
  Q_EMIT changed();
  if (awaited) finish(std::nullopt);
}

// ---- one awaited sheet at a time ----

std::shared_ptr<PromptSheets::Pending> PromptSheets::begin() {
  if (open_) closeNumber();
  finish(std::nullopt);
  pending_ = std::make_shared<Pending>();
  return pending_;
}

void PromptSheets::finish(std::optional<QString> value, std::optional<QString> name) {
  const bool wasText = textOpen_, wasDate = dateOpen_, wasPicker = pickerOpen_ || choiceOpen_;
  if (wasText && textVoice_ && textVoice_->status() == QLatin1String("listening")) {
    launchAndLog(textVoice_->stop(), kPrefix);
    if (onTextVoice_) onTextVoice_(false);
  }
  textOpen_ = dateOpen_ = calendarOpen_ = pickerOpen_ = choiceOpen_ = false;
  textVoice_ = nullptr;
  onTextVoice_ = nullptr;
  if (pending_) {
    pending_->done = true;
    pending_->value = std::move(value);
    pending_->name = std::move(name);
    pending_.reset();
    wake_->poke();
  }
  if (wasText) Q_EMIT textChanged();
  if (wasDate) Q_EMIT dateChanged();
  if (wasPicker) Q_EMIT pickerChanged();
}

QCoro::Task<void> PromptSheets::waitFor(std::shared_ptr<Pending> pending) {
  while (!pending->done) co_await wake_->wait(std::chrono::milliseconds(-1));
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
  textButton_ = QStringLiteral("Use this");
  textOpen_ = true;
  Q_EMIT textChanged();
  co_await waitFor(pending);
  co_return pending->value;
}

QCoro::Task<std::optional<QString>> PromptSheets::openAddLine(bool servicesOnly) {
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

void PromptSheets::textMic() {
  if (!textOpen_ || !textVoice_) return;
  if (textVoice_->status() == QLatin1String("listening")) {
    launchAndLog(textVoice_->stop(), kPrefix);
    if (onTextVoice_) onTextVoice_(false);
    return;
  }
  if (onTextVoice_) onTextVoice_(true);
  launchAndLog(textVoice_->listen(std::nullopt), kPrefix);
}

// ---- the date sheet ----

PromptSheets::CalendarRange PromptSheets::calendarRange(const std::optional<QString>& suggest, const QDate& today) {
  CalendarRange r;
  const QDate suggested = suggest ? QDate::fromString(suggest->left(10), Qt::ISODate) : QDate();
  r.start = suggested.isValid() ? suggested : today;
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
  const auto quick = [&](const QString& label, const QDate& d) {
    const QString text = d.toString(Qt::ISODate);
    rows.push_back({QStringLiteral("sheet.date.") + label, label, QString::number(d.day()),
                    QString::number(d.day()) + QLatin1Char(' ') + OnbFmt::monthAbbrev(d.month()) +
                        QStringLiteral(" · ") + QLatin1String(full[d.dayOfWeek() - 1]),
                    text, false, suggest == text});
  };
  quick(QStringLiteral("Today"), today);
  quick(QStringLiteral("Yesterday"), today.addDays(-1));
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
  const QDate now = today();
  dateTitle_ = title;
  range_ = calendarRange(suggest, now);
  days_->setRows(dayRows(suggest, now));
  dateOpen_ = true;
  calendarOpen_ = false;
  Q_EMIT dateChanged();
  co_await waitFor(pending);
  co_return pending->value;
}

KeyedListModelBase* PromptSheets::days() const { return days_; }

void PromptSheets::pickDay(const QString& dayText) {
  if (!dateOpen_) return;
  finish(dayText);
}

void PromptSheets::anotherDate() {
  if (!dateOpen_) return;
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
  auto pending = begin();
  pickerNoun_ = noun;
  pickerKind_ = kindName;
  pickerQuery_.clear();
  pickerFirst_ = std::move(first);
  pickerFound_ = pickerFirst_;
  pickerModel_->setRows(pickerFound_);
  pickerOpen_ = true;
  Q_EMIT pickerChanged();
  co_await waitFor(pending);
  if (!pending->value) co_return std::nullopt;
  co_return Picked{*pending->value, pending->name.value_or(QString())};
}

void PromptSheets::setPickerQuery(const QString& text) {
  if (text == pickerQuery_) return;
  pickerQuery_ = text;
  searchPicker();
  Q_EMIT pickerChanged();
}

// The resolver answers at once from the synced masters; two letters at least, as the question's search.
void PromptSheets::searchPicker() {
  const QString typed = pickerQuery_.trimmed();
  const VoucherPromptOpening* opening = state_->opening();
  if (typed.size() < 2 || !opening || !opening->resolver) {
    pickerFound_ = pickerFirst_;
  } else {
    const VoucherPromptMatches m = opening->resolver->match(opening->companyGuid, pickerKind_, typed);
    std::vector<PromptFoundRow> rows;
    if (m.selected) rows.push_back({QStringLiteral("pick.") + m.selected->guid, m.selected->guid, m.selected->name, {}});
    for (const auto& c : m.choices)
      if (!m.selected || c.guid != m.selected->guid) rows.push_back({QStringLiteral("pick.") + c.guid, c.guid, c.name, {}});
    if (rows.size() > 8) rows.resize(8);
    pickerFound_ = std::move(rows);
  }
  pickerModel_->setRows(pickerFound_);
}

QString PromptSheets::pickerEmpty() const {
  if (!pickerOpen_ || !pickerFound_.empty()) return {};
  const QString typed = pickerQuery_.trimmed();
  if (typed.size() < 2) return QStringLiteral("Type two letters of the name.");
  return QStringLiteral("Nothing in your books matches “") + typed + QStringLiteral("”.");
}

KeyedListModelBase* PromptSheets::pickerRows() const { return pickerModel_; }

void PromptSheets::pickMaster(const QString& guid) {
  if (!pickerOpen_) return;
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
  choiceModel_->setRows(choices);
  choiceOpen_ = true;
  Q_EMIT pickerChanged();
  co_await waitFor(pending);
  co_return pending->value;
}

KeyedListModelBase* PromptSheets::choiceRows() const { return choiceModel_; }

void PromptSheets::choose(const QString& value) {
  if (choiceOpen_) finish(value);
}

void PromptSheets::closeChoice() {
  if (choiceOpen_) finish(std::nullopt);
}
