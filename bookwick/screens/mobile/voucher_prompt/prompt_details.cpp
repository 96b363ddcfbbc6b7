/*
 * Names, formats and labels voucher details, and runs the bottom-to-top flow of editing one
 * category of them. The free functions in the namespace turn understood values into short texts
 * and hold no state. PromptDetailSheetModel keeps the edits of one opening apart from the values
 * it started with, so that saving can return just the differences. PromptDetailSheet owns that
 * model while a sheet is open, turns it into rows, and passes each edit on as a draft. A caller
 * awaits openSheet(), and finish() is the one place that answers that wait. Dictation and the
 * calendar belong to the open sheet and end with it.
 */
#include "screens/mobile/voucher_prompt/prompt_details.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/json.h"
#include "platform/preferences_store.h"
#include "services/voucher_understanding/voucher_understanding.h"
#include "services/voucher_voice_input/voucher_voice_input.h"
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>

namespace prompt_details {

// Display text only: chips keep the stored value beside this label, so "Inter Bank Transfer" is
// shown as "NEFT / RTGS" but saved unchanged. A value without an entry is shown as it stands.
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

// Groups exactly twelve digits in fours: 123456789012 becomes 1234 5678 9012. The no-break spaces
// stop the number from being split across two lines. Other text comes back untouched, so a partly
// typed number is not cut up.
QString ewayNo(const QString& text) {
  static const QRegularExpression twelve(QStringLiteral("^\\d{12}$"));
  if (!twelve.match(text).hasMatch()) return text;
  return text.left(4) + QChar(0x00A0) + text.mid(4, 4) + QChar(0x00A0) + text.mid(8);
}

QString showAny(const QString& text, int currentYear) { return PromptEntry::detailDay(text, currentYear); }

QString narrationText(const VoucherUnderstanding& r) {
  const auto p = r.payload();
  return p ? json::textOf(*p, "narration").trimmed() : QString();
}

// A detail still pending does not count as filled. Narration has a second source, the payload
// text, so that category can be filled even when none of its fields holds a detail.
bool filled(const VoucherUnderstanding& r, const VoucherDetailCategory& c) {
  for (const VoucherDetailField& f : c.fields)
    if (r.detail(c.key, f.key) && !PromptEntry::pendingDetail(r, c, f)) return true;
  return c.key == QLatin1String("narration") && !narrationText(r).isEmpty();
}

// The two bank names depend on the transaction type, so they are settled before the general
// lookup. Anything other than "Cheque", an unset type included, gives the transfer wording. After
// that the order is the field's own say, the table here, then label or key in lower case.
QString shortName(const VoucherUnderstanding& r, const VoucherDetailCategory& c, const VoucherDetailField& f) {
  const bool cheque = r.detail(QStringLiteral("bank"), QStringLiteral("transactionType")) == QStringLiteral("Cheque");
  if (c.key == QLatin1String("bank") && f.key == QLatin1String("instrumentNo"))
    return cheque ? QStringLiteral("cheque no.") : QStringLiteral("UTR");
  if (c.key == QLatin1String("bank") && f.key == QLatin1String("instrumentDate"))
    return cheque ? QStringLiteral("cheque date") : QStringLiteral("transfer date");
  if (f.say) return f.say->toLower();
  static const QHash<QString, QString> names{{QStringLiteral("dispatch.lrNo"), QStringLiteral("LR no.")},
                                             {QStringLiteral("dispatch.lrDate"), QStringLiteral("LR date")},
                                             {QStringLiteral("dispatch.deliveryNoteNo"), QStringLiteral("challan no.")},
                                             {QStringLiteral("dispatch.dispatchDocNo"), QStringLiteral("dispatch doc no.")},
                                             {QStringLiteral("order.orderNo"), QStringLiteral("order no.")},
                                             {QStringLiteral("eway.billDate"), QStringLiteral("e-way bill date")},
                                             {QStringLiteral("bank.transactionType"), QStringLiteral("type")},
                                             {QStringLiteral("supplierBill.billDate"), QStringLiteral("bill date")}};
  const auto it = names.constFind(c.key + QLatin1Char('.') + f.key);
  if (it != names.cend()) return *it;
  return (f.label.isEmpty() ? f.key : f.label).toLower();
}

// Null when the category names no main field, or names one it does not list. The pointer leads
// into c.fields, so it is valid only as long as that category lives and its list is unchanged.
const VoucherDetailField* mainField(const VoucherDetailCategory& c) {
  if (!c.field) return nullptr;
  for (const VoucherDetailField& f : c.fields)
    if (f.key == *c.field) return &f;
  return nullptr;
}

QString itemName(const VoucherDetailCategory& c) {
  const QString ask = c.ask.value_or(QString()).trimmed();
  // A short question doubles as a name: "Vehicle number?" gives "vehicle number". Above four words
  // it would read as a sentence, so the main field or the category title is used instead.
  if (ask.endsWith(QLatin1Char('?')) && ask.split(QLatin1Char(' ')).size() <= 4) return ask.chopped(1).toLower();
  const VoucherDetailField* f = mainField(c);
  const QString name = f ? f->say.value_or(f->label.isEmpty() ? f->key : f->label) : VoucherPromptScreenState::catTitle(c);
  static const QRegularExpression letter(QStringLiteral("\\p{L}"));
  QStringList words = name.split(QLatin1Char(' '));
  // Lowers ordinary words but keeps abbreviations: "LR Date" becomes "LR date". A word needs two
  // characters and a letter to count as an abbreviation, so a lone "A" is lowered.
  for (QString& w : words) {
    const bool upper = w.size() >= 2 && w == w.toUpper() && letter.match(w).hasMatch();
    if (!upper) w = w.toLower();
  }
  return words.join(QLatin1Char(' '));
}

// Export on its own gets a plain phrase whose direction follows the voucher kind: Purchase and
// Debit Note buy from abroad, and any other kind, or none, is worded as a sale. With more than one
// category the titles are simply listed.
QString moreLabel(const VoucherUnderstanding& r, const std::vector<VoucherDetailCategory>& rare) {
  if (rare.size() == 1 && rare.front().key == QLatin1String("export")) {
    const QString kind = r.kind().value_or(QString());
    return kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note") ? QStringLiteral("Purchase from outside India")
                                                                                    : QStringLiteral("Sale outside India");
  }
  QStringList titles;
  for (const VoucherDetailCategory& c : rare) titles << VoucherPromptScreenState::catTitle(c);
  return QStringLiteral("More: ") + titles.join(QStringLiteral(", "));
}

std::vector<std::pair<QString, QString>> keptOnly(const VoucherUnderstanding& r, int currentYear) {
  std::vector<std::pair<QString, QString>> out;
  for (const VoucherDetailCategory& c : r.detailCategories())
    for (const VoucherDetailField& f : c.fields) {
      const auto value = r.detail(c.key, f.key);
      // Passes over values that go elsewhere as well, and dates that were merely filled in from
      // the entry date, since nobody stated those.
      if (!value || r.detailPlace(c, f) != QLatin1String("velmora") ||
          r.detailSource(c.key, f.key) == QStringLiteral("entry date"))
        continue;
      out.emplace_back(f.label.isEmpty() ? f.key : f.label,
                       f.keyboard == QLatin1String("date") ? PromptEntry::detailDay(*value, currentYear) : *value);
    }
  return out;
}

// Builds the question and both button texts from the same two strings, so the buttons match the
// days named in the sentence. Without an entry date the suggested day stands in for both.
DateOffer dateOffer(const VoucherUnderstanding& r, const QString& suggested, int currentYear) {
  // Both days without their year, even when one lies in another year.
  static const QRegularExpression year(QStringLiteral("[ \\x{00A0}]\\d{4}$"));
  const auto bare = [&](const QString& iso) { return PromptEntry::detailDay(iso, currentYear).remove(year); };
  const QString offered = bare(suggested);
  // The first ten characters are the yyyy-mm-dd part, which drops a time that may follow it.
  const QString entry = bare(r.dateIso() ? r.dateIso()->left(10) : suggested);
  DateOffer o;
  o.text = (r.kind() == QStringLiteral("Payment") ? QStringLiteral("The cheque is dated ") : QStringLiteral("The money came on ")) +
           offered + QStringLiteral(". The entry is dated ") + entry + QLatin1Char('.');
  o.use = QStringLiteral("Date the entry ") + offered;
  o.keep = QStringLiteral("Keep ") + entry;
  return o;
}

QString addedLine(const VoucherDetailCategory& c, const QMap<QString, QString>& values, int currentYear) {
  // In the category's order of fields; a key it does not list comes last.
  QStringList keys;
  for (const VoucherDetailField& f : c.fields)
    if (values.contains(f.key)) keys << f.key;
  for (auto it = values.begin(); it != values.end(); ++it)
    if (!keys.contains(it.key())) keys << it.key();
  QStringList shown;
  for (const QString& k : keys) {
    const QString v = values.value(k);
    // An empty value would leave a bare separator in the joined line.
    if (v.isEmpty()) continue;
    shown << (c.key == QLatin1String("eway") && k == QLatin1String("billNo") ? ewayNo(v) : showAny(v, currentYear));
  }
  return QStringLiteral("Added: ") + shown.join(QStringLiteral(" · "));
}

}  // namespace prompt_details

