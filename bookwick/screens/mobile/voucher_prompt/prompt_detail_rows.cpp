// The details card, the strip and the date offer of one voucher as the entry's rows, the taps on them, and what
// the after page still asks for.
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

namespace {

// The map is what detailRows hands to tapButton: action picks the branch, category and entry say
// what it applies to, and value carries a ready answer. A negative entry means the main voucher,
// any other an index into linked().
QVariantMap button(const QString& key, const QString& label, const QString& action, const QString& category, int entry,
                   bool enabled, bool primary = false, bool plus = false, bool link = false, const QString& value = {}) {
  return {{"key", key},       {"label", label},     {"action", action}, {"category", category}, {"entry", entry},
          {"enabled", enabled}, {"primary", primary}, {"plus", plus},     {"link", link},          {"value", value}};
}

PromptEntryRow detailsRow(PromptRowKind::Kind kind, const QString& key, const QString& text = {}) {
  PromptEntryRow r;
  r.kind = kind;
  r.key = key;
  r.text = text;
  return r;
}

// Converts to local time before taking the year, so the year turns at the user's midnight and not
// at midnight UTC.
int thisYear() { return Clock::instance().nowUtc().toLocalTime().date().year(); }

}  // namespace

// Adds the rows of one voucher in page order: the date offer, the strip of open questions, then
// the details card. A part with nothing to show adds no rows. Called for the main voucher with a
// negative look.entry, and for a linked one with its index.
std::vector<PromptEntryRow> PromptEntry::detailRows(const VoucherUnderstanding& r, const PromptEntryLook& look) const {
  std::vector<PromptEntryRow> rows;
  // A currentYear of 0 means none was given, and the clock decides.
  const int year = look.currentYear ? look.currentYear : thisYear();
  const QSet<QString>& passed = state_->passedDetails();
  const bool busy = state_->busy();
  const QString g = look.glowPrefix;
  // The main voucher's cards keep their bare name; "strip" of linked voucher 1 becomes
  // "pair.1.strip", so the cards of a pair stay apart.
  const auto cardOf = [&](const char* card) {
    return look.entry < 0 ? QString::fromLatin1(card) : QStringLiteral("pair.%1.").arg(look.entry) + QLatin1String(card);
  };
  // Stamps the voucher's card, entry and prefix on a row and puts the glow prefix before its key.
  // Row keys are therefore passed in without g, while button keys, which push does not touch, must
  // add g themselves.
  const auto push = [&](PromptEntryRow row, const char* card) {
    row.card = cardOf(card);
    row.entry = look.entry;
    row.prefix = look.prefix;
    row.key = g + row.key;
    rows.push_back(std::move(row));
  };
  const auto categories = r.detailCategories();

  // The date offer, above the strip: a bank date answered there unlike the entry's.
  const auto suggestion = state_->suggestion();
  // Cut to the ten characters of the day, so a time after the date does not make the same day look
  // different.
  const QString entryDay = r.dateIso() ? r.dateIso()->left(10) : QString();
  const bool bank = std::any_of(categories.begin(), categories.end(),
                                [](const VoucherDetailCategory& c) { return c.key == QLatin1String("bank"); });
  // The offer needs a suggested day, a different entry day and a bank category on this very
  // voucher. An entry without a date has an empty entryDay, so any suggested day differs from it.
  if (suggestion && *suggestion != entryDay && bank) {
    const prompt_details::DateOffer o = prompt_details::dateOffer(r, *suggestion, year);
    push(detailsRow(PromptRowKind::Plain, QStringLiteral("dateOffer"), o.text), "dateOffer");
    PromptEntryRow b = detailsRow(PromptRowKind::Buttons, QStringLiteral("dateOffer.buttons"));
    // "Use" waits for a running reading because it edits the entry. "Keep" stays enabled, as it
    // merely drops the suggestion.
    b.buttons = {button(g + QStringLiteral("entry.dateOffer.use"), o.use, QStringLiteral("use"), QString(), look.entry, !busy, true),
                 button(g + QStringLiteral("entry.dateOffer.keep"), o.keep, QStringLiteral("keep"), QString(), look.entry, true)};
    push(std::move(b), "dateOffer");
  }

  // The strip: the questions of the categories not passed, each answered in one step or skipped.
  const auto open = state_->openItems(r);
  if (!open.empty()) {
    push(detailsRow(PromptRowKind::Eyebrow, QStringLiteral("strip.head"), QStringLiteral("OPTIONAL DETAILS")), "strip");
    for (const VoucherDetailCategory& c : open) {
      const QString k = QStringLiteral("strip.") + c.key;
      // The question is read without a check, so openItems must return only categories that have
      // one.
      PromptEntryRow ask = detailsRow(PromptRowKind::Ask, k, *c.ask);
      ask.buttons = {button(g + k + QStringLiteral(".skip"), QStringLiteral("Skip"), QStringLiteral("skip"), c.key, look.entry,
                            !busy, false, false, true)};
      push(std::move(ask), "strip");
      const VoucherDetailField* f = prompt_details::mainField(c);
      PromptEntryRow answer = detailsRow(PromptRowKind::Buttons, k + QStringLiteral(".answer"));
      if (f && f->keyboard == QLatin1String("date")) {
        // The supplier's bill offers the picker alone, even if the category carries a suggested
        // day. Other date questions show that day as a button of its own.
        if (c.key == QLatin1String("supplierBill")) {
          answer.buttons << button(g + k + QStringLiteral(".other"), QStringLiteral("Pick the date on the bill"),
                                   QStringLiteral("pick"), c.key, look.entry, !busy);
        } else {
          // The label shows the day in words while value carries the plain ten characters, which
          // tapButton hands to answerStrip as they are.
          if (c.suggest)
            answer.buttons << button(g + k + QStringLiteral(".suggest"),
                                     VoucherPromptScreenState::dateText(c.suggest->left(10), false),
                                     QStringLiteral("suggest"), c.key, look.entry, !busy, false, false, false,
                                     c.suggest->left(10));
          answer.buttons << button(g + k + QStringLiteral(".other"), QStringLiteral("Pick a date"), QStringLiteral("pick"),
                                   c.key, look.entry, !busy);
        }
        push(std::move(answer), "strip");
      } else if (!f) {
        // With no main field there is nothing to answer in one step, so the button opens the
        // detail sheet.
        answer.buttons << button(g + k + QStringLiteral(".add"), QStringLiteral("Add"), QStringLiteral("open"), c.key,
                                 look.entry, !busy);
        push(std::move(answer), "strip");
      } else {
        // The row carries what saveStripText needs to send the answer: answerId holds the category
        // and push adds the entry. The box is named by the field's say text, then its label, then
        // its key.
        PromptEntryRow box = detailsRow(PromptRowKind::StripText, k + QStringLiteral(".text"));
        box.value = f->key;
        box.sub = f->say.value_or(f->label.isEmpty() ? f->key : f->label);
        box.number = f->keyboard == QLatin1String("number");
        box.answerId = c.key;
        push(std::move(box), "strip");
      }
    }
  }

  // The details card: a row per filled category, then the add buttons; the supplier's bill has its own row
  // on the bill card until it is passed over.
  std::vector<VoucherDetailCategory> shown, toAdd, rare;
  for (const VoucherDetailCategory& c : categories)
    if (c.key != QLatin1String("supplierBill") || passed.contains(c.key)) shown.push_back(c);
  // Returns what has been built so far, so a date offer or a strip still shows without a details
  // card.
  if (shown.empty()) return rows;
  std::vector<VoucherDetailCategory> done;
  // The order of the tests matters: a filled category gets its row even if it is rare. One that is
  // empty, not rare and has a question not yet passed goes into no list here, because it would
  // otherwise be offered twice, in the strip and as an add button.
  for (const VoucherDetailCategory& c : shown) {
    if (prompt_details::filled(r, c)) done.push_back(c);
    else if (c.rare) rare.push_back(c);
    else if (!c.ask || passed.contains(c.key)) toAdd.push_back(c);
  }
  const bool more = state_->detailsOpen();
  push(detailsRow(PromptRowKind::Eyebrow, QStringLiteral("details.head"), QStringLiteral("DETAILS (OPTIONAL)")),
       "detailsCard");
  const QString narration = prompt_details::narrationText(r);
  for (size_t i = 0; i < done.size(); ++i) {
    const VoucherDetailCategory& c = done[i];
    if (i > 0) push(detailsRow(PromptRowKind::Divider, QStringLiteral("details.divider.") + c.key), "detailsCard");
    PromptEntryRow row = detailsRow(PromptRowKind::Detail, QStringLiteral("detail.") + c.key,
                                    VoucherPromptScreenState::catTitle(c));
    row.sub = c.key == QLatin1String("narration") && !narration.isEmpty() ? narration : detailSummary(r, c, year);
    // valued counts the fields with a value, and kept names those that stay in Velmora. If 3
    // fields have values and 1 stays, the note names that one; if all 3 stay, the names are
    // dropped. A field filled from the entry date is counted but not named.
    int valued = 0;
    QStringList kept;
    for (const VoucherDetailField& f : c.fields) {
      if (!r.detail(c.key, f.key)) continue;
      ++valued;
      if (r.detailPlace(c, f) == QLatin1String("velmora") && r.detailSource(c.key, f.key) != QStringLiteral("entry date"))
        kept << prompt_details::shortName(r, c, f);
    }
    if (!kept.isEmpty())
      row.note = kept.size() == valued ? QStringLiteral("Saved in Velmora only")
                                       : QStringLiteral("Saved in Velmora only: ") + kept.join(QStringLiteral(", "));
    row.action = QStringLiteral("detail");
    row.value = c.key;
    push(std::move(row), "detailsCard");
  }
  if (!toAdd.empty() || (!rare.empty() && more)) {
    push(detailsRow(PromptRowKind::Plain, QStringLiteral("details.lead"),
                    done.empty() ? QStringLiteral("Add anything this entry should carry")
                                 : QStringLiteral("More details you can add")),
         "detailsCard");
    // push has just added the lead row, so back() is that row.
    rows.back().tone = QStringLiteral("muted");
    PromptEntryRow adds = detailsRow(PromptRowKind::Buttons, QStringLiteral("details.add"));
    std::vector<VoucherDetailCategory> offered = toAdd;
    if (more) offered.insert(offered.end(), rare.begin(), rare.end());
    for (const VoucherDetailCategory& c : offered) {
      // The test for no fields is needed because all_of is true for an empty list, and such a
      // category would be marked as not sent to Tally.
      const bool velmora = !c.fields.empty() && std::all_of(c.fields.begin(), c.fields.end(), [](const VoucherDetailField& f) {
        return f.goes == QStringLiteral("velmora");
      });
      adds.buttons << button(g + QStringLiteral("detail.add.") + c.key,
                             VoucherPromptScreenState::catTitle(c) + (velmora ? QStringLiteral(" (not sent to Tally)") : QString()),
                             QStringLiteral("open"), c.key, look.entry, !busy, false, true);
    }
    push(std::move(adds), "detailsCard");
  }
  // Stands in for the rare categories until it is tapped. After that they join the add buttons
  // above and this row is gone.
  if (!rare.empty() && !more) {
    PromptEntryRow m = detailsRow(PromptRowKind::Buttons, QStringLiteral("details.moreRow"));
    m.buttons = {button(g + QStringLiteral("detail.more"), prompt_details::moreLabel(r, rare), QStringLiteral("more"),
                        QString(), look.entry, true, false, true)};
    push(std::move(m), "detailsCard");
  }
  return rows;
}

