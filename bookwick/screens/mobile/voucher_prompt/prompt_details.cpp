#include "screens/mobile/voucher_prompt/prompt_details.h"

#include "core/async.h"
#include "core/wake.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"

#include <algorithm>
#include <chrono>

namespace prompt_details {

QString choiceLabel(const QString& value) {
  static const QMap<QString, QString> labels{
      {QStringLiteral("Inter Bank Transfer"), QStringLiteral("NEFT / RTGS")},
      {QStringLiteral("Same Bank Transfer"), QStringLiteral("Same bank transfer")},
      {QStringLiteral("e-Fund Transfer"), QStringLiteral("Online transfer")},
      {QStringLiteral("Electronic Cheque"), QStringLiteral("e-Cheque")},
      {QStringLiteral("Electronic DD/PO"), QStringLiteral("e-DD / PO")},
      {QStringLiteral("Others"), QStringLiteral("Other")},
  };
  return labels.value(value, value);
}

}  // namespace prompt_details

PromptDetailSheetModel::PromptDetailSheetModel(PromptDetailSheetSetup setup) : s_(std::move(setup)) {
  const auto& fields = s_.category.fields;
  for (const VoucherDetailField& f : fields) {
    const bool drafted = s_.draft.contains(f.key);
    const QString start = drafted ? s_.draft.value(f.key) : s_.values.value(f.key);
    if (f.keyboard == QLatin1String("date"))
      dates_.insert(f.key, start.isEmpty() ? std::nullopt : std::optional(start));
    else
      text_.insert(f.key, start);
  }
  const bool focusHere = s_.focusField && fieldOf(*s_.focusField);
  if (s_.addingLate && focusHere) {
    shown_.insert(*s_.focusField);
    return;
  }
  if (focusHere) shown_.insert(*s_.focusField);
  for (const VoucherDetailField& f : fields)
    if (!s_.values.value(f.key).isEmpty() || s_.draft.contains(f.key)) shown_.insert(f.key);
  for (const VoucherDetailField& f : fields) {
    if (shown_.size() >= 3) break;
    shown_.insert(f.key);
  }
}

const VoucherDetailField* PromptDetailSheetModel::fieldOf(const QString& key) const {
  for (const VoucherDetailField& f : s_.category.fields)
    if (f.key == key) return &f;
  return nullptr;
}

QString PromptDetailSheetModel::title() const {
  return s_.category.key == QLatin1String("narration") ? QStringLiteral("Narration") : s_.category.title;
}

QStringList PromptDetailSheetModel::shown() const {
  QStringList out;
  for (const VoucherDetailField& f : s_.category.fields)
    if (shown_.count(f.key)) out << f.key;
  return out;
}

bool PromptDetailSheetModel::moreFields() const {
  return std::any_of(s_.category.fields.begin(), s_.category.fields.end(),
                     [&](const VoucherDetailField& f) { return !shown_.count(f.key); });
}

void PromptDetailSheetModel::showAll() {
  for (const VoucherDetailField& f : s_.category.fields) shown_.insert(f.key);
}

QString PromptDetailSheetModel::fieldLabel(const QString& key) const {
  const VoucherDetailField* f = fieldOf(key);
  if (!f) return key;
  if (s_.category.key == QLatin1String("bank") && key == QLatin1String("instrumentNo")) {
    const QString type = text(QStringLiteral("transactionType")).trimmed();
    if (type == QLatin1String("Cheque")) return QStringLiteral("Cheque no.");
    if (!type.isEmpty()) return QStringLiteral("UTR / reference no.");
  }
  return f->say.value_or(f->label.isEmpty() ? f->key : f->label);
}

bool PromptDetailSheetModel::multiLine(const QString& key) const {
  return key == QLatin1String("address") || s_.category.key == QLatin1String("narration");
}

bool PromptDetailSheetModel::isDate(const QString& key) const {
  const VoucherDetailField* f = fieldOf(key);
  return f && f->keyboard == QLatin1String("date");
}

bool PromptDetailSheetModel::keptHere(const QString& key) const {
  const VoucherDetailField* f = fieldOf(key);
  if (!f) return false;
  const QString place = s_.places.contains(key) ? s_.places.value(key) : f->goes.value_or(QString());
  return place == QLatin1String("velmora");
}

bool PromptDetailSheetModel::keptAll() const {
  const QStringList keys = shown();
  return !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [&](const QString& k) { return keptHere(k); });
}

