/*
 * Turns the reading held by the screen state into the keyed rows and short texts of the entry, or
 * into a headline with reasons when the reading is stopped. A viewChanged from the state runs
 * rebuild, which sets the rows first, then compares each group of values with what was last told
 * and signals the groups that differ. The entry, the stop and the draft exclude each other, all
 * during the review stage. The static helpers work from the reading passed to them, with an empty
 * text, list or optional standing for a missing part.
 */
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_entry_rows.h"

#include "core/clock.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "core/async.h"
#include "screens/mobile/voucher_prompt/prompt_compose.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QVariantMap>
#include <QRegularExpression>
#include <QSet>

namespace {

// True for a note that opens with the whole word Rate and reaches an equals sign with no full stop
// between: "Rate 500 / 5 = 100" matches, "Rate missing. Total = 5" does not. Callers use it to
// part arithmetic from real reasons.
bool rateWorking(const QString& note) {
  static const QRegularExpression rate(QStringLiteral("^Rate\\b[^.]*="));
  return rate.match(note).hasMatch();
}

}  // namespace

// The state becomes the QObject parent and the row model a child of this object, so neither needs
// deleting by hand. The last function gives the model each row's identity; the map before it names
// the roles, with kind passed as a plain int.
PromptEntry::PromptEntry(VoucherPromptScreenState* state)
    : QObject(state),
      state_(state),
      rows_(new KeyedListModel<PromptEntryRow>({{"rowKey", &PromptEntryRow::key},
                                                {"caption", &PromptEntryRow::caption},
                                                {"text", &PromptEntryRow::text},
                                                {"figure", &PromptEntryRow::figure},
                                                {"strong", &PromptEntryRow::strong},
                                                {"glow", &PromptEntryRow::glow},
                                                {"tone", &PromptEntryRow::tone},
                                                {"kind", [](const PromptEntryRow& r) { return int(r.kind); }},
                                                {"card", &PromptEntryRow::card},
                                                {"sub", &PromptEntryRow::sub},
                                                {"action", &PromptEntryRow::action},
                                                {"value", &PromptEntryRow::value},
                                                {"answerId", &PromptEntryRow::answerId},
                                                {"figureNote", &PromptEntryRow::figureNote},
                                                {"usual", &PromptEntryRow::usual},
                                                {"typeAction", &PromptEntryRow::typeAction},
                                                {"note", &PromptEntryRow::note},
                                                {"buttons", &PromptEntryRow::buttons},
                                                {"number", &PromptEntryRow::number}},
                                               [](const PromptEntryRow& r) { return r.key; }, this)) {
  // Nothing is built here, so the rows stay empty until the first viewChanged.
  connect(state, &VoucherPromptScreenState::viewChanged, this, &PromptEntry::rebuild);
}

KeyedListModelBase* PromptEntry::rows() const { return rows_; }

// Distinct cards in order of first appearance. They are read back from the model, so the answer is
// only current after setRows.
QStringList PromptEntry::cards() const {
  QStringList out;
  for (const auto& row : rows_->rows())
    if (!out.contains(row.card)) out << row.card;
  return out;
}

// The heads are cleared on every pass, so a pair that becomes a single entry loses them. The
// signals come last, when rows and heads already agree with the new reading.
void PromptEntry::rebuild() {
  const auto rows = entryRows();
  // Each voucher of a pair is headed by its number and kind over its first card.
  heads_.clear();
  const auto& u = state_->understanding();
  if (u && pairShown()) {
    const auto linked = u->linked();
    for (const auto& row : rows) {
      const QString key = QStringLiteral("pair.%1.head").arg(row.entry);
      // A row with a negative entry belongs to no voucher of the pair and gets no head. The other
      // two tests keep one head per card and one per voucher: if entry 0 spans two cards, only the
      // first of them is headed. The entry also indexes linked below, so it must stay under its
      // size.
      if (row.entry < 0 || heads_.contains(row.card) ||
          std::any_of(heads_.cbegin(), heads_.cend(), [&](const CardHead& h) { return h.key == key; }))
        continue;
      // Entry 0 gets the key "pair.0.head" and a text starting "1 · ", followed by the kind in
      // capitals.
      heads_.insert(row.card, CardHead{key, QStringLiteral("%1 · ").arg(row.entry + 1) +
                                                VoucherPromptScreenState::kindTitle(linked[row.entry].kind()).toUpper()});
    }
  }
  // Must come before the comparisons below, since cards() reads the model and would otherwise
  // report the previous rows.
  rows_->setRows(rows);
  // The new values are stored before the signal goes out, so a handler that leads back into
  // rebuild compares against them and does not set off the same signal again.
  const auto tell = [this](QVariantList& told, QVariantList now, void (PromptEntry::*signal)()) {
    if (told == now) return;
    told = std::move(now);
    Q_EMIT(this->*signal)();
  };
  // A value announced by entryChanged has to be in this list; one left out could change without
  // the signal being sent. The same holds for the three lists below.
  tell(toldEntry_, {shown(), readLine(), notes(), cards(), pairShown(), pairWhyText(), cardHeadKeys(), cardHeadTexts(), notice(), error()},
       &PromptEntry::entryChanged);
  tell(toldStop_, {stopShown(), stopReason(), stopMore(), tallySteps(), stopFoot()}, &PromptEntry::stopChanged);
  tell(toldReview_, {draftShown(), reviewShown(), reviewDetail()}, &PromptEntry::reviewChanged);
  tell(toldBusy_, {busyShown(), busyText(), busyStopShown()}, &PromptEntry::busyChanged);
}