// Sorts the starting values into two maps, dates_ for date fields and text_ for the rest, then
// decides which fields are visible at first. Every field gets an entry in one of the maps, even
// when empty, because setText() and setDate() ignore keys they do not find there.
PromptDetailSheetModel::PromptDetailSheetModel(PromptDetailSheetSetup setup) : s_(std::move(setup)) {
  const auto& fields = s_.category.fields;
  for (const VoucherDetailField& f : fields) {
    const bool drafted = s_.draft.contains(f.key);
    // A draft wins even when it is empty. Falling back to the stored value there would bring back
    // text the user had already deleted.
    const QString start = drafted ? s_.draft.value(f.key) : s_.values.value(f.key);
    if (f.keyboard == QLatin1String("date"))
      dates_.insert(f.key, start.isEmpty() ? std::nullopt : std::optional(start));
    else
      text_.insert(f.key, start);
  }
  const bool focusHere = s_.focusField && fieldOf(*s_.focusField);
  // Adding one late detail shows that field alone. Leaving here skips the filling up to three
  // below; the others can still be reached through showAll().
  if (s_.addingLate && focusHere) {
    shown_.insert(*s_.focusField);
    return;
  }
  if (focusHere) shown_.insert(*s_.focusField);
  for (const VoucherDetailField& f : fields)
    if (!s_.values.value(f.key).isEmpty() || s_.draft.contains(f.key)) shown_.insert(f.key);
  // Tops the sheet up to three fields in category order. With five fields and only the fourth
  // filled, the first, second and fourth are shown. If three or more are already visible, nothing
  // is added.
  for (const VoucherDetailField& f : fields) {
    if (shown_.size() >= 3) break;
    shown_.insert(f.key);
  }
}