namespace {

// Holds the reading by value, so a flow can go on using it after a wait even if the screen has
// taken in a new one. prefix leads the answer ids, glow the name of the part to highlight.
struct DetailTarget {
  VoucherUnderstanding reading;
  QString prefix;
  QString glow;
};

// A negative entry is the main voucher, with no prefixes. An index past the linked vouchers gives
// nothing, so a tap on a row from a longer reading ends quietly.
std::optional<DetailTarget> detailTarget(const VoucherUnderstanding& u, int entry) {
  if (entry < 0) return DetailTarget{u, {}, {}};
  const auto linked = u.linked();
  if (entry >= static_cast<int>(linked.size())) return std::nullopt;
  return DetailTarget{linked[entry], PromptEntry::entryAnswerPrefix(u, linked[entry]), QStringLiteral("pair%1.").arg(entry)};
}

// The same for the reading shown; none while there is none.
std::optional<DetailTarget> detailTarget(const std::optional<VoucherUnderstanding>& shown, int entry) {
  if (!shown) return std::nullopt;
  return detailTarget(*shown, entry);
}

// Gives back a copy, so callers can hold the category and its fields across a co_await.
std::optional<VoucherDetailCategory> categoryOf(const VoucherUnderstanding& r, const QString& key) {
  for (const VoucherDetailCategory& c : r.detailCategories())
    if (c.key == key) return c;
  return std::nullopt;
}

const QString kDetailsPrefix = QStringLiteral("[PROMPT] ");

}  // namespace

