// The entry's changes: taps on its rows, the pickers and sheets they open, and the amounts, dates and numbers
// the user changes.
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

// "20 tin", or "20" without a unit.
QString quantityPhrase(const QString& qty, const QString& unit) {
  return unit.isEmpty() ? qty : qty + QLatin1Char(' ') + unit;
}


}  // namespace

// Walks the finished rows to find the pick row of the party whose balance the screen holds, builds
// the balance rows in a block of their own, and inserts that block under it. The rows are changed
// in place, so this has to run after the card rows are laid out. A reading whose party has no guid
// gets no block, because nothing could then be matched.
void PromptEntry::addBalanceRows(std::vector<PromptEntryRow>& rows, const VoucherUnderstanding& whole) const {
  const auto guidOf = [](const std::optional<Json>& p) -> QString {
    return p && p->is_object() ? json::textOf(*p, "guid") : QString();
  };
  const QString partyGuid = guidOf(whole.party());
  if (partyGuid.isEmpty()) return;
  const std::vector<VoucherUnderstanding> linked = whole.linked();
  const bool inPair = linked.size() >= 2;
  // The loop variable r refers into rows, and the insert further down may move the vector's
  // storage. The block is therefore built apart, with card, entry and prefix copied from r, and
  // the function returns straight after the insert instead of going on with r.
  for (size_t i = 0; i < rows.size(); ++i) {
    const PromptEntryRow& r = rows[i];
    // A row's own prefix is part of the test: with prefix "then." the party row must carry the
    // answer id "then.party", and with an empty prefix plain "party". Other pick rows, such as the
    // cash or bank ledger, are passed over.
    if (r.kind != PromptRowKind::Pick || r.answerId != r.prefix + QStringLiteral("party")) continue;
    // A row of a pair is judged by its own linked entry, so its party can differ from that of the
    // whole reading. An entry of -1, or one past the end of the linked list, falls back to the
    // whole reading.
    const VoucherUnderstanding& e = r.entry >= 0 && size_t(r.entry) < linked.size() ? linked[size_t(r.entry)] : whole;
    if (guidOf(e.party()) != partyGuid) continue;
    const QString name = PromptBalance::tidy(e.name("party").value_or(QString()));
    std::vector<PromptEntryRow> block;
    const auto add = [&](const QString& key, const QString& text, const QString& style) {
      PromptEntryRow b;
      // Drops the six characters of "entry." from a key, so "entry.balance.noChange" becomes the
      // row key "balance.noChange". The filter below compares the full key, before this cut.
      b.key = key.startsWith(QLatin1String("entry.")) ? key.mid(6) : key;
      b.text = text;
      b.kind = PromptRowKind::Balance;
      b.card = r.card;
      b.entry = r.entry;
      b.prefix = r.prefix;
      b.strong = style == QLatin1String("main");
      b.tone = style == QLatin1String("muted") ? QStringLiteral("muted") : QString();
      block.push_back(std::move(b));
    };
    // A balance already held is shown even while the next one loads; the "Checking" line appears
    // just when there is none to show. With neither, the block stays empty and the insert adds
    // nothing.
    if (const auto& b = state_->balance()) {
      const QString noun = PromptBalance::balanceNoun(e);
      const PromptBalanceBlock made =
          PromptBalance::block(*b, name, noun, inPair, PromptBalance::entryTotal(e), Clock::instance().nowUtc());
      for (const PromptBalanceRow& line : made.rows)
        // A balance kept while the next one loads was read for another entry: it cannot say this one.
        if (!(state_->balanceLoading() && line.key == QLatin1String("entry.balance.noChange"))) add(line.key, line.text, line.style);
      // The first row of the block alone takes the tap. It carries the tip in value and the noun
      // in noun, and tapRow needs that same noun to build the pairs for the info sheet, so the two
      // must stay set together.
      if (!block.empty() && !made.infoTip.isEmpty()) {
        block.front().action = QStringLiteral("balanceInfo");
        block.front().value = made.infoTip;
        block.front().noun = noun;
      }
    } else if (state_->balanceLoading()) {
      add(QStringLiteral("balance.loading"), QStringLiteral("Checking ") + PromptBalance::possessive(name) + QStringLiteral(" balance…"),
          QStringLiteral("muted"));
    }
    // Moves past the grey line and the alternatives that belong to this party row, so the balance
    // lands below them and not between. With the party at 3, its Sub at 4 and an Alt at 5, the
    // block goes in at 6. A row of another entry ends the run.
    size_t at = i + 1;
    while (at < rows.size() && rows[at].entry == r.entry &&
           (rows[at].kind == PromptRowKind::Alt || rows[at].kind == PromptRowKind::Sub))
      ++at;
    rows.insert(rows.begin() + qsizetype(at), block.begin(), block.end());
    // One block: the first entry naming that party holds it.
    return;
  }
}