QString PromptDetailSheetModel::keptNote() const {
  if (!s_.addingLate && !keptAll()) return {};
  const bool every = std::all_of(s_.category.fields.begin(), s_.category.fields.end(),
                                 [&](const VoucherDetailField& f) { return keptHere(f.key); });
  if (s_.addingLate || every || shown().size() == 1)
    return QStringLiteral("Saved in Velmora only: it does not go to Tally or print on the bill.");
  return QStringLiteral("Saved in Velmora only: these do not go to Tally or print on the bill.");
}

bool PromptDetailSheetModel::tagged(const QString& key) const { return !s_.addingLate && keptHere(key) && !keptAll(); }

QString PromptDetailSheetModel::text(const QString& key) const { return text_.value(key); }

void PromptDetailSheetModel::setText(const QString& key, const QString& text) {
  if (text_.contains(key)) text_[key] = text;
}

std::optional<QString> PromptDetailSheetModel::date(const QString& key) const { return dates_.value(key); }

void PromptDetailSheetModel::setDate(const QString& key, std::optional<QDate> day) {
  if (!dates_.contains(key)) return;
  dates_[key] = day && day->isValid() ? std::optional(day->toString(Qt::ISODate)) : std::nullopt;
}

QString PromptDetailSheetModel::now(const QString& key) const {
  if (isDate(key)) return date(key).value_or(QString()).trimmed();
  return text(key).trimmed();
}

QStringList PromptDetailSheetModel::chips(const QString& key) const {
  const VoucherDetailField* f = fieldOf(key);
  if (!f || f->choices.isEmpty()) return {};
  QStringList all = f->choices;
  const QString current = text(key);
  if (!current.isEmpty() && !all.contains(current)) all << current;
  if (all.size() <= 4 || expanded_.count(key)) return all;
  QStringList out = all.mid(0, 3);
  if (!current.isEmpty() && !out.contains(current)) out << current;
  return out;
}

bool PromptDetailSheetModel::moreChips(const QString& key) const {
  const VoucherDetailField* f = fieldOf(key);
  if (!f || f->choices.isEmpty() || expanded_.count(key)) return false;
  QStringList all = f->choices;
  const QString current = text(key);
  if (!current.isEmpty() && !all.contains(current)) all << current;
  return all.size() > 4;
}

void PromptDetailSheetModel::tapChip(const QString& key, const QString& value) {
  setText(key, text(key) == value ? QString() : value);
}

QString PromptDetailSheetModel::pickerHelp(const QString& key) const {
  if (s_.category.key == QLatin1String("supplierBill")) return QStringLiteral("Supplier's bill date");
  const VoucherDetailField* f = fieldOf(key);
  return f ? f->say.value_or(f->label) : QString();
}

std::pair<QDate, QDate> PromptDetailSheetModel::pickerRange(const QString& key) const {
  const int year = s_.today.year();
  QDate first(year - 10, 1, 1), last(year + 5, 1, 1);
  const QDate current = QDate::fromString(date(key).value_or(QString()), Qt::ISODate);
  if (current.isValid() && current < first) first = QDate(current.year(), 1, 1);
  if (current.isValid() && current > last) last = QDate(current.year() + 1, 1, 1);
  return {first, last};
}

QDate PromptDetailSheetModel::pickerStart(const QString& key) const {
  const QDate current = QDate::fromString(date(key).value_or(QString()), Qt::ISODate);
  return current.isValid() ? current : s_.today;
}

QString PromptDetailSheetModel::billDateNote(const QString& key) const {
  if (!isDate(key)) return {};
  const QString value = now(key);
  if (value.isEmpty() || value != read(key) || s_.sources.value(key) != QLatin1String("bill date")) return {};
  const QString& c = s_.category.key;
  const QString what = c == QLatin1String("dispatch") ? QStringLiteral("LR")
                       : c == QLatin1String("eway")   ? QStringLiteral("e-way bill")
                                                      : QStringLiteral("bill");
  return QStringLiteral("Same as the entry date. Change it if the ") + what + QStringLiteral(" shows another date.");
}

QMap<QString, QString> PromptDetailSheetModel::changes() const {
  QMap<QString, QString> out;
  for (const VoucherDetailField& f : s_.category.fields) {
    const QString value = now(f.key);
    if (value != read(f.key)) out.insert(f.key, value);
  }
  return out;
}

QMap<QString, QString> PromptDetailSheetModel::save() {
  saved_ = true;
  return changes();
}