// An open question hides the entry even when the reading is otherwise complete, and so does a
// stopped reading. The busy texts depend on this too, so they appear only over a visible entry.
bool PromptEntry::shown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && !u->question() &&
         !VoucherPromptScreenState::stopped(*u);
}

bool PromptEntry::busyShown() const { return state_->busy() && shown(); }

// The ellipsis is added here, so a busy label must be given without one.
QString PromptEntry::busyText() const {
  return state_->busyLabel_.value_or(QStringLiteral("Updating the entry")) + QStringLiteral("…");
}

bool PromptEntry::busyStopShown() const { return busyShown() && state_->slow_; }

// Does nothing unless the stop button is on show, so a call arriving after the work has ended has
// no effect.
void PromptEntry::stopBusy() {
  if (!busyStopShown()) return;
  // Work that brought its own cancel function is ended through that alone; stopReading is the
  // fallback for when none is set.
  if (state_->cancelBusy_) {
    state_->cancelBusy_();
    return;
  }
  state_->stopReading();
}

// A stopped reading goes to this or to draftShown, split by whether it still has a draft.
bool PromptEntry::stopShown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && VoucherPromptScreenState::stopped(*u) &&
         !VoucherPromptScreenState::hasDraft(*u);
}

bool PromptEntry::draftShown() const {
  const auto& u = state_->understanding();
  return state_->stage() == VoucherPromptScreenState::Stage::Review && u && VoucherPromptScreenState::stopped(*u) &&
         VoucherPromptScreenState::hasDraft(*u);
}

// Blocking reasons come first, then notes that do not repeat one. Rate workings are left out here,
// whereas stop() keeps them at the end. The list is never empty: with no gaps at all it holds the
// general sentence.
QStringList PromptEntry::draftGaps(const VoucherUnderstanding& r) {
  QStringList gaps = r.blockedBecause();
  for (const QString& n : shownNotes(r))
    if (!gaps.contains(n) && !rateWorking(n) && !n.startsWith(QLatin1String("No date said"))) gaps << n;
  const QString first = gaps.isEmpty() ? QStringLiteral("Velmora can read this, but cannot prepare it here yet.")
                                       : gaps.first();
  QStringList lines;
  // Only the first gap is split, after its first sentence: "No party. Say who." becomes "No
  // party." and "Say who." The cut keeps the full stop and drops the space; a lone sentence ending
  // in a full stop has no space after it and stays whole.
  const qsizetype cut = first.indexOf(QStringLiteral(". "));
  if (cut >= 0) {
    lines << first.left(cut + 1) << first.mid(cut + 2);
  } else {
    lines << first;
  }
  if (gaps.size() > 1) lines << gaps.mid(1);
  return lines;
}

// Drops notes by their exact opening words, so rewording such a note where it is written would
// make it appear on screen.
QStringList PromptEntry::shownNotes(const VoucherUnderstanding& r) {
  QStringList out;
  for (const QString& n : r.notes())
    if (!n.startsWith(QLatin1String("No date said")) && !n.startsWith(QLatin1String("The AI reading"))) out << n;
  return out;
}