// Looks the key up among the rows shown now, so a tap on a button that has gone does nothing. If
// two buttons share a key, the later one wins. The map is copied before acting, because a refresh
// may replace the rows it came from.
void PromptEntry::tapButton(const QString& key) {
  std::optional<QVariantMap> hit;
  for (const auto& row : rows_->rows())
    for (const QVariant& b : row.buttons)
      if (b.toMap().value(QStringLiteral("key")).toString() == key) hit = b.toMap();
  if (!hit) return;
  const QVariantMap b = *hit;
  const QString action = b.value(QStringLiteral("action")).toString();
  const QString category = b.value(QStringLiteral("category")).toString();
  const int entry = b.value(QStringLiteral("entry")).toInt();
  // "Keep" and the more button work while a reading runs; every other button waits for it.
  if (action == QLatin1String("keep")) {
    state_->suggestion_.reset();
    state_->refresh();
    return;
  }
  if (action == QLatin1String("more")) {
    state_->detailsOpen_ = true;
    state_->refresh();
    return;
  }
  // Both are checked again: enabled was fixed when the row was built, and a reading may have
  // started since.
  if (state_->busy() || !b.value(QStringLiteral("enabled")).toBool()) return;
  if (action == QLatin1String("skip")) {
    // The passed set holds category keys without an entry, so a skip counts for both vouchers of a
    // pair. The category moves from the strip to the details card, and stillToDo lists it on the
    // after page.
    state_->passedDetails_.insert(category);
    state_->refresh();
  } else if (action == QLatin1String("open")) {
    launchAndLog(openDetail(entry, category), kDetailsPrefix);
  } else if (action == QLatin1String("suggest")) {
    launchAndLog(answerStrip(entry, category, b.value(QStringLiteral("value")).toString(), true), kDetailsPrefix);
  } else if (action == QLatin1String("pick")) {
    launchAndLog(pickStripDate(entry, category), kDetailsPrefix);
  } else if (action == QLatin1String("use")) {
    launchAndLog(useDateOffer(), kDetailsPrefix);
  }
}