PromptDetailSheet::PromptDetailSheet(QObject* parent)
    : QObject(parent),
      wake_(std::make_unique<Wake>()),
      fieldModel_(new KeyedListModel<PromptDetailFieldRow>(
          {{"key", &PromptDetailFieldRow::key}, {"label", &PromptDetailFieldRow::label},
           {"tagged", &PromptDetailFieldRow::tagged}, {"kind", &PromptDetailFieldRow::kind},
           {"number", &PromptDetailFieldRow::number}, {"multiLine", &PromptDetailFieldRow::multiLine},
           {"hint", &PromptDetailFieldRow::hint}, {"text", &PromptDetailFieldRow::text},
           {"day", &PromptDetailFieldRow::day}, {"chips", &PromptDetailFieldRow::chips},
           {"moreChips", &PromptDetailFieldRow::moreChips}, {"note", &PromptDetailFieldRow::note},
           {"focus", &PromptDetailFieldRow::focus}, {"mic", &PromptDetailFieldRow::mic},
           {"listening", &PromptDetailFieldRow::listening}},
          [](const PromptDetailFieldRow& r) { return r.key; }, this)) {}

void PromptDetailSheet::tell() {
  fieldModel_->setRows(fields());
  Q_EMIT changed();
  Q_EMIT calendarChanged();
  Q_EMIT voiceChanged();
}

PromptDetailSheet::~PromptDetailSheet() = default;

QCoro::Task<std::optional<QMap<QString, QString>>> PromptDetailSheet::openSheet(
    PromptDetailSheetSetup setup, std::function<void(QMap<QString, QString>)> onDraft, VoucherVoiceInput* voice,
    std::function<void(bool)> onListening) {
  finish(std::nullopt);
  focus_ = setup.focusField;
  voice_ = voice;
  onListening_ = std::move(onListening);
  voiceNotes_ = false;
  if (voice) heard_ = connect(voice, &VoucherVoiceInput::changed, this, &PromptDetailSheet::heard);
  model_ = std::make_unique<PromptDetailSheetModel>(std::move(setup));
  onDraft_ = std::move(onDraft);
  calendar_.clear();
  auto pending = std::make_shared<Pending>();
  pending_ = pending;
  tell();
  while (!pending->done) co_await wake_->wait(std::chrono::milliseconds(-1));
  co_return pending->result;
}

void PromptDetailSheet::finish(std::optional<QMap<QString, QString>> result) {
  const bool was = model_ != nullptr;
  cancelDictation();
  QObject::disconnect(heard_);
  voice_ = nullptr;
  onListening_ = nullptr;
  model_.reset();
  onDraft_ = nullptr;
  calendar_.clear();
  if (pending_) {
    pending_->done = true;
    pending_->result = std::move(result);
    pending_.reset();
    wake_->poke();
  }
  if (was) tell();
}

void PromptDetailSheet::changedNow() {
  if (!model_) return;
  if (onDraft_) onDraft_(model_->draftNow());
  tell();
}

std::vector<PromptDetailFieldRow> PromptDetailSheet::fields() const {
  std::vector<PromptDetailFieldRow> out;
  if (!model_) return out;
  const int year = model_->pickerStart(QString()).year();
  for (const QString& key : model_->shown()) {
    const VoucherDetailField* f = nullptr;
    for (const VoucherDetailField& x : model_->category().fields)
      if (x.key == key) f = &x;
    if (!f) continue;
    QVariantList chips;
    for (const QString& c : model_->chips(key))
      chips << QVariantMap{{"value", c}, {"label", prompt_details::choiceLabel(c)}, {"selected", model_->text(key) == c}};
    const QString day = model_->date(key).value_or(QString());
    const QString kind = model_->isDate(key) ? QStringLiteral("date") : f->choices.isEmpty() ? QStringLiteral("text") : QStringLiteral("choice");
    PromptDetailFieldRow row;
    row.key = key;
    row.label = model_->fieldLabel(key);
    row.tagged = model_->tagged(key);
    row.kind = kind;
    row.number = f->keyboard == QLatin1String("number");
    row.multiLine = model_->multiLine(key);
    row.hint = f->hint;
    row.text = model_->text(key);
    row.day = day.isEmpty() ? QString() : PromptEntry::detailDay(day, year);
    row.chips = chips;
    row.moreChips = model_->moreChips(key);
    row.note = model_->billDateNote(key);
    row.focus = focus_ && *focus_ == key;
    row.mic = voice_ && model_->category().key == QLatin1String("narration") && kind == QLatin1String("text");
    row.listening = key == listening_;
    out.push_back(std::move(row));
  }
  return out;
}

QDate PromptDetailSheet::calendarFirst() const {
  return model_ && !calendar_.isEmpty() ? model_->pickerRange(calendar_).first : QDate();
}