// Null for an unknown key. The pointer leads into the model's own category, so it must not outlive
// the model.
const VoucherDetailField* PromptDetailSheetModel::fieldOf(const QString& key) const {
  for (const VoucherDetailField& f : s_.category.fields)
    if (f.key == key) return &f;
  return nullptr;
}

QString PromptDetailSheetModel::title() const {
  return s_.category.key == QLatin1String("narration") ? QStringLiteral("Narration") : s_.category.title;
}

// Walks the category rather than shown_, so fields appear in the category's order whatever order
// they were revealed in.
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
  // Uses the type as it is currently edited, so tapping another transaction type renames this
  // field at once. Until a type is chosen, the field keeps its general label.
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
  // A place recorded for this voucher overrides the field's usual destination.
  const QString place = s_.places.contains(key) ? s_.places.value(key) : f->goes.value_or(QString());
  return place == QLatin1String("velmora");
}

// Looks at visible fields only, so revealing more of them can change the answer. The empty check
// matters because all_of is true for an empty list.
bool PromptDetailSheetModel::keptAll() const {
  const QStringList keys = shown();
  return !keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [&](const QString& k) { return keptHere(k); });
}

// Empty on a mixed sheet, where tagged() marks the single fields instead. The singular wording is
// used for a late addition, for one visible field, or when the whole category stays here; the
// plural is left for several visible fields while a hidden one goes elsewhere.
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