// Looks the key up among the rows now in the model and starts what the row's action names. The
// flows run as tasks of their own through launchAndLog, so this returns before any sheet is
// answered. Taps are dropped while the screen is busy or settling, and a key with no row or a row
// without an action does nothing.
void PromptEntry::tapRow(const QString& key) {
  if (state_->busy() || state_->settling()) return;
  const auto rows = rows_->rows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const PromptEntryRow& r) { return r.key == key; });
  if (row == rows.end() || row->action.isEmpty()) return;
  const QString prefix = QStringLiteral("[PROMPT] ");
  if (row->action == QLatin1String("balanceInfo")) {
    if (const auto& b = state_->balance())
      launchAndLog(state_->sheets()->openBalanceInfo(PromptBalance::infoPairs(*b, row->noun)), prefix);
  } else if (row->action == QLatin1String("gst")) {
    // Opening or closing the GST rows is a matter of drawing: the flag flips and the rows are
    // refreshed, with no answer changed and no new reading. The ledgers card below works the same
    // way.
    state_->gstOpen_ = !state_->gstOpen_;
    state_->refresh();
  } else if (row->action == QLatin1String("ledgers")) {
    state_->moreOpen_ = !state_->moreOpen_;
    state_->refresh();
  } else if (row->action == QLatin1String("billWise")) {
    // The answer id takes the answer prefix and the glow key takes the row-key prefix, and the two
    // differ. For entry 1 of a pair with prefix "then." the question is "then.bill" while the row
    // that glows is "pair1.reference". Outside a pair they are "bill" and "reference".
    launchAndLog(askOver(row->prefix + QStringLiteral("bill"), QStringLiteral("In the party's account"),
                         (row->entry >= 0 ? QStringLiteral("pair%1.").arg(row->entry) : QString()) +
                             QStringLiteral("reference")),
                 prefix);
  } else if (row->action == QLatin1String("item")) {
    launchAndLog(openItem(row->entry, row->key.section(QLatin1Char('.'), -1).toInt()), prefix);
  } else if (row->action == QLatin1String("changeBatches")) {
    // Here value holds the complete answer id to take back, so the row decides which answer is
    // asked again.
    launchAndLog(reask(row->value, QStringLiteral("Opening batch details")), prefix);
  } else if (row->action == QLatin1String("addLine")) {
    launchAndLog(addLineFlow(row->entry), prefix);
  } else if (row->action == QLatin1String("date"))
    launchAndLog(changeDate(row->entry), prefix);
  else if (row->action == QLatin1String("number"))
    launchAndLog(changeNumber(row->entry), prefix);
  else if (row->action == QLatin1String("reference"))
    launchAndLog(changeReference(row->entry), prefix);
  else if (row->action == QLatin1String("amount"))
    launchAndLog(changeDraftAmount(), prefix);
  else if (row->action == QLatin1String("kind"))
    launchAndLog(changeKind(), prefix);
  else if (row->action == QLatin1String("detail"))
    launchAndLog(openDetail(row->entry, row->value), prefix);
  else if (row->action == QLatin1String("pick"))
    launchAndLog(openPicker(row->answerId, row->noun), prefix);
  else if (row->action == QLatin1String("reopenBills"))
    launchAndLog(reopenMoneyBills(row->entry), prefix);
  else if (row->action == QLatin1String("moneyAmount"))
    launchAndLog(changeMoneyAmount(), prefix);
  else if (row->action == QLatin1String("lineAmount"))
    launchAndLog(changeLineAmount(row->entry, row->value.toInt()), prefix);
  else if (row->action == QLatin1String("lineBill"))
    launchAndLog(reask(QStringLiteral("acct.%1.bill").arg(row->value), QStringLiteral("Opening bill allocation")), prefix);
  else if (row->action == QLatin1String("alt"))
    launchAndLog([](QPointer<PromptEntry> self, PromptEntryRow r) -> QCoro::Task<void> {
      // The lambda captures nothing and gets the entry and the row as parameters, which the
      // coroutine frame owns. Captures would live in the temporary lambda, which is gone once the
      // call expression ends, while the swap may still be waiting.
      if (!self) co_return;
      co_await self->swap(r.answerId, r.noun, r.value, r.caption);
    }(this, *row), prefix);
}

// Accepts a head line with an answer id and nothing else. "ask" puts the type question again
// through askOver, with the date row as the one to glow; "pick" opens the picker on the same
// answer id. Any other typeAction leaves the tap without effect.
void PromptEntry::tapType(const QString& key) {
  if (state_->busy() || state_->settling()) return;
  const auto rows = rows_->rows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const PromptEntryRow& r) { return r.key == key; });
  if (row == rows.end() || row->kind != PromptRowKind::Meta || row->answerId.isEmpty()) return;
  if (row->typeAction == QLatin1String("ask")) {
    const auto u = state_->understanding();
    // The title of the sheet follows what was read: with at least one item line the user is asked
    // for a "Bill type", without items for an "Entry type".
    const bool items = u && !u->items().empty();
    launchAndLog(askOver(row->answerId, items ? QStringLiteral("Bill type") : QStringLiteral("Entry type"),
                         QStringLiteral("date")),
                 QStringLiteral("[PROMPT] "));
  } else if (row->typeAction == QLatin1String("pick")) {
    launchAndLog(openPicker(row->answerId, row->noun), QStringLiteral("[PROMPT] "));
  }
}

namespace {

// The voucher a row of a pair stands for, its answer prefix and its row-key prefix.
struct EntryTarget {
  // The reading is a copy, not a reference. The sheet flows keep their target in the coroutine
  // frame and point into it across a wait, during which the screen may replace its own reading.
  VoucherUnderstanding reading;
  QString prefix;
  QString glow;
};

// Turns a row's entry number into what an edit needs. Entry -1 gives the whole reading with both
// prefixes empty. Entry 1 gives the second linked voucher, its answer prefix from
// entryAnswerPrefix and the glow prefix "pair1.". An index past the linked list gives none, and
// the flows then end without opening a sheet.
std::optional<EntryTarget> targetOf(const VoucherUnderstanding& u, int entry) {
  if (entry < 0) return EntryTarget{u, {}, {}};
  const auto linked = u.linked();
  if (entry >= static_cast<int>(linked.size())) return std::nullopt;
  return EntryTarget{linked[entry], PromptEntry::entryAnswerPrefix(u, linked[entry]), QStringLiteral("pair%1.").arg(entry)};
}

// The same for the reading shown; none while there is none.
std::optional<EntryTarget> targetOf(const std::optional<VoucherUnderstanding>& shown, int entry) {
  if (!shown) return std::nullopt;
  return targetOf(*shown, entry);
}


}  // namespace