// Splits the reasons into one headline and the lines under it. With the blocker "No party. Say
// who." and the notes "Rate 500 / 5 = 100" and "Tax unclear", the headline is "No party." and the
// rest reads "Say who.", "Tax unclear", then the rate working.
PromptEntry::Stop PromptEntry::stop() const {
  Stop s;
  const auto& u = state_->understanding();
  if (!u) return s;
  QStringList reasons = u->blockedBecause();
  QStringList workings;
  for (const QString& n : shownNotes(*u)) {
    if (rateWorking(n))
      workings << n;
    else if (!reasons.contains(n))
      reasons << n;
  }
  // Without any reason the status picks the sentence: "unavailable" means no voucher was found in
  // the words, anything else that it was read but cannot be prepared. A rate working does not
  // count as a reason, so it never becomes the headline.
  QString head = reasons.isEmpty()
                     ? (u->status() == QLatin1String("unavailable")
                            ? QStringLiteral("Velmora did not find a sale, purchase, payment or receipt in these words.")
                            : QStringLiteral("Velmora can read this, but cannot prepare it here yet."))
                     : reasons.first();
  const qsizetype cut = head.indexOf(QStringLiteral(". "));
  if (cut >= 0) {
    s.headline = head.left(cut + 1);
    s.more << head.mid(cut + 2);
  } else {
    s.headline = head;
  }
  if (reasons.size() >= 2) s.more << reasons.mid(1);
  s.more << workings;
  return s;
}

QString PromptEntry::stopReason() const { return stopShown() ? stop().headline : QString(); }
QStringList PromptEntry::stopMore() const { return stopShown() ? stop().more : QStringList(); }
// Rests on the headline's wording: a reason that no longer starts with "Cancelling" turns the
// steps off.
bool PromptEntry::tallySteps() const { return stopShown() && stop().headline.startsWith(QLatin1String("Cancelling")); }

// The stopShown check also guarantees there is a reading, which the dereference below relies on.
QString PromptEntry::stopFoot() const {
  if (!stopShown()) return {};
  return state_->understanding()->status() == QLatin1String("unavailable")
             ? QStringLiteral("Say who, what and how much. For example:")
             : QStringLiteral("Your words stay here if you come back.");
}

QString PromptEntry::readLine() const {
  const auto& u = state_->understanding();
  return u ? PromptCompose::readLine(*u) : QString();
}

// Rate workings are withheld from the entry's notes.
QStringList PromptEntry::notes() const {
  const auto& u = state_->understanding();
  if (!u) return {};
  QStringList out;
  for (const QString& n : shownNotes(*u))
    if (!rateWorking(n)) out << n;
  return out;
}

// The named voucher type wins over the title of the kind. A missing date leaves out its part
// together with the separator.
QString PromptEntry::metaLine(const VoucherUnderstanding& r) {
  QStringList parts;
  if (const auto type = r.name("voucherType"))
    parts << *type;
  else
    parts << VoucherPromptScreenState::kindTitle(r.kind());
  if (const auto date = r.dateIso()) parts << VoucherPromptScreenState::dateText(date, false);
  return parts.join(QStringLiteral(" · "));
}

// Whether date and type must go on two lines. With a date of 70, a type of 60 and a chip the need
// is 70 + 24 + 26 + 60 + 24 + 60 = 264, which fits a width of 300 at scale 1. At scale 1.2 the
// same width stacks anyway, being under 280 × 1.2 = 336.
bool PromptEntry::metaStacked(double width, double scale, double dateWidth, double typeWidth, bool chip) {
  // The date's icon and gap, the separator, the type's chevron, and the chip's pill.
  const double need = dateWidth + 24 + 26 + typeWidth + 24 + (chip ? 60 : 0);
  return width < 280 * scale || need > width;
}

// Looked up by the kind, not by the voucher type's own name. A kind outside the table, or none,
// reads "PARTY".
QString PromptEntry::role(const VoucherUnderstanding& r) {
  static const QHash<QString, QString> roles{{QStringLiteral("Sales"), QStringLiteral("SOLD TO")},
                                             {QStringLiteral("Purchase"), QStringLiteral("BOUGHT FROM")},
                                             {QStringLiteral("Credit Note"), QStringLiteral("RETURNED BY")},
                                             {QStringLiteral("Debit Note"), QStringLiteral("RETURNED TO")},
                                             {QStringLiteral("Payment"), QStringLiteral("PAID TO")},
                                             {QStringLiteral("Receipt"), QStringLiteral("RECEIVED FROM")}};
  return roles.value(r.kind().value_or(QString()), QStringLiteral("PARTY"));
}