// Blank text sends nothing, and the key must belong to a text box in the rows shown now. The
// voucher and category come from that row, not from the caller.
void PromptEntry::saveStripText(const QString& rowKey, const QString& text) {
  if (state_->busy() || text.trimmed().isEmpty()) return;
  const PromptEntryRow* row = nullptr;
  for (const auto& r : rows_->rows())
    if (r.key == rowKey) row = &r;
  if (!row || row->kind != PromptRowKind::StripText) return;
  launchAndLog(answerStrip(row->entry, row->answerId, text.trimmed(), false), kDetailsPrefix);
}

// Sends one strip answer as an edit. For the field "date" of "bank" on the main voucher the id is
// "detail.bank.date"; a linked voucher puts its prefix in front.
QCoro::Task<void> PromptEntry::answerStrip(int entry, QString categoryKey, QString value, bool date) {
  const auto target = detailTarget(state_->understanding(), entry);
  // The voucher is looked up at the time of the answer, since pickStripDate may have waited on a
  // sheet since the tap.
  if (!target || state_->busy()) co_return;
  const auto c = categoryOf(target->reading, categoryKey);
  const VoucherDetailField* f = c ? prompt_details::mainField(*c) : nullptr;
  if (!f) co_return;
  const QString entryDay = target->reading.dateIso() ? target->reading.dateIso()->left(10) : QString();
  const QString label = f->say.value_or(f->label.isEmpty() ? f->key : f->label);
  // The readable day goes into the sentence about the change; the edit itself sends value
  // untouched.
  const QString shown = date ? detailDay(value, thisYear()) : value;
  const QString id = target->prefix + QStringLiteral("detail.") + c->key + QLatin1Char('.') + f->key;
  QPointer<PromptEntry> self(this);
  auto job = state_->editMany({{id, value}}, label + QStringLiteral(" is ") + shown + QLatin1Char('.'),
                              target->glow + QStringLiteral("strip"));
  const bool took = co_await std::move(job);
  // The page may be gone once the edit ends, so self is tested before any member is used. An edit
  // that did not take leaves the suggestion as it was.
  if (!self || !took) co_return;
  // A bank date unlike the entry's becomes the suggestion that detailRows turns into the date
  // offer. With the entry on the 3rd and a bank date of the 5th, the user is asked whether to move
  // the entry to the 5th.
  if (date && c->key == QLatin1String("bank") && value != entryDay) {
    self->state_->suggestion_ = value;
    self->state_->refresh();
  }
}