// The pattern changeReference and changeDate share: find the target, open a sheet on the present
// value, stop if it was dismissed or nothing changed, then pass edit the answer id, the message,
// the row to glow and a function that reads the value back from a new reading.
QCoro::Task<void> PromptEntry::changeNumber(int entry) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  const VoucherUnderstanding* u = &target->reading;
  const QString answerPrefix = target->prefix, glow = target->glow;
  // Stays empty when the reading has no number. It is trimmed because it both fills the sheet and
  // is compared with the typed text afterwards; stray spaces would make an untouched number look
  // changed.
  QString current;
  if (const auto number = u->entity("voucherNumber")) current = entry_rows::entryTextAt(*number, "number").value_or(QString()).trimmed();
  const QString caption = u->items().empty() ? QStringLiteral("Voucher no.") : QStringLiteral("Bill no.");
  // The age of the books is judged against the local calendar day, so the UTC clock is converted
  // first. Around midnight the UTC date can be a day off from the user's.
  const QDate today = Clock::instance().nowUtc().toLocalTime().date();
  const QString note = booksOld(*u, today) ? oldBooksLine(*u) : QString();
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openText(QStringLiteral("The number on this bill"), current, caption, note);
  const std::optional<QString> typed = co_await std::move(sheet);
  // The entry may have been destroyed while the sheet was open, so self is tested before anything
  // else of the object is touched. A dismissed sheet gives no value and ends here as well.
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(answerPrefix + QStringLiteral("voucherNumber"), *typed,
                                caption + QStringLiteral(" is now ") + *typed + QLatin1Char('.'),
                                glow + QStringLiteral("voucherNumber"), [answerPrefix](const VoucherUnderstanding& r) {
                                  // Reads back through the same prefix the answer was sent under.
                                  // For a pair this looks at the voucher that was edited; without
                                  // it, a change to the second voucher would be judged by the
                                  // number of the reading itself.
                                  const auto n = entryAfter(r, answerPrefix).entity("voucherNumber");
                                  return n ? entry_rows::entryTextAt(*n, "number").value_or(QString()) : QString();
                                });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::changeReference(int entry) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  const VoucherUnderstanding* u = &target->reading;
  const QString answerPrefix = target->prefix, glow = target->glow;
  const QString kind = u->kind().value_or(QString());
  // A Purchase or a Debit Note carries the supplier's own bill number, so those two kinds get that
  // caption and the rest get "Reference number". The choice affects wording alone: both are saved
  // under the "reference" answer.
  const bool purchaseSide = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  const QString current = u->reference().value_or(QString());
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openText(QStringLiteral("As printed on the bill"), current,
                                          purchaseSide ? QStringLiteral("Supplier's bill number")
                                                       : QStringLiteral("Reference number"));
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(answerPrefix + QStringLiteral("reference"), *typed,
                                QStringLiteral("Bill number is now ") + *typed + QLatin1Char('.'),
                                glow + QStringLiteral("reference"), [answerPrefix](const VoucherUnderstanding& r) {
                                  return entryAfter(r, answerPrefix).reference().value_or(QString());
                                });
  co_await std::move(job);
}

// Opens a whole category in one sheet and saves its changed fields as a single edit. What is typed
// is also kept as a draft on the screen state, so a sheet closed without saving, or an edit that
// fails, loses nothing and the next opening starts from that draft. An unknown category or one
// without fields opens nothing.
QCoro::Task<void> PromptEntry::openDetail(int entry, QString key) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  const VoucherUnderstanding& u = target->reading;
  const auto categories = u.detailCategories();
  const auto c = std::find_if(categories.begin(), categories.end(), [&](const VoucherDetailCategory& x) { return x.key == key; });
  if (c == categories.end() || c->fields.empty()) co_return;
  const VoucherDetailCategory category = *c;
  const QString answerPrefix = target->prefix, glow = target->glow;
  // The answer prefix is part of the draft's key, so the narration of a pair's second voucher is
  // kept under "then.narration" and does not mix with the "narration" draft of the first.
  const QString draftKey = answerPrefix + category.key;
  state_->hideToast();
  PromptDetailSheetSetup setup;
  setup.category = category;
  setup.focusField = category.field;
  setup.draft = state_->detailDrafts_.value(draftKey);
  setup.today = Clock::instance().nowUtc().toLocalTime().date();
  for (const VoucherDetailField& x : category.fields) {
    // A value kept in Velmora that only copies the entry date counts as not filled.
    if (!pendingDetail(u, category, x)) {
      if (const auto v = u.detail(category.key, x.key)) setup.values.insert(x.key, *v);
    }
    // Source and place are handed over even for a field whose value was held back above, so a
    // field may be shown unfilled and still say where its date came from.
    if (const auto from = u.detailSource(category.key, x.key)) setup.sources.insert(x.key, *from);
    setup.places.insert(x.key, u.detailPlace(category, x));
  }
  QPointer<PromptEntry> self(this);
  QPointer<VoucherPromptScreenState> state(state_);
  // The sheet reports drafts through this callback while the flow is suspended, so it writes
  // straight to the screen state and holds it by a weak pointer. An empty draft removes the key,
  // which matters below: a key with a filled draft is what brings up the "Not saved yet" toast.
  auto sheet = state_->sheets()->detail()->openSheet(setup, [state, draftKey](QMap<QString, QString> draft) {
    if (!state) return;
    if (draft.isEmpty())
      state->detailDrafts_.remove(draftKey);
    else
      state->detailDrafts_.insert(draftKey, draft);
  }, state_->voice(), [state](bool on) {
    // The prompt's own words ignore what the voice input hears for the sheet.
    if (state) state->setSheetVoice(on);
  });
  const std::optional<QMap<QString, QString>> result = co_await std::move(sheet);
  // The one flow that acts on no answer: the screen going lets the sheet go with none.
  if (!self || !state) co_return;
  const QString title = category.key == QLatin1String("narration") ? QStringLiteral("Narration") : category.title;
  // No result means the sheet closed without saving, and the toast appears just when a draft was
  // left behind. A result with an empty map is a different case, a save with nothing changed, and
  // ends silently below.
  if (!result) {
    if (!self->state_->detailDrafts_.value(draftKey).isEmpty())
      self->state_->showToast({QStringLiteral("Not saved yet. What you typed in ") + title +
                                   QStringLiteral(" is kept; open it to save."),
                               nullptr, false});
    co_return;
  }
  if (result->isEmpty()) co_return;
  const QMap<QString, QString> changed = *result;
  // One answer is made for each changed field, with an id such as "then.detail.narration."
  // followed by the field's key. An emptied field is sent as an empty text, and the message says
  // "cleared." when all the changed fields are empty, otherwise "saved.".
  QMap<QString, QString> answers;
  bool allEmpty = true;
  for (auto it = changed.begin(); it != changed.end(); ++it) {
    answers.insert(answerPrefix + QStringLiteral("detail.") + category.key + QLatin1Char('.') + it.key(), it.value());
    allEmpty = allEmpty && it.value().isEmpty();
  }
  auto job = self->state_->editMany(
      answers, title + (allEmpty ? QStringLiteral(" cleared.") : QStringLiteral(" saved.")),
      glow + QStringLiteral("detail.") + category.key, [answerPrefix, category](const VoucherUnderstanding& r) {
        // Joins the values of all the category's fields, changed or not, into one text for the
        // comparison. The separator is a control character unlikely in typed text, and empty
        // fields keep their place, so moving a value from one field to its neighbour still gives a
        // different text.
        const VoucherUnderstanding after = entryAfter(r, answerPrefix);
        QStringList values;
        for (const VoucherDetailField& x : category.fields) values << after.detail(category.key, x.key).value_or(QString());
        return values.join(QChar(0x0001));
      });
  const bool took = co_await std::move(job);
  // What did not go through is offered again the next time the category opens.
  if (self) {
    if (took)
      self->state_->detailDrafts_.remove(draftKey);
    else
      self->state_->detailDrafts_.insert(draftKey, changed);
  }
}