QDate PromptDetailSheet::calendarLast() const {
  return model_ && !calendar_.isEmpty() ? model_->pickerRange(calendar_).second : QDate();
}

QDate PromptDetailSheet::calendarStart() const {
  return model_ && !calendar_.isEmpty() ? model_->pickerStart(calendar_) : QDate();
}

void PromptDetailSheet::setText(const QString& key, const QString& text) {
  if (!model_ || model_->text(key) == text) return;
  // Typing in the dictated field takes it back from the voice input.
  if (key == listening_) cancelDictation();
  model_->setText(key, text);
  changedNow();
}

void PromptDetailSheet::tapChip(const QString& key, const QString& value) {
  if (!model_) return;
  model_->tapChip(key, value);
  changedNow();
}

void PromptDetailSheet::moreChipsOf(const QString& key) {
  if (!model_) return;
  model_->expand(key);
  changedNow();
}

void PromptDetailSheet::showAll() {
  if (!model_) return;
  model_->showAll();
  changedNow();
}

void PromptDetailSheet::clearDate(const QString& key) {
  if (!model_) return;
  model_->setDate(key, std::nullopt);
  changedNow();
}

void PromptDetailSheet::pickDate(const QString& key) {
  if (!model_ || !model_->isDate(key)) return;
  calendar_ = key;
  tell();
}

void PromptDetailSheet::pickCalendarDay(const QDate& day) {
  if (!model_ || calendar_.isEmpty() || !day.isValid()) return;
  const auto [first, last] = model_->pickerRange(calendar_);
  if (day < first || day > last) return;
  model_->setDate(calendar_, day);
  calendar_.clear();
  changedNow();
}

void PromptDetailSheet::closeCalendar() {
  if (calendar_.isEmpty()) return;
  calendar_.clear();
  tell();
}

void PromptDetailSheet::save() {
  if (!model_ || !model_->canSave()) return;
  const QMap<QString, QString> result = model_->save();
  if (onDraft_) onDraft_({});
  finish(result);
}

void PromptDetailSheet::close() {
  if (model_) finish(std::nullopt);
}

namespace {
const QString kPrefix = QStringLiteral("[PROMPT] ");
}

void PromptDetailSheet::mic(const QString& key) {
  if (!model_ || !voice_ || model_->category().key != QLatin1String("narration") || model_->isDate(key)) return;
  if (voice_->status() == QLatin1String("finishing")) return;
  if (listening_ == key) {
    launchAndLog(voice_->stop(), kPrefix);
    return;
  }
  cancelDictation();
  listening_ = key;
  voiceNotes_ = true;
  voiceBase_ = voiceLast_ = model_->text(key);
  if (onListening_) onListening_(true);
  launchAndLog(voice_->listen(std::nullopt), kPrefix);
  changedNow();
}

void PromptDetailSheet::heard() {
  if (!model_ || !voice_) return;
  if (!listening_.isEmpty()) {
    const QString words = voice_->finalWords().value_or(voice_->partialWords()).trimmed();
    if (!words.isEmpty()) {
      const bool join = !voiceBase_.isEmpty() && !voiceBase_.back().isSpace();
      const QString next = voiceBase_ + (join ? QStringLiteral(" ") : QString()) + words;
      if (model_->text(listening_) != voiceLast_) {
        // The user typed meanwhile: what they typed wins.
        cancelDictation();
        tell();
        return;
      }
      if (next != model_->text(listening_)) {
        model_->setText(listening_, next);
        voiceLast_ = next;
        if (onDraft_) onDraft_(model_->draftNow());
      }
    }
    const QString st = voice_->status();
    if (st != QLatin1String("listening") && st != QLatin1String("preparing") && st != QLatin1String("finishing")) {
      listening_.clear();
      if (onListening_) onListening_(false);
    }
  }
  tell();
}

void PromptDetailSheet::cancelDictation() {
  if (listening_.isEmpty()) return;
  listening_.clear();
  if (voice_) launchAndLog(voice_->cancel(), kPrefix);
  if (onListening_) onListening_(false);
}

QString PromptDetailSheet::voiceStatus() const {
  if (!voice_ || listening_.isEmpty()) return {};
  const QString st = voice_->status();
  if (st == QLatin1String("finishing")) return QStringLiteral("Finishing your words\u2026");
  if (st == QLatin1String("preparing")) return QStringLiteral("Starting the microphone\u2026");
  return QStringLiteral("Listening\u2026 tap the stop button when finished.");
}

QString PromptDetailSheet::voiceMessage() const {
  return voice_ && voiceNotes_ ? voice_->error().value_or(QString()) : QString();
}