// Date fields have no entry in text_, so they cannot be changed through here, nor can a key the
// category does not list.
void PromptDetailSheetModel::setText(const QString& key, const QString& text) {
  if (text_.contains(key)) text_[key] = text;
}

std::optional<QString> PromptDetailSheetModel::date(const QString& key) const { return dates_.value(key); }

// No day and an invalid day both clear the date. The key itself stays in dates_, so the field can
// be set again.
void PromptDetailSheetModel::setDate(const QString& key, std::optional<QDate> day) {
  if (!dates_.contains(key)) return;
  dates_[key] = day && day->isValid() ? std::optional(day->toString(Qt::ISODate)) : std::nullopt;
}

QString PromptDetailSheetModel::now(const QString& key) const {
  if (isDate(key)) return date(key).value_or(QString()).trimmed();
  return text(key).trimmed();
}

// Shows up to four choices in full; a longer list is cut to the first three plus the current
// value. With choices A to F and E selected, the chips are A, B, C, E. A current value outside the
// choices is added as well, otherwise the selection would be invisible.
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

// Counts the same list as chips(), including a current value outside the choices. The limit of
// four has to agree in both, or the button would appear with nothing hidden, or be absent when
// something is.
bool PromptDetailSheetModel::moreChips(const QString& key) const {
  const VoucherDetailField* f = fieldOf(key);
  if (!f || f->choices.isEmpty() || expanded_.count(key)) return false;
  QStringList all = f->choices;
  const QString current = text(key);
  if (!current.isEmpty() && !all.contains(current)) all << current;
  return all.size() > 4;
}

// Tapping the selected chip clears the choice.
void PromptDetailSheetModel::tapChip(const QString& key, const QString& value) {
  setText(key, text(key) == value ? QString() : value);
}

QString PromptDetailSheetModel::pickerHelp(const QString& key) const {
  if (s_.category.key == QLatin1String("supplierBill")) return QStringLiteral("Supplier's bill date");
  const VoucherDetailField* f = fieldOf(key);
  return f ? f->say.value_or(f->label) : QString();
}

// Runs from 1 January ten years back to 1 January five years ahead: with today in 2025, from
// 2015-01-01 to 2030-01-01. A date already held outside that widens the range, so 2012-06-03 moves
// the start to 2012-01-01. Without this the calendar would open on a day it does not allow.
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

// The note is for a date that was copied from the entry and is still untouched. Once the user
// picks another day the value differs from read() and the note goes away; picking the first day
// again brings it back.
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

// Only fields that differ from read() are included, so an untouched sheet gives an empty map. A
// field the user cleared is present with an empty string, which a receiver must tell apart from a
// key that is absent.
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

// Rows are identified by their field key, so keys have to be unique within a category.
PromptDetailSheet::PromptDetailSheet(QObject* parent)
    : QObject(parent),
      fieldModel_(new KeyedListModel<PromptDetailFieldRow>(
          {{"key", &PromptDetailFieldRow::key}, {"label", &PromptDetailFieldRow::label},
           {"tagged", &PromptDetailFieldRow::tagged}, {"kind", [](const PromptDetailFieldRow& r) { return int(r.kind); }},
           {"number", &PromptDetailFieldRow::number}, {"multiLine", &PromptDetailFieldRow::multiLine},
           {"hint", &PromptDetailFieldRow::hint}, {"text", &PromptDetailFieldRow::text},
           {"day", &PromptDetailFieldRow::day}, {"chips", &PromptDetailFieldRow::chips},
           {"moreChips", &PromptDetailFieldRow::moreChips}, {"note", &PromptDetailFieldRow::note},
           {"focus", &PromptDetailFieldRow::focus}, {"mic", &PromptDetailFieldRow::mic},
           {"listening", &PromptDetailFieldRow::listening}},
          [](const PromptDetailFieldRow& r) { return r.key; }, this)) {}

// Rows are replaced before the signals go out, so listeners find them up to date. With no model,
// fields() is empty and this clears the list.
void PromptDetailSheet::tell() {
  fieldModel_->setRows(fields());
  Q_EMIT changed();
  Q_EMIT calendarChanged();
  Q_EMIT voiceChanged();
}

PromptDetailSheet::~PromptDetailSheet() = default;