QCoro::Task<void> PromptEntry::changeDate(int entry) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  const VoucherUnderstanding* u = &target->reading;
  const QString answerPrefix = target->prefix, glow = target->glow;
  // The first ten characters of an ISO date are the day, so "2025-03-05T00:00" is compared as
  // "2025-03-05". Without a date this is none, and any day picked then counts as a change.
  const std::optional<QString> current = u->dateIso() ? std::optional(u->dateIso()->left(10)) : std::nullopt;
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openDate(current);
  const std::optional<QString> day = co_await std::move(sheet);
  if (!self || !day || day == current) co_return;
  auto job = self->state_->edit(answerPrefix + QStringLiteral("date"), *day,
                                QStringLiteral("Date is now ") + VoucherPromptScreenState::dateText(*day, false) +
                                    QLatin1Char('.'),
                                glow + QStringLiteral("date"), [answerPrefix](const VoucherUnderstanding& r) {
                                  return entryAfter(r, answerPrefix).dateIso().value_or(QString()).left(10);
                                });
  co_await std::move(job);
}

// Fetches one question's options by reading the same words again with that answer left out, offers
// them in a choice sheet and saves a different pick as an edit. The screen's own answers stay
// untouched until then, so closing the sheet changes nothing. Without an opened client there is
// nobody to ask and the flow ends.
QCoro::Task<void> PromptEntry::askOver(QString id, QString title, QString glowKey) {
  if (!state_->opening_ || !state_->opening_->client) co_return;
  QMap<QString, QString> answers = state_->answers_;
  answers.remove(id);
  // Bill questions are told by the end of their id, so "bill", "then.bill" and "acct.2.bill" all
  // count. For these the extra answer "<id>.edit" with "1" goes along with the request; it is
  // added to the local copy and is not stored on the screen.
  const bool bill = id == QLatin1String("bill") || id.endsWith(QLatin1String(".bill"));
  if (bill) answers.insert(id + QStringLiteral(".edit"), QStringLiteral("1"));
  // This read only fetches the question's options: it makes nothing busy and replaces nothing on screen.
  std::optional<VoucherQuestion> asked;
  QPointer<PromptEntry> self(this);
  try {
    auto job = state_->ask(state_->words_.trimmed(), answers, false);
    const VoucherUnderstanding again = co_await std::move(job);
    for (const auto& q : again.questions())
      if (q.id == id) {
        asked = q;
        break;
      }
  } catch (...) {
    // A failed reading is treated like one that did not return the question: asked stays empty and
    // the fallbacks after the sheet part take over. No error of the request is shown from here.
    asked.reset();
  }
  if (!self) co_return;
  if (asked && !asked->options.empty()) {
    // The usual options first, each group in the question's order.
    std::vector<PromptFoundRow> rows;
    // Two passes over the options, first those marked as usual and then the rest. With A and C
    // plain and B and D usual, the order A, B, C, D becomes B, D, A, C.
    for (const bool usual : {true, false})
      for (const auto& o : asked->options) {
        if (o.books != usual) continue;
        QStringList sub;
        // The grey line joins the usual mark and the detail, with Tally's group names put in
        // everyday words: a usual option whose detail is "Sundry Debtors" reads "Usual ·
        // Customer". An option with neither gets an empty line.
        if (o.books) sub << QStringLiteral("Usual");
        if (o.detail && !o.detail->isEmpty())
          sub << QString(*o.detail)
                     .replace(QStringLiteral("Sundry Debtors"), QStringLiteral("Customer"))
                     .replace(QStringLiteral("Sundry Creditors"), QStringLiteral("Supplier"));
        rows.push_back({QStringLiteral("sheet.option.") + o.value, o.value, o.label, sub.join(QStringLiteral(" · "))});
      }
    // Read after the wait, so it is the answer that stands now. It is empty when the question was
    // never answered by the user, and then each option with a value counts as a change.
    const QString current = self->state_->answers_.value(id);
    auto sheet = self->state_->sheets()->openChoice(title, rows, current);
    const std::optional<QString> picked = co_await std::move(sheet);
    if (!self || !picked || *picked == current) co_return;
    QString label = *picked;
    for (const auto& o : asked->options)
      if (o.value == *picked) label = o.label;
    auto job = self->state_->edit(id, *picked, label + QLatin1Char('.'), glowKey);
    co_await std::move(job);
    co_return;
  }
  // A bill answer is not taken back when its choices cannot be loaded: it stays as it was and a
  // notice invites another try. Other questions fall through to reask, which does remove the
  // answer and lets the next reading put the question on screen.
  if (bill) {
    self->state_->notice_ = QStringLiteral("Could not load bill choices. Tap Bill-wise to try again.");
    self->state_->refresh();
    co_return;
  }
  auto job = self->reask(id, QStringLiteral("Asking again"));
  co_await std::move(job);
}

// Unlike askOver, this changes the screen at once: the answer and what was kept with it are
// removed, and the reading runs again without it. An id that has no answer is left alone, since
// there would be nothing to ask again or to undo.
QCoro::Task<void> PromptEntry::reask(QString id, QString busyLabel) {
  VoucherPromptScreenState* s = state_;
  if (!s->answers_.contains(id)) co_return;
  // take removes the value and returns it, which keeps it for the undo. Context and label are held
  // as optionals, because an answer may have been stored without them and the undo must not create
  // empty ones.
  const QString value = s->answers_.take(id);
  const std::optional<QString> context =
      s->contexts_.contains(id) ? std::optional(s->contexts_.take(id)) : std::nullopt;
  const std::optional<QString> label = s->labels_.contains(id) ? std::optional(s->labels_.take(id)) : std::nullopt;
  s->labelOrder_.removeOne(id);
  s->asked_.removeOne(id);
  QPointer<VoucherPromptScreenState> weak(s);
  s->undo_ = [weak, id, value, context, label] {
    if (!weak) return;
    weak->answers_.insert(id, value);
    if (context) weak->contexts_.insert(id, *context);
    if (label) {
      weak->labels_.insert(id, *label);
      weak->labelOrder_ << id;
    }
    weak->asked_ << id;
    weak->undo_ = nullptr;
    launchAndLog([](QPointer<VoucherPromptScreenState> st) -> QCoro::Task<void> {
      if (!st) co_return;
      auto job = st->understand(true, QStringLiteral("Putting it back"));
      co_await std::move(job);
    }(weak), QStringLiteral("[PROMPT] "));
  };
  auto job = s->understand(true, busyLabel);
  co_await std::move(job);
}