QCoro::Task<void> PromptEntry::pickStripDate(int entry, QString categoryKey) {
  const auto target = detailTarget(state_->understanding(), entry);
  if (!target || state_->busy()) co_return;
  const auto c = categoryOf(target->reading, categoryKey);
  const VoucherDetailField* f = c ? prompt_details::mainField(*c) : nullptr;
  if (!f) co_return;
  const bool bill = c->key == QLatin1String("supplierBill");
  const QString say = f->say.value_or(f->label.isEmpty() ? f->key : f->label);
  // The picker opens on the suggested day, or else on the entry's own day, or with no start when
  // there is neither. The supplier's bill gets no start, so its date has to be chosen.
  const std::optional<QString> start =
      bill ? std::nullopt
           : c->suggest ? std::optional(c->suggest->left(10))
                        : (target->reading.dateIso() ? std::optional(target->reading.dateIso()->left(10)) : std::nullopt);
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openDate(start, bill ? QStringLiteral("Supplier's bill date") : PromptSheets::capital(say));
  const std::optional<QString> day = co_await std::move(sheet);
  if (!self || !day) co_return;
  // answerStrip looks up the voucher and tests busy again, which matters because the sheet may
  // have been open for a while.
  auto answer = self->answerStrip(entry, categoryKey, *day, true);
  co_await std::move(answer);
}

QCoro::Task<void> PromptEntry::useDateOffer() {
  const auto whole = state_->understanding();
  const auto suggestion = state_->suggestion();
  if (!whole || !suggestion || state_->busy()) co_return;
  const QString day = *suggestion;
  // Cleared before the edit starts, so the offer does not stand beside the change it asked for.
  state_->suggestion_.reset();
  // The offer stands on the voucher with the bank details: the second of a pair answers under its prefix.
  QString prefix;
  // If no linked voucher has bank details the prefix stays empty, and the edit goes to the main
  // voucher's date.
  for (const VoucherUnderstanding& l : whole->linked())
    if (categoryOf(l, QStringLiteral("bank"))) prefix = entryAnswerPrefix(*whole, l);
  auto job = state_->edit(prefix + QStringLiteral("date"), day,
                          QStringLiteral("Date is now ") + VoucherPromptScreenState::dateText(day, true) + QLatin1Char('.'),
                          QStringLiteral("date"), [prefix](const VoucherUnderstanding& r) {
                            // Reads the day back from the new reading under the same prefix, cut
                            // to the ten-character form of day. The prefix is captured by value,
                            // as the callback may run after this scope has moved on.
                            const auto d = entryAfter(r, prefix).dateIso();
                            return d ? d->left(10) : QString();
                          });
  co_await std::move(job);
}

// ---- details added after queueing ----

std::vector<PromptLateRow> PromptAfter::stillToDo() const {
  std::vector<PromptLateRow> out;
  const auto u = entry();
  if (!u || !shown()) return out;
  const QSet<QString>& passed = state_->passedDetails();
  std::vector<VoucherUnderstanding> readings{*u};
  for (const VoucherUnderstanding& l : u->linked()) readings.push_back(l);
  QSet<QString> seen;
  const int year = thisYear();
  for (const VoucherUnderstanding& r : readings)
    for (const VoucherDetailCategory& c : r.detailCategories()) {
      // Keeps what the user skipped, once per category: if both vouchers of a pair have a skipped
      // "bank", one row stands for the two, taken from the main voucher.
      if (!passed.contains(c.key) || seen.contains(c.key)) continue;
      seen.insert(c.key);
      PromptLateRow row;
      row.key = c.key;
      row.name = PromptSheets::capital(prompt_details::itemName(c));
      row.added = state_->lateDetails().contains(c.key);
      if (row.added) row.line = prompt_details::addedLine(c, state_->lateDetails().value(c.key), year);
      out.push_back(std::move(row));
    }
  return out;
}

// The rows are asked for too, because a passed category need not be among those of the queued
// voucher.
bool PromptAfter::stillToDoShown() const { return shown() && !state_->passedDetails().isEmpty() && !stillToDo().empty(); }

bool PromptAfter::stillToDoOpen() const { return state_->stillToDoOpen_; }