// Resumes with the changed values after a save, or with nullopt when the sheet is closed or
// another opening replaces it. An empty map therefore means saved without changes, not cancelled.
// The voice input may be null, which leaves the sheet without a microphone; it is not owned here
// and is let go in finish().
QCoro::Task<std::optional<QMap<QString, QString>>> PromptDetailSheet::openSheet(
    PromptDetailSheetSetup setup, std::function<void(QMap<QString, QString>)> onDraft, VoucherVoiceInput* voice,
    std::function<void(bool)> onListening) {
  // Answers an earlier sheet first, so its caller is not left waiting when this one takes over.
  finish(std::nullopt);
  // Has to be read before setup is moved into the model below.
  focus_ = setup.focusField;
  voice_ = voice;
  onListening_ = std::move(onListening);
  voiceNotes_ = false;
  locale_.reset();
  if (voice) heard_ = connect(voice, &VoucherVoiceInput::changed, this, &PromptDetailSheet::heard);
  model_ = std::make_unique<PromptDetailSheetModel>(std::move(setup));
  onDraft_ = std::move(onDraft);
  calendar_.clear();
  // The local copy keeps the wait alive through the co_await, because finish() empties pending_
  // before it answers.
  auto pending = waits_.make();
  pending_ = pending;
  tell();
  co_await *pending;
  co_return pending->value();
}

// The one way a sheet ends, also safe to call with none open. Dictation is cancelled first because
// that needs voice_ and onListening_, which are dropped right after.
void PromptDetailSheet::finish(std::optional<QMap<QString, QString>> result) {
  const bool was = model_ != nullptr;
  cancelDictation();
  QObject::disconnect(heard_);
  voice_ = nullptr;
  onListening_ = nullptr;
  model_.reset();
  onDraft_ = nullptr;
  calendar_.clear();
  // Emptying pending_ before answering means that code run by the answer cannot find the same wait
  // and answer it twice.
  if (pending_) std::exchange(pending_, {})->answer(std::move(result));
  if (was) tell();
}

// Follows every edit: the draft goes to the caller first, then the view is refreshed. Changes that
// touch no value, such as opening the calendar, call tell() directly.
void PromptDetailSheet::changedNow() {
  if (!model_) return;
  if (onDraft_) onDraft_(model_->draftNow());
  tell();
}

std::vector<PromptDetailFieldRow> PromptDetailSheet::fields() const {
  std::vector<PromptDetailFieldRow> out;
  if (!model_) return out;
  // The empty key matches no date field, so pickerStart() falls back to today; only its year is
  // needed, for showing days.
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
    const PromptFieldKind::Kind kind = model_->isDate(key)        ? PromptFieldKind::Date
                                       : f->choices.isEmpty() ? PromptFieldKind::Text
                                                              : PromptFieldKind::Choice;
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
    row.mic = voice_ && model_->category().key == QLatin1String("narration") && kind == PromptFieldKind::Text;
    row.listening = key == listening_;
    out.push_back(std::move(row));
  }
  return out;
}

QDate PromptDetailSheet::calendarFirst() const {
  // A null date tells the view that no calendar is open.
  return model_ && !calendar_.isEmpty() ? model_->pickerRange(calendar_).first : QDate();
}

QDate PromptDetailSheet::calendarLast() const {
  return model_ && !calendar_.isEmpty() ? model_->pickerRange(calendar_).second : QDate();
}

QDate PromptDetailSheet::calendarStart() const {
  return model_ && !calendar_.isEmpty() ? model_->pickerStart(calendar_) : QDate();
}

void PromptDetailSheet::setText(const QString& key, const QString& text) {
  // Text equal to the model's is ignored. This matters during dictation: a text box that reports
  // back the words just placed in it must not count as typing and cancel the recording.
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
  // A day out of range is refused and the calendar stays open for another try.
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
  // The result is taken before finish() destroys the model. The empty draft is also sent before
  // it, since finish() drops the callback; it tells the caller that nothing unsaved remains.
  const QMap<QString, QString> result = model_->save();
  if (onDraft_) onDraft_({});
  finish(result);
}

void PromptDetailSheet::close() {
  if (model_) finish(std::nullopt);
}

namespace {
const QString kDetailSheetPrefix = QStringLiteral("[PROMPT] ");
}