// Collects what the picker needs for one answer id: the master now chosen, its alternatives and
// the groups a search is held to. It then waits for a pick and hands a different one to swap. The
// full id goes to swap, while the lookups use the id without its "then." prefix.
QCoro::Task<void> PromptEntry::openPicker(QString answerId, QString noun) {
  const auto u = state_->understanding();
  if (!u) co_return;
  std::optional<Json> master, line;
  const QString id = answerId.startsWith(QLatin1String("then.")) ? answerId.mid(5) : answerId;
  // A pair's later voucher offers its own alternatives.
  const VoucherUnderstanding base = answerId.startsWith(QLatin1String("then.")) ? entryAfter(*u, QStringLiteral("then.")) : *u;
  // The id is tried against each place a master can stand: the reading's named entities, the
  // ledgers card, the lines of an accounting entry, and the ledger lines in the item list. An id
  // found in none leaves master empty, and the picker opens without a current name.
  if (id == QLatin1String("party") || id == QLatin1String("cashBank") || id == QLatin1String("voucherType"))
    master = base.entity(id.toUtf8().constData());
  for (const auto& l : PromptEntry::ledgerLines(base))
    if (l.id == id) master = *l.entity;
  for (const auto& l : base.ledgerLines())
    if (l.id == id) {
      line = l.line;
      if (l.line.contains("ledger") && l.line["ledger"].is_object()) master = l.line["ledger"];
    }
  // A ledger line of the bill's line list, "acct.<n>".
  static const QRegularExpression listed(QStringLiteral("^acct\\.(\\d+)$"));
  if (const auto m = listed.match(id); m.hasMatch()) {
    int n = 0;
    // The number in "acct.<n>" counts ledger lines alone, not positions in the item list: n goes
    // up just for items whose "account" is true. In a list of one stock item followed by two
    // ledger lines, "acct.1" is the third item.
    for (const Json& it : base.items())
      if (it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>() && n++ == m.captured(1).toInt()) {
        line = it;
        if (it.contains("ledger") && it["ledger"].is_object()) master = it["ledger"];
      }
  }
  PromptPickerSetup setup;
  setup.noun = noun;
  setup.kind = id == QLatin1String("voucherType") ? QStringLiteral("voucherType") : QStringLiteral("ledger");
  if (master && master->is_object()) setup.currentName = entry_rows::entryTextAt(*master, "name");
  if (id == QLatin1String("party")) setup.currentSub = partySub(base);
  if (id == QLatin1String("cashBank") && master && master->is_object()) {
    const QString account = entry_rows::entryTextAt(*master, "account").value_or(QString());
    if (account == QLatin1String("od")) setup.currentSub = QStringLiteral("OD account");
    else if (account == QLatin1String("bank")) setup.currentSub = QStringLiteral("Bank account");
    else if (account == QLatin1String("cash")) setup.currentSub = QStringLiteral("Cash");
  }
  for (const auto& alt : VoucherAlternative::of(master, line))
    setup.alternatives.push_back({QStringLiteral("sheet.alt.") + alt.guid, alt.guid, alt.name, alt.note.value_or(QString())});
  // The groups a search may offer, and the one that comes first.
  const QString kind = u->kind().value_or(QString());
  const bool buying = kind == QLatin1String("Purchase") || kind == QLatin1String("Debit Note");
  // The goods ledger is held to one group by the side of the entry: "Purchase Accounts" for a
  // Purchase or Debit Note, "Sales Accounts" otherwise. Cash or bank and tax ledgers have fixed
  // groups too. A party has no limit, but the group of the present party comes first. Ids outside
  // these get neither a limit nor a preference.
  if (id == QLatin1String("ledger.goods")) {
    setup.only = QStringList{buying ? QStringLiteral("Purchase Accounts") : QStringLiteral("Sales Accounts")};
    setup.preferGroup = setup.only->front();
  } else if (id == QLatin1String("cashBank")) {
    setup.only = QStringList{QStringLiteral("Bank Accounts"), QStringLiteral("Cash-in-Hand"), QStringLiteral("Cash-in-hand"),
                             QStringLiteral("Bank OD A/c"), QStringLiteral("Bank OCC A/c")};
    setup.preferGroup = QStringLiteral("Bank Accounts");
  } else if (id.startsWith(QLatin1String("ledger.tax:"))) {
    setup.only = QStringList{QStringLiteral("Duties & Taxes")};
  } else if (id == QLatin1String("party")) {
    if (const auto p = u->party(); p && p->is_object())
      if (const auto group = entry_rows::entryTextAt(*p, "group")) setup.preferGroup = *group;
  }
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openPicker(std::move(setup));
  const std::optional<PromptSheets::Picked> picked = co_await std::move(sheet);
  // The reading is fetched again after the wait, since the one taken at the start may have been
  // replaced or dropped. Picking the master that already stands there causes no edit.
  if (!self || !picked || !self->state_->understanding()) co_return;
  if (pickedGuid(*self->state_->understanding(), answerId) == picked->guid) co_return;
  co_await self->swap(answerId, noun, picked->guid, picked->name);
}