void PromptAfter::toggleStillToDo() {
  state_->stillToDoOpen_ = !state_->stillToDoOpen_;
  state_->refresh();
}

QString PromptAfter::stillToDoHow() const {
  return state_->lateDetails().isEmpty() ? QStringLiteral("You can keep a note here later. This will not change the queued voucher.")
                                         : QStringLiteral("Saved in Velmora only. The queued voucher is unchanged.");
}

std::vector<PromptKeptRow> PromptAfter::kept() const {
  std::vector<PromptKeptRow> out;
  const auto u = entry();
  if (!u || !shown()) return out;
  int i = 0;
  for (const auto& [label, value] : prompt_details::keptOnly(*u, thisYear()))
    out.push_back({QStringLiteral("after.kept.%1").arg(i++), label, value});
  return out;
}

void PromptAfter::addLate(const QString& category) { launchAndLog(addLateFlow(category), kDetailsPrefix); }

// Takes a note for a skipped detail after the voucher is queued. It goes to lateDetails_ and the
// preferences store; no edit is sent, so the queued voucher stays as it is.
QCoro::Task<void> PromptAfter::addLateFlow(QString categoryKey) {
  const auto u = entry();
  if (!u) co_return;
  std::optional<VoucherDetailCategory> c;
  std::optional<VoucherUnderstanding> holder;
  // The main voucher comes first, so its category is the one used when a linked voucher has it as
  // well. holder keeps the matching reading for the starting values.
  for (const VoucherUnderstanding& r : [&] {
         std::vector<VoucherUnderstanding> all{*u};
         for (const VoucherUnderstanding& l : u->linked()) all.push_back(l);
         return all;
       }()) {
    if (c) break;
    if ((c = categoryOf(r, categoryKey))) holder = r;
  }
  if (!c || c->fields.empty()) co_return;
  PromptDetailSheetSetup setup;
  setup.category = *c;
  setup.addingLate = true;
  setup.focusField = c->field;
  setup.today = Clock::instance().nowUtc().toLocalTime().date();
  // The sheet starts with the values the reading already has, leaving out fields still pending.
  for (const VoucherDetailField& f : c->fields)
    if (!PromptEntry::pendingDetail(*holder, *c, f))
      if (const auto v = holder->detail(c->key, f.key)) setup.values.insert(f.key, *v);
  QPointer<VoucherPromptScreenState> state(state_);
  QPointer<PromptAfter> self(this);
  // The callback holds a guarded state pointer and not this page, since the sheet may report its
  // microphone after the page has closed.
  auto sheet = state_->sheets()->detail()->openSheet(setup, nullptr, state_->voice(), [state](bool on) {
    if (state) state->setSheetVoice(on);
  });
  const std::optional<QMap<QString, QString>> saved = co_await std::move(sheet);
  if (!self || !state || !saved) co_return;
  // Values are trimmed and blank ones dropped. If none is left the flow ends and an earlier note
  // stays; otherwise the new set replaces the category's earlier one whole, not field by field.
  QMap<QString, QString> kept;
  for (auto it = saved->begin(); it != saved->end(); ++it)
    if (!it.value().trimmed().isEmpty()) kept.insert(it.key(), it.value().trimmed());
  if (kept.isEmpty()) co_return;
  state->lateDetails_.insert(c->key, kept);
  state->refresh();
  const QString id = json::textOf(u->data(), "remoteIdUsed");
  // The id in the voucher's own data comes first, then the one on the state. With neither, the
  // note still shows on the page but is not stored.
  const std::optional<QString> remote = !id.isEmpty() ? std::optional(id) : state->remoteId_;
  if (!remote) co_return;
  Json record = Json::object();
  // Writes out every category noted so far, not just the new one, because they share one key and
  // saving the last alone would lose the others. Each category maps to its fields and their texts.
  for (auto cat = state->lateDetails_.begin(); cat != state->lateDetails_.end(); ++cat) {
    Json fields = Json::object();
    for (auto f = cat.value().begin(); f != cat.value().end(); ++f) fields[json::toStd(f.key())] = json::toStd(f.value());
    record[json::toStd(cat.key())] = fields;
  }
  // The record only keeps the user's note; a store that fails loses nothing the queue holds.
  try {
    PreferencesStore::instance().setValue(QStringLiteral("voucher_prompt.late.") + *remote,
                                          QString::fromStdString(record.dump()));
  } catch (...) {
  }
}