// Starts dictation, or stops it when the same field is tapped again. Stopping leaves listening_
// set, so the last words still reach the field through heard(). While those are being finished,
// further taps do nothing.
void PromptDetailSheet::mic(const QString& key) {
  if (!model_ || !voice_ || model_->category().key != QLatin1String("narration") || model_->isDate(key)) return;
  if (voice_->status() == QLatin1String("finishing")) return;
  if (listening_ == key) {
    launchAndLog(voice_->stop(), kDetailSheetPrefix);
    return;
  }
  cancelDictation();
  // The target and the base text are set before listen() starts, so the first change reported
  // already finds them.
  listening_ = key;
  voiceNotes_ = true;
  voiceBase_ = voiceLast_ = model_->text(key);
  if (onListening_) onListening_(true);
  launchAndLog(voice_->listen(locale_), kDetailSheetPrefix);
  changedNow();
}

// Runs on each change of the voice input. The text is rebuilt from voiceBase_ every time, so
// growing partial results replace each other: with the base "Paid rent", hearing "for" and then
// "for May" ends as "Paid rent for May". Words are placed before the status is checked, so final
// words arriving together with the end of the recording are kept.
void PromptDetailSheet::heard() {
  if (!model_ || !voice_) return;
  if (!listening_.isEmpty()) {
    const QString words = voice_->finalWords().value_or(voice_->partialWords()).trimmed();
    if (!words.isEmpty()) {
      const bool join = !voiceBase_.isEmpty() && !voiceBase_.back().isSpace();
      const QString next = voiceBase_ + (join ? QStringLiteral(" ") : QString()) + words;
      // voiceLast_ is what dictation wrote last, so any difference means someone else changed the
      // field. It has to be updated with each write below, or the next result would be mistaken
      // for typing.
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

// Clears listening_ before calling cancel(), so a change reported by the cancelling finds no field
// to write to. Words already placed stay. It does not refresh the view; callers do that.
void PromptDetailSheet::cancelDictation() {
  if (listening_.isEmpty()) return;
  listening_.clear();
  if (voice_) launchAndLog(voice_->cancel(), kDetailSheetPrefix);
  if (onListening_) onListening_(false);
}

QString PromptDetailSheet::voiceStatus() const {
  if (!voice_ || listening_.isEmpty()) return {};
  const QString st = voice_->status();
  if (st == QLatin1String("finishing")) return QStringLiteral("Finishing your words\u2026");
  if (st == QLatin1String("preparing")) return QStringLiteral("Starting the microphone\u2026");
  return QStringLiteral("Listening\u2026 tap the stop button when finished.");
}

bool PromptDetailSheet::languageShown() const {
  return model_ && voice_ && model_->category().key == QLatin1String("narration");
}

QString PromptDetailSheet::languageLabel() const {
  return languageShown() ? VoucherPromptScreenState::dictationLanguageLabel(voice_, locale_) : QString();
}

void PromptDetailSheet::chooseLanguage() {
  if (!languageShown() || dictating() || !chooseLanguage_) return;
  launchAndLog(chooseLanguageFlow(), kDetailSheetPrefix);
}

// The sheet may be closed, reopened or destroyed while the choice is open, so no member is used
// after the await until self has been checked. The weak pointer ties the answer to this opening:
// once its wait is gone, the language is dropped even if another sheet is showing. Choosing
// nothing keeps the current language.
QCoro::Task<void> PromptDetailSheet::chooseLanguageFlow() {
  QPointer<PromptDetailSheet> self(this);
  const std::weak_ptr<Pending> open = pending_;
  const std::shared_ptr<LanguageChooser> chooser = chooseLanguage_;  // kept for the await
  auto choose = chooser->choose();
  const std::optional<QString> id = co_await std::move(choose);
  // Only the sheet that asked takes the language.
  if (!self || !id || open.expired() || !self->model_) co_return;
  self->locale_ = *id;
  self->changedNow();
}

QString PromptDetailSheet::voiceMessage() const {
  // Errors are shown only after the microphone was used in this opening, so one left over from
  // earlier dictation does not appear on a fresh sheet.
  return voice_ && voiceNotes_ ? voice_->error().value_or(QString()) : QString();
}