// Changes the amount of the ledger line numbered n, counted among the ledger lines alone as in
// openPicker. The basis of the line sets the words beside the figure, "with GST" for an inclusive
// one and "before GST" otherwise. A line that is no longer there ends the flow.
QCoro::Task<void> PromptEntry::changeLineAmount(int entry, int n) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  std::optional<Json> line;
  int at = 0;
  // The counter sits last in the condition, so it moves just for items that are ledger lines. The
  // equality can hold once at most, which is why the loop needs no break.
  for (const Json& it : target->reading.items())
    if (it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>() && at++ == n) line = it;
  if (!line) co_return;
  const std::optional<QString> name =
      line->contains("ledger") && (*line)["ledger"].is_object() ? entry_rows::entryTextAt((*line)["ledger"], "name") : std::nullopt;
  const QString current = entry_rows::entryTextAt(*line, "rate").value_or(QString());
  const bool inclusive = entry_rows::entryTextAt(*line, "basis") == QStringLiteral("inclusive");
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openNumber(QStringLiteral("Amount for ") + name.value_or(QStringLiteral("this ledger line")),
                                            current, inclusive ? QStringLiteral("with GST") : QStringLiteral("before GST"));
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(QStringLiteral("acct.%1.amount").arg(n), *typed, QStringLiteral("Amount updated."),
                                QStringLiteral("totals"), [n](const VoucherUnderstanding& r) {
                                  // Counts the ledger lines of the new reading in the same way as
                                  // above, so n means the same line before and after. A reading
                                  // with fewer such lines gives an empty text.
                                  int k = 0;
                                  for (const Json& it : r.items())
                                    if (it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>() && k++ == n)
                                      return entry_rows::entryTextAt(it, "rate").value_or(QString());
                                  return QString();
                                });
  co_await std::move(job);
}

// Saves a picked master as the answer and tells whether the edit took. The answer id serves as the
// glow key too, and pickedGuid reads the new reading under that id. The name is used in the
// message alone; the guid is what is sent.
QCoro::Task<bool> PromptEntry::swap(QString answerId, QString noun, QString guid, QString name) {
  auto job = state_->edit(answerId, guid, PromptSheets::capital(noun) + QStringLiteral(" changed to ") + name +
                                              QLatin1Char('.'),
                          answerId, [answerId](const VoucherUnderstanding& r) { return pickedGuid(r, answerId); });
  co_return co_await std::move(job);
}

QCoro::Task<void> PromptEntry::changeDraftAmount() {
  const auto u = state_->understanding();
  if (!u || !u->amount()) co_return;
  const QString current = *u->amount();
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openNumber(QStringLiteral("Amount"), current);
  const std::optional<QString> typed = co_await std::move(sheet);
  // Both amounts go through trimZeros before they are compared, so a difference in just the zeros
  // it strips does not start a new reading. The text sent is still the one typed.
  if (!self || !typed || PromptSheets::trimZeros(*typed) == PromptSheets::trimZeros(current)) co_return;
  auto job = self->state_->edit(QStringLiteral("amount"), *typed,
                                QStringLiteral("Amount is now ") + OnbFmt::moneyText(*typed) + QLatin1Char('.'),
                                QStringLiteral("draft.amount"),
                                [](const VoucherUnderstanding& r) { return r.amount().value_or(QString()); });
  co_await std::move(job);
}

// Asks the bills of a payment or receipt anew, but keeps a full copy of the state first. One
// restore function serves the undo, the Stop of the busy pill and a failed reading, so all three
// lead back to the same former bills. It does nothing while another reading runs.
QCoro::Task<void> PromptEntry::reopenMoneyBills(int entry) {
  VoucherPromptScreenState* s = state_;
  if (s->busy() || !s->understanding_) co_return;
  const VoucherUnderstanding whole = *s->understanding_;
  const auto target = targetOf(whole, entry);
  if (!target) co_return;
  const QString bill = entryAnswerPrefix(whole, target->reading) + QStringLiteral("bill");
  // These copies are taken before the first change below and must cover whatever the reopening
  // touches. A new piece of answer state on the screen has to be added both here and in the
  // restore function, or it would survive an undo.
  const auto answers = s->answers_;
  const auto contexts = s->contexts_;
  const auto labels = s->labels_;
  const auto order = s->labelOrder_;
  const auto asked = s->asked_;
  const auto groups = s->answerGroups_;
  const auto autoPicked = s->autoPicked_;
  const auto undo = s->undo_;
  s->answers_.remove(bill);
  s->contexts_.remove(bill);
  s->labels_.remove(bill);
  s->labelOrder_.removeAll(bill);
  s->asked_.removeAll(bill);
  // The "<id>.edit" answer stands in for the removed bill answer and asks for the choice again,
  // for example "bill.edit" with "1". Its context is worked out from the bill question and the
  // former reading.
  s->answers_.insert(bill + QStringLiteral(".edit"), QStringLiteral("1"));
  s->contexts_.insert(bill + QStringLiteral(".edit"), s->contextFor(bill, whole));
  QPointer<VoucherPromptScreenState> weak(s);
  auto restore = std::make_shared<std::function<void()>>();
  *restore = [weak, whole, answers, contexts, labels, order, asked, groups, autoPicked, undo] {
    if (!weak) return;
    weak->cancelBusy_ = nullptr;
    weak->stopReading();
    weak->answers_ = answers;
    weak->contexts_ = contexts;
    weak->labels_ = labels;
    weak->labelOrder_ = order;
    weak->asked_ = asked;
    weak->answerGroups_ = groups;
    weak->autoPicked_ = autoPicked;
    weak->undo_ = undo;
    weak->understanding_ = whole;
    weak->stage_ = VoucherPromptScreenState::Stage::Review;
    weak->error_.reset();
    weak->notice_.reset();
    weak->saveDraft();
    weak->refresh();
  };
  s->undo_ = [restore] { (*restore)(); };
  s->cancelBusy_ = [restore] { (*restore)(); };
  // The number of the reading before this one starts. It is compared afterwards to tell whether
  // the reading that ended is still the latest.
  const int generation = s->readGen_;
  auto job = s->understand(false, QStringLiteral("Choosing bills"), false, true);
  const bool took = co_await std::move(job);
  // An empty cancelBusy_ means the restore function has already run through Stop while this was
  // waiting. The former bills are back by then, so a second restore is left out.
  if (!weak || !weak->cancelBusy_) co_return;
  weak->cancelBusy_ = nullptr;
  // Restores just when this reading failed and no later one has begun. With 4 noted before, 5 is
  // this reading; a 6 belongs to a newer one, whose state must not be overwritten with the old
  // copies.
  if (weak->readGen_ == generation + 1 && !took) {
    // The restore function clears the error, so it is kept aside and put back afterwards. The user
    // then sees the former bills together with the reason the reopening failed.
    const auto error = weak->error_;
    (*restore)();
    weak->error_ = error;
    weak->refresh();
  }
}