// A type with no wording here is returned as it stands, and so is "Agst Ref" when the bill's name
// is missing. None means the reading has no bill type.
std::optional<QString> PromptEntry::billWiseText(const VoucherUnderstanding& r) {
  const auto type = entry_rows::entryTextAt(r.data(), "billType");
  if (!type) return std::nullopt;
  if (*type == QLatin1String("Agst Ref"))
    if (const auto bill = entry_rows::entryTextAt(r.data(), "billName")) return QStringLiteral("against ") + *bill;
  if (*type == QLatin1String("New Ref")) return QStringLiteral("New bill");
  if (*type == QLatin1String("On Account")) return QStringLiteral("No bill (running balance)");
  return type;
}

// The sync time in local time with fixed English months: 14:07 on 5 March gives "5 Mar, 2:07 pm",
// and hour 0 shows as 12 am. Missing or unreadable times give none. oldBooksLine takes the day
// from before the comma, so the comma must stay.
std::optional<QString> PromptEntry::booksAsOf(const VoucherUnderstanding& r) {
  const auto at = entry_rows::entryTextAt(r.data(), "booksAsOf");
  if (!at) return std::nullopt;
  const QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
  if (!when.isValid()) return std::nullopt;
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDateTime local = when.toLocalTime();
  const int hour = local.time().hour();
  return QStringLiteral("%1 %2, %3:%4 %5")
      .arg(local.date().day())
      .arg(QLatin1String(months[local.date().month() - 1]))
      .arg(hour % 12 == 0 ? 12 : hour % 12)
      .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
      .arg(hour < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

// Compares calendar days, not hours: books synced at 23:50 are old twenty minutes later. An
// invalid today or an unreadable time counts as not old.
bool PromptEntry::booksOld(const VoucherUnderstanding& r, const QDate& today) {
  const auto at = entry_rows::entryTextAt(r.data(), "booksAsOf");
  if (!at || !today.isValid()) return false;
  const QDateTime when = QDateTime::fromString(*at, Qt::ISODateWithMs);
  return when.isValid() && when.toLocalTime().date() < today;
}

// From the source "next after 41 (05-03-2025)" and a sync on 6 March this gives "Last bill in your
// books (synced 6 Mar): 41" and the advice. A source of another shape falls back to the sync day
// alone, or to "an earlier day".
QString PromptEntry::oldBooksLine(const VoucherUnderstanding& r) {
  QString source;
  if (const auto number = r.entity("voucherNumber")) source = entry_rows::entryTextAt(*number, "source").value_or(QString());
  static const QRegularExpression last(QStringLiteral("next after\\s*(\\S+)\\s*\\((\\d{2})-(\\d{2})-\\d{4}\\)"));
  const auto m = last.match(source);
  const auto asOf = booksAsOf(r);
  const std::optional<QString> day = asOf ? std::optional<QString>(asOf->section(QLatin1Char(','), 0, 0)) : std::nullopt;
  const QString tail = QStringLiteral(". If the office has made bills since, change this number.");
  if (m.hasMatch())
    return QStringLiteral("Last bill in your books") + (day ? QStringLiteral(" (synced ") + *day + QLatin1Char(')') : QString()) +
           QStringLiteral(": ") + m.captured(1) + tail;
  return QStringLiteral("Your books here are as synced on ") + day.value_or(QStringLiteral("an earlier day")) + tail;
}

// Gives the number row and at most one line under it: the clash, the number it follows, or the
// warning about old books. There are no rows when the reading has no number object; an empty
// number still gets its row, reading "Add".
std::vector<PromptEntryRow> PromptEntry::numberRows(const VoucherUnderstanding& r, bool numberAnswered, const QDate& today) {
  const auto number = r.entity("voucherNumber");
  if (!number || !number->is_object()) return {};
  const QString caption = r.items().empty() ? QStringLiteral("Voucher no.") : QStringLiteral("Bill no.");
  const QString value = entry_rows::entryTextAt(*number, "number").value_or(QString()).trimmed();
  std::vector<PromptEntryRow> rows{
      {QStringLiteral("voucherNumber"), {}, caption, value.isEmpty() ? QStringLiteral("Add") : value, false, false}};
  // A clash outranks the other hints, so it returns before they are considered.
  if (const auto clash = entry_rows::entryTextAt(*number, "clash")) {
    rows.push_back({QStringLiteral("voucherNumber.clash"), {}, *clash, {}, false, false, QStringLiteral("danger")});
    return rows;
  }
  // Once the user has answered the number, the advice to change it no longer applies, even with
  // old books.
  if (numberAnswered || !booksOld(r, today)) {
    const QString source = entry_rows::entryTextAt(*number, "source").value_or(QString());
    static const QRegularExpression lead(QStringLiteral("^next after\\s*"));
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\((\\d{2})-(\\d{2})-(\\d{4})\\)"));
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString cleaned = QString(source).remove(lead);
    QString out;
    qsizetype at = 0;
    // Rewrites each bracketed date in place, so "41 (05-03-2025)" becomes "41 of 5 Mar 2025". The
    // pattern also takes the space before the bracket, as the new text brings its own.
    for (auto it = bracketed.globalMatch(cleaned); it.hasNext();) {
      const auto m = it.next();
      const int month = m.captured(2).toInt();
      out += cleaned.mid(at, m.capturedStart() - at);
      // The range check guards the month table's index; a date such as (05-13-2025) stays as
      // written.
      out += (month >= 1 && month <= 12)
                 ? QStringLiteral(" of %1 %2 %3").arg(m.captured(1).toInt()).arg(QLatin1String(months[month - 1]), m.captured(3))
                 : m.captured(0);
      at = m.capturedEnd();
    }
    cleaned = (out + cleaned.mid(at)).trimmed();
    if (source.startsWith(QLatin1String("next after ")) && !cleaned.isEmpty() && !numberAnswered)
      rows.push_back({QStringLiteral("voucherNumber.after"), {},
                      QStringLiteral("Next after ") + VoucherPromptScreenState::keepDates(cleaned), {}, false, false,
                      QStringLiteral("muted")});
    return rows;
  }
  rows.push_back({QStringLiteral("voucherNumber.change"), {}, oldBooksLine(r), {}, false, false, QStringLiteral("warn")});
  return rows;
}

// Up to three other choices for a pick, without repeats by guid. Entries lacking a guid or a name
// are skipped and do not use up a place.
std::vector<VoucherAlternative> VoucherAlternative::of(const std::optional<Json>& master,
                                                       const std::optional<Json>& line) {
  std::vector<VoucherAlternative> out;
  QSet<QString> used;
  // The current pick counts as already used, so it is not offered as an alternative to itself.
  if (master && master->is_object())
    if (const auto guid = entry_rows::entryTextAt(*master, "guid")) used.insert(*guid);
  const auto take = [&](const std::optional<Json>& from, const char* key) {
    if (!from || !from->is_object() || !from->contains(key) || !(*from)[key].is_array()) return;
    for (const Json& e : (*from)[key]) {
      if (out.size() >= 3) return;
      const auto guid = entry_rows::entryTextAt(e, "guid");
      const auto name = entry_rows::entryTextAt(e, "name");
      if (!guid || !name || used.contains(*guid)) continue;
      used.insert(*guid);
      QStringList parts;
      const auto said = entry_rows::entryTextAt(e, "detail") ? entry_rows::entryTextAt(e, "detail") : entry_rows::entryTextAt(e, "group");
      if (said && !said->isEmpty()) parts << *said;
      if (e.contains("recent") && e["recent"].is_number()) {
        // A count of 1 reads "1 recent entry" and 2 reads "2 recent entries"; zero or less adds
        // nothing.
        const auto recent = static_cast<std::int64_t>(e["recent"].get<double>());
        if (recent > 0)
          parts << QString::number(recent) + QStringLiteral(" recent ") +
                       (recent == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
      }
      out.push_back({*guid, *name, parts.isEmpty() ? std::nullopt : std::optional(parts.join(QStringLiteral(" · ")))});
    }
  };
  // The order decides who gets the three places: the master's alternatives, then the line's, then
  // its choices.
  take(master, "alternatives");
  take(line, "alternatives");
  take(line, "choices");
  return out;
}

// The sign is taken off before formatting and put back as a true minus sign. Anything without a
// leading hyphen gets a plus, zero included.
QString PromptEntry::signedMoney(const QString& amount) {
  if (amount.startsWith(QLatin1Char('-'))) return QChar(0x2212) + OnbFmt::moneyText(amount.mid(1));
  return QLatin1Char('+') + OnbFmt::moneyText(amount);
}

bool PromptEntry::isAccounting(const VoucherUnderstanding& r) {
  const QString kind = r.kind().value_or(QString());
  return kind == QLatin1String("Journal") || kind == QLatin1String("Contra");
}

// Payment, Receipt and Contra count whatever they hold. Another kind counts only with no items and
// an amount, so a Journal with an amount and no items passes too.
bool PromptEntry::isMoney(const VoucherUnderstanding& r) {
  const QString kind = r.kind().value_or(QString());
  if (kind == QLatin1String("Payment") || kind == QLatin1String("Receipt") || kind == QLatin1String("Contra"))
    return true;
  if (!r.items().empty()) return false;
  return r.amount().has_value();
}

// The party's state shows only when it differs from the company's, or when the company's is not
// known. The user's own words are added for a close match, so a wrong guess can be noticed.
QString PromptEntry::partySub(const VoucherUnderstanding& r) {
  const auto party = r.party();
  if (!party) return {};
  QStringList parts;
  const auto state = entry_rows::entryTextAt(*party, "state");
  if (state && !state->isEmpty() && state != entry_rows::entryTextAt(r.data(), "companyState")) parts << *state;
  if (r.partyMatch() == QStringLiteral("close"))
    if (const auto said = r.partyText()) parts << QStringLiteral("you wrote “") + *said + QStringLiteral("”");
  return parts.join(QStringLiteral(" · "));
}

// Finds the guid now chosen for an answer, or an empty text. An id starting "then." is looked up
// in the entry that follows: "then.item.1" becomes "item.1" there.
QString PromptEntry::pickedGuid(const VoucherUnderstanding& whole, const QString& answerId) {
  QString id = answerId;
  const VoucherUnderstanding r = id.startsWith(QLatin1String("then.")) ? entryAfter(whole, QStringLiteral("then.")) : whole;
  if (id.startsWith(QLatin1String("then."))) id = id.mid(5);
  if (id == QLatin1String("ledger.goods") || id == QLatin1String("ledger.roundoff") ||
      id.startsWith(QLatin1String("ledger.tax:")))
    return ledgerGuid(r, id).value_or(QString());
  // These ids are also the names of the entities, so the id itself serves as the lookup key.
  if (id == QLatin1String("party") || id == QLatin1String("cashBank") || id == QLatin1String("voucherType")) {
    const auto e = r.entity(id.toUtf8().constData());
    return e ? entry_rows::entryTextAt(*e, "guid").value_or(QString()) : QString();
  }
  static const QRegularExpression listed(QStringLiteral("^(item|acct)\\.(\\d+)$"));
  const auto items = r.items();
  const auto isAccount = [](const Json& it) { return it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>(); };
  // An "acct" id is handled here only if some item is a ledger line; otherwise it falls through to
  // the ledger lines below. An "item" id always ends here.
  if (const auto m = listed.match(id); m.hasMatch() && (m.captured(1) == QLatin1String("item") ||
                                                        std::any_of(items.begin(), items.end(), isAccount))) {
    // The bill's line list: "item.<i>" by position, "acct.<n>" the n-th ledger line among the lines.
    const int want = m.captured(2).toInt();
    // Counts ledger lines only. With goods, freight ledger, goods, packing ledger, "acct.1" is the
    // packing line at index 3, while "item.1" is the freight line at index 1 and gives its
    // ledger's guid.
    int n = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const bool account = isAccount(items[i]);
      if (m.captured(1) == QLatin1String("item") ? int(i) != want : (!account || n++ != want)) continue;
      const char* key = account ? "ledger" : "item";
      return items[i].contains(key) && items[i][key].is_object() ? entry_rows::entryTextAt(items[i][key], "guid").value_or(QString()) : QString();
    }
    return {};
  }
  // A nested ledger object wins over the flat ledgerGuid, which is not tried when the object lacks
  // a guid. The review lines are searched only when no ledger line has this id.
  for (const auto& line : r.ledgerLines())
    if (line.id == id) {
      const Json& l = line.line;
      if (l.contains("ledger") && l["ledger"].is_object()) return entry_rows::entryTextAt(l["ledger"], "guid").value_or(QString());
      return entry_rows::entryTextAt(l, "ledgerGuid").value_or(QString());
    }
  for (const Json& l : r.reviewLines())
    if (entry_rows::entryTextAt(l, "answerId") == id) return entry_rows::entryTextAt(l, "ledgerGuid").value_or(QString());
  return {};
}


// ---- taps and the sheets behind them ----