QCoro::Task<void> PromptEntry::changeMoneyAmount() {
  const auto u = state_->understanding();
  if (!u) co_return;
  // A missing amount opens the sheet empty so one can be entered, whereas changeDraftAmount opens
  // nothing in that case. The typed text is compared as it is, so another way of writing the same
  // amount counts as a change.
  const QString current = u->amount().value_or(QString());
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openNumber(QStringLiteral("Amount"), current);
  const std::optional<QString> typed = co_await std::move(sheet);
  if (!self || !typed || *typed == current) co_return;
  auto job = self->state_->edit(QStringLiteral("amount"), *typed,
                                QStringLiteral("Amount is now ") + OnbFmt::moneyText(*typed) + QLatin1Char('.'),
                                QStringLiteral("amount"),
                                [](const VoucherUnderstanding& r) { return r.amount().value_or(QString()); });
  co_await std::move(job);
}

QCoro::Task<void> PromptEntry::addLineFlow(int entry) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  const auto items = target->reading.items();
  // True when the bill has lines and all of them are ledger lines, which tells the add-line sheet
  // what to offer. The test for an empty list is needed because all_of is true for no elements.
  const bool servicesOnly = !items.empty() && std::all_of(items.begin(), items.end(), [](const Json& it) {
    return it.contains("account") && it["account"].is_boolean() && it["account"].get<bool>();
  });
  QPointer<PromptEntry> self(this);
  auto sheet = state_->sheets()->openAddLine(servicesOnly);
  const std::optional<QString> words = co_await std::move(sheet);
  if (!self || !words || words->trimmed().isEmpty()) co_return;
  auto job = self->state_->addLine(*words);
  co_await std::move(job);
}

namespace {
// The answers an edit of item line `index` makes.
QMap<QString, QString> promptItemEditAnswers(int index, bool valueOnly, const QString& basis, const PromptItemEdit& e) {
  QMap<QString, QString> out;
  const QString id = QStringLiteral("item.%1").arg(index);
  if (e.guid) out.insert(id, *e.guid);
  if (e.quantity) out.insert(id + QStringLiteral(".quantity"), *e.quantity);
  if (e.rate) out.insert(id + (valueOnly ? QStringLiteral(".value") : QStringLiteral(".rate")), *e.rate + QLatin1Char('|') + basis);
  return out;
}
}  // namespace

// Gives the open item sheet two services without letting it reach the screen: the figures an edit
// would lead to, and a picker for another item. Neither stores an answer; that is left to openItem
// once the sheet is done. The screen and its sheets are held weakly, because either may go while
// the sheet waits.
class PromptEntry::ItemAsks final : public PromptItemAsks {
 public:
  ItemAsks(VoucherPromptScreenState* state, int index, bool valueOnly, QString basis, std::vector<PromptFoundRow> first,
           std::optional<QString> currentName)
      : state_(state), sheets_(state->sheets()), index_(index), valueOnly_(valueOnly), basis_(std::move(basis)),
        first_(std::move(first)), currentName_(std::move(currentName)) {}

  QCoro::Task<std::optional<PromptItemPreview>> preview(PromptItemEdit e) override {
    // Copied into the frame: the sheet may drop these asks while the reading runs.
    const QPointer<VoucherPromptScreenState> weak = state_;
    const int index = index_;
    if (!weak) co_return std::nullopt;
    // The edit is laid over a copy of the screen's answers, replacing an earlier answer for the
    // same field. The preview thus shows the whole entry as it would be after saving, while the
    // stored answers stay as they are.
    QMap<QString, QString> answers = weak->answers_;
    const auto more = promptItemEditAnswers(index, valueOnly_, basis_, e);
    for (auto a = more.begin(); a != more.end(); ++a) answers.insert(a.key(), a.value());
    // Read once more without the model; the screen's reading stays as it is.
    auto job = weak->ask(weak->words_.trimmed(), answers, false);
    const VoucherUnderstanding again = co_await std::move(job);
    const auto lines = again.quoteLines();
    PromptItemPreview p;
    // The new line amount is the taxable figure at the same index and is left out when the reading
    // has fewer quoted lines. The total is the gross of the whole entry. An exception from the
    // reading is not caught here, so it reaches whoever awaits the preview.
    if (index < static_cast<int>(lines.size())) p.line = entry_rows::entryTextAt(lines[index], "taxable");
    p.total = entry_rows::entryTextAt(again.totals(), "gross");
    co_return p;
  }

  QCoro::Task<std::optional<std::pair<QString, QString>>> pick() override {
    const QPointer<PromptSheets> sheets = sheets_;
    if (!sheets) co_return std::nullopt;
    PromptPickerSetup picker;
    picker.noun = QStringLiteral("item");
    picker.kind = QStringLiteral("stockItem");
    picker.currentName = currentName_;
    picker.alternatives = first_;
    auto job = sheets->openPicker(std::move(picker));
    const auto picked = co_await std::move(job);
    if (!picked) co_return std::nullopt;
    co_return std::pair{picked->guid, picked->name};
  }

 private:
  QPointer<VoucherPromptScreenState> state_;
  QPointer<PromptSheets> sheets_;
  int index_;
  bool valueOnly_;
  QString basis_;
  std::vector<PromptFoundRow> first_;
  std::optional<QString> currentName_;
};

// Fills the item sheet from one line of the reading and turns what comes back into a removal or an
// edit. The stock item comes from the items list and its computed figures from the quote lines,
// matched by index. An index outside the list opens nothing.
QCoro::Task<void> PromptEntry::openItem(int entry, int index) {
  const auto target = targetOf(state_->understanding(), entry);
  if (!target) co_return;
  const VoucherUnderstanding r = target->reading;
  const auto items = r.items();
  if (index < 0 || index >= static_cast<int>(items.size())) co_return;
  const Json it = items[index];
  const auto quote = r.quoteLines();
  // There may be fewer quote lines than items, so the figures are optional, and the code below
  // falls back on what the line itself says.
  const std::optional<Json> q = index < static_cast<int>(quote.size()) ? std::optional(quote[index]) : std::nullopt;
  const std::optional<Json> master =
      it.contains("item") && it["item"].is_object() ? std::optional(it["item"]) : std::nullopt;
  const bool inclusive = entry_rows::entryTextAt(it, "basis") == QStringLiteral("inclusive");
  const bool valueOnly = it.contains("amountOnly") && it["amountOnly"].is_boolean() && it["amountOnly"].get<bool>();
  PromptItemSetup setup;
  setup.name = master ? entry_rows::entryTextAt(*master, "name") : std::nullopt;
  setup.valueOnly = valueOnly;
  setup.inclusive = inclusive;
  setup.quantity = entry_rows::entryTextAt(it, "quantity");
  // The line's own unit comes first, then the unit as it was said, then an empty text. The same
  // order is used for the message and the "was" note below, so the three name the same unit.
  setup.unit = entry_rows::entryTextAt(it, "unit").value_or(entry_rows::entryTextAt(it, "unitSaid").value_or(QString())).trimmed();
  // Prefers the rate as entered in the quote, then the rate on the line, and last the net rate of
  // the quote. With 120 entered and a net rate of 108, the sheet shows 120, the figure the user
  // knows.
  setup.rate = (q && entry_rows::entryTextAt(*q, "enteredRate")) ? entry_rows::entryTextAt(*q, "enteredRate")
               : entry_rows::entryTextAt(it, "rate")            ? entry_rows::entryTextAt(it, "rate")
               : q                             ? entry_rows::entryTextAt(*q, "netRate")
                                               : std::nullopt;
  setup.line = q ? entry_rows::entryTextAt(*q, "taxable") : std::nullopt;
  setup.total = entry_rows::entryTextAt(r.totals(), "gross");
  if (it.contains("godown") && it["godown"].is_object()) setup.godown = entry_rows::entryTextAt(it["godown"], "name");
  setup.gst = gstSource(it);
  setup.canRemove = state_->canRemove(index);
  if (index == 0 && items.size() >= 2)
    setup.tiedNote = QStringLiteral("The first item is tied to the party in your line. To remove it, tap Change my line.");
  // The answers an edit makes, by the line's index.
  const QString basis = inclusive ? QStringLiteral("inclusive") : QStringLiteral("exclusive");
  const auto answersOf = [index, valueOnly, basis](const PromptItemEdit& e) {
    return promptItemEditAnswers(index, valueOnly, basis, e);
  };
  std::vector<PromptFoundRow> first;
  for (const auto& alt : VoucherAlternative::of(master, it))
    first.push_back({QStringLiteral("pick.") + alt.guid, alt.guid, alt.name, {}});
  setup.asks = std::make_shared<ItemAsks>(state_, index, valueOnly, basis, std::move(first), setup.name);
  QPointer<PromptEntry> self(this);
  // Copied before the setup is moved into the sheet, since its name and rate may no longer be read
  // after that. Both are needed later for the "was" note.
  const std::optional<QString> setup_name = setup.name, setup_rate = setup.rate;
  auto sheet = state_->sheets()->item()->openItem(std::move(setup));
  const std::optional<PromptItemEdit> got = co_await std::move(sheet);
  if (!self || !got) co_return;
  // Removal comes first and ends the flow, so other changes made in the same sheet are not sent
  // for a line that is going away.
  if (got->remove) {
    auto job = self->state_->removeLine(index);
    co_await std::move(job);
    co_return;
  }
  const QMap<QString, QString> answers = answersOf(*got);
  if (answers.isEmpty()) co_return;
  const auto phrase = [&](const QString& qty) { return quantityPhrase(qty, entry_rows::entryTextAt(it, "unit").value_or(entry_rows::entryTextAt(it, "unitSaid").value_or(QString())).trimmed()); };
  QStringList sentences;
  if (got->guid) sentences << QStringLiteral("Item is now ") + got->name.value_or(QString()) + QLatin1Char('.');
  if (got->quantity) sentences << QStringLiteral("Quantity is now ") + phrase(*got->quantity) + QLatin1Char('.');
  if (got->rate)
    sentences << (valueOnly ? QStringLiteral("Item value") : QStringLiteral("Rate")) + QStringLiteral(" is now ") +
                     OnbFmt::moneyText(*got->rate) + QLatin1Char('.');
  // A single change is named in full, such as "Quantity is now 20 tin.". Two or three at once are
  // told as "Item changed." to keep the message short.
  const QString message = sentences.size() == 1 ? sentences.front() : QStringLiteral("Item changed.");
  // What the line was, kept under its row once the change took.
  QStringList was;
  const QString unitText = entry_rows::entryTextAt(it, "unit").value_or(entry_rows::entryTextAt(it, "unitSaid").value_or(QString())).trimmed();
  if (got->guid && setup_name) was << QStringLiteral("was ") + *setup_name;
  if (got->quantity && entry_rows::entryTextAt(it, "quantity")) was << QStringLiteral("was ") + quantityPhrase(*entry_rows::entryTextAt(it, "quantity"), unitText);
  if (got->rate && setup_rate) was << QStringLiteral("was ") + OnbFmt::moneyText(*setup_rate);
  // A pointer to the screen of its own, because the entry is no longer needed after the edit and
  // the "was" note is kept by the screen.
  QPointer<VoucherPromptScreenState> screen(self->state_);
  // Sums the line up as item guid, quantity and net rate for the comparison. Empty parts keep
  // their place between the bars, as in "|20|", so a value that goes missing also shows as a
  // difference. A line that is no longer there gives an empty text.
  auto job = self->state_->editMany(answers, message, QStringLiteral("item.%1").arg(index), [index](const VoucherUnderstanding& n) {
    const auto lines = n.items();
    if (index >= static_cast<int>(lines.size())) return QString();
    const Json& l = lines[index];
    const auto quote = n.quoteLines();
    QStringList parts;
    parts << (l.contains("item") && l["item"].is_object() ? entry_rows::entryTextAt(l["item"], "guid").value_or(QString()) : QString());
    parts << entry_rows::entryTextAt(l, "quantity").value_or(QString());
    parts << (index < static_cast<int>(quote.size()) ? entry_rows::entryTextAt(quote[index], "netRate").value_or(QString()) : QString());
    return parts.join(QLatin1Char('|'));
  });
  const bool took = co_await std::move(job);
  if (!took || !screen) co_return;
  // Notes of earlier edits are cleared first, so just the last changed line carries one. For an
  // item and a quantity changed together it reads like "was Soap · was 20 tin". This runs only
  // after the edit took, and the refresh is what brings the note onto the screen.
  screen->wasNotes_.clear();
  if (!was.isEmpty()) screen->wasNotes_.insert(QStringLiteral("item.%1").arg(index), was.join(QStringLiteral(" · ")));
  screen->refresh();
}
