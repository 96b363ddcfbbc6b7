// Queueing: the post check of one voucher or a linked pair, the send through the opener's callback, the
// acknowledgement read against the ids sent, and the party's balance asked once per party, kind and
// payload. The screen follows a voucher only as the queue acknowledged it.
#include "core/async.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/json.h"
#include "kits/report/onb_fmt.h"
#include "screens/mobile/voucher_prompt/prompt_after.h"
#include "screens/mobile/voucher_prompt/prompt_balance.h"
#include "screens/mobile/voucher_prompt/prompt_entry.h"
#include "screens/mobile/voucher_prompt/prompt_sheets.h"
#include "screens/mobile/voucher_prompt/voucher_prompt_screen.h"
#include "services/voucher_understanding/voucher_understand_client.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <set>

namespace {

const QString kPostingPrefix = QStringLiteral("[PROMPT] ");
// Shown when the reply holds no acknowledgement at all; the next text is for one whose ids do not
// fit what was sent.
const QString kNotChecked = QStringLiteral("The queue reply could not be checked. Retry the same entry.");
const QString kNoMatch = QStringLiteral("The queue reply does not match this entry. Retry the same entry.");

// The age of the books is judged by the user's own calendar day, which near midnight differs from
// the UTC date.
QDate localToday() { return Clock::instance().nowUtc().toLocalTime().date(); }

// Empty when the voucher has no number; the checks then show no number and offer no change of it.
QString postingNumberOf(const VoucherUnderstanding& u) {
  const Json* n = json::object(u.data(), "voucherNumber");
  return n ? json::textOf(*n, "number").trimmed() : QString();
}

std::optional<QString> guidText(const std::optional<Json>& entity) {
  if (!entity || !entity->is_object() || !entity->contains("guid")) return std::nullopt;
  const QString g = json::textOf(*entity, "guid");
  // A JSON null is refused as well as an empty text, so neither can become the key of a balance
  // request.
  if (g.isEmpty() || (*entity)["guid"].is_null()) return std::nullopt;
  return g;
}

// Old books matter here only together with a voucher number, and only when the date of the books
// is known.
bool oldWarnShown(const VoucherUnderstanding& u, const QString& number) {
  return !number.isEmpty() && PromptEntry::booksOld(u, localToday()) && PromptEntry::booksAsOf(u).has_value();
}

QString remoteIdOf(const VoucherUnderstanding& u) {
  const Json& d = u.data();
  // The key is tested first because operator[] on a const JSON object must not be given a missing
  // key. The empty result for a missing id is refused later by readSendResult.
  return d.contains("remoteIdUsed") && d["remoteIdUsed"].is_string() ? json::toQString(d["remoteIdUsed"]) : QString();
}

}  // namespace

// ---- words of the check ----

QString VoucherPromptScreenState::roleWords(const VoucherUnderstanding& u) {
  const QString k = u.kind().value_or(QString());
  if (k == QLatin1String("Sales")) return QStringLiteral("Sold to");
  if (k == QLatin1String("Purchase")) return QStringLiteral("Bought from");
  if (k == QLatin1String("Credit Note")) return QStringLiteral("Returned by");
  if (k == QLatin1String("Debit Note")) return QStringLiteral("Returned to");
  if (k == QLatin1String("Payment")) return QStringLiteral("Paid to");
  if (k == QLatin1String("Receipt")) return QStringLiteral("Received from");
  // Kinds not listed above are named by whether they have a party.
  return u.name("party") ? QStringLiteral("Party") : QStringLiteral("Account");
}

std::optional<QString> VoucherPromptScreenState::viaLine(const VoucherUnderstanding& u) {
  // The line needs a money voucher with both sides named; pairCheckOf has its own wording for when
  // this gives none.
  if (!PromptEntry::isMoney(u) || !u.name("party") || !u.name("cashBank")) return std::nullopt;
  QString out = (u.kind() == QStringLiteral("Payment") ? QStringLiteral("from ") : QStringLiteral("into ")) +
                PromptBalance::tidy(*u.name("cashBank"));
  const auto bank = u.entity("cashBank");
  const QString account = bank && bank->is_object() ? json::textOf(*bank, "account") : QString();
  // Other account values add nothing, so the line then ends with the account's name.
  if (account == QLatin1String("od")) out += QStringLiteral(" · OD account");
  else if (account == QLatin1String("bank")) out += QStringLiteral(" · bank account");
  return out;
}

// Items and quote lines belong together by position, so skipped entries must still advance the
// index; filtering the items beforehand would put amounts on the wrong lines.
QStringList VoucherPromptScreenState::itemLines(const VoucherUnderstanding& u) {
  QStringList out;
  const std::vector<Json> items = u.items();
  const std::vector<Json> quote = u.quoteLines();
  for (size_t i = 0; i < items.size(); ++i) {
    const Json& e = items[i];
    // Entries flagged as accounts are not stock and get no item line.
    if (json::boolean(e, "account").value_or(false)) continue;
    const Json* item = json::object(e, "item");
    if (!item || !item->contains("name") || (*item)["name"].is_null()) continue;
    QStringList parts;
    parts << json::textOf(*item, "name");
    if (json::boolean(e, "amountOnly").value_or(false))
      parts << QStringLiteral("Value only · stock quantity unchanged");
    else
      parts << (json::textOf(e, "quantity") + QLatin1Char(' ') + json::textOf(e, "unit")).trimmed();
    // The quote can be shorter than the items or lack the taxable amount; the line then goes
    // without money.
    if (i < quote.size() && json::has(quote[i], "taxable")) parts << OnbFmt::moneyText(json::textOf(quote[i], "taxable"));
    // Empty parts would leave doubled separators: "Rice", "" and an amount must join with a single
    // dot between them.
    parts.removeAll(QString());
    out << parts.join(QStringLiteral(" · "));
  }
  return out;
}

// Takes one of two forms: debit and credit lines, or items followed by tax and rounding. A money
// voucher with two review lines and no items gives an empty list, since its amount and accounts
// already stand elsewhere in the check.
QStringList VoucherPromptScreenState::confirmationLines(const VoucherUnderstanding& u) {
  QStringList out;
  const std::vector<Json> lines = u.reviewLines();
  const bool accounting = PromptEntry::isAccounting(u);
  // From three lines on, a payment or receipt is split over several accounts, which the single
  // party and account rows cannot show.
  if (accounting || (PromptEntry::isMoney(u) && lines.size() >= 3)) {
    for (const Json& l : lines)
      out << (json::textOf(l, "side") == QLatin1String("debit") ? QStringLiteral("Dr") : QStringLiteral("Cr")) +
                 QStringLiteral("  ") + json::textOf(l, "name") + QStringLiteral(" · ") + OnbFmt::moneyText(json::textOf(l, "amount"));
    // Totals are added for accounting vouchers alone; a split payment or receipt has its amount in
    // its own field of the check.
    if (accounting) {
      if (const auto d = u.debitTotal()) out << QStringLiteral("Total debit  ") + OnbFmt::moneyText(*d);
      if (const auto c = u.creditTotal()) out << QStringLiteral("Total credit  ") + OnbFmt::moneyText(*c);
    }
    return out;
  }
  out << itemLines(u);
  if (!u.items().empty()) {
    const Json totals = u.totals();
    if (json::has(totals, "tax")) out << QStringLiteral("GST  ") + OnbFmt::moneyText(json::textOf(totals, "tax"));
    bool ok = false;
    const QString adj = json::textOf(totals, "adjustment");
    const double a = adj.toDouble(&ok);
    // An adjustment of "0.00" parses to 0 and is left out, as is a missing or unreadable one.
    if (ok && a != 0) out << QStringLiteral("Round off  ") + OnbFmt::moneyText(adj, true);
  }
  return out;
}

QString VoucherPromptScreenState::catTitle(const VoucherDetailCategory& c) {
  return c.key == QLatin1String("narration") ? QStringLiteral("Narration") : c.title;
}

// What is still worth asking: marked to ask, not rare and not passed over by an earlier post. Keys
// are remembered without their voucher, so passing a detail on one half of a pair passes it on the
// other too.
std::vector<VoucherDetailCategory> VoucherPromptScreenState::openItems(const VoucherUnderstanding& u) const {
  std::vector<VoucherDetailCategory> out;
  for (const VoucherDetailCategory& c : u.detailCategories())
    if (c.ask && !c.rare && !passedDetails_.contains(c.key)) out.push_back(c);
  return out;
}

namespace {

QStringList attachedLines(const VoucherUnderstanding& u) {
  QStringList out;
  for (const VoucherDetailCategory& c : u.detailCategories()) {
    // These two categories are left out of the attached lines whatever they hold.
    if (c.key == QLatin1String("billTo") || c.key == QLatin1String("supplierBill")) continue;
    QString text;
    if (c.key == QLatin1String("narration")) {
      // The narration is read from the payload that would be sent, not from the category's fields.
      const auto p = u.payload();
      text = p ? json::textOf(*p, "narration").trimmed() : QString();
    } else {
      // One settled value is enough to show the category; values still pending do not count, so a
      // category holding nothing else stays hidden.
      bool any = false;
      for (const VoucherDetailField& f : c.fields)
        if (u.detail(c.key, f.key) && !PromptEntry::pendingDetail(u, c, f)) any = true;
      if (any) text = PromptEntry::detailSummary(u, c, localToday().year());
    }
    if (!text.isEmpty()) out << VoucherPromptScreenState::catTitle(c) + QStringLiteral(": ") + text;
  }
  return out;
}

}  // namespace

// Builds a plain copy of what the sheet shows, from the voucher plus the screen's balance, typed
// words and passed details. Later changes on the screen do not reach a check already built.
PromptPostCheck VoucherPromptScreenState::postCheckOf(const VoucherUnderstanding& u) const {
  PromptPostCheck c;
  const QString n = postingNumberOf(u);
  c.title = QStringLiteral("Check this ") + PromptBalance::entryNoun(u);
  c.role = roleWords(u);
  // Without a party the cash or bank account takes the headline; with neither it stays unset.
  if (const auto p = u.name("party")) c.who = PromptBalance::tidy(*p);
  else if (const auto cb = u.name("cashBank")) c.who = PromptBalance::tidy(*cb);
  c.via = viaLine(u);
  if (!n.isEmpty()) {
    // The voucher's own number wins; the number of the bank instrument is shown only when there is
    // none.
    c.reference = (u.items().empty() ? QStringLiteral("Voucher no. ") : QStringLiteral("Bill no. ")) + n;
  } else if (const auto inst = u.detail(QStringLiteral("bank"), QStringLiteral("instrumentNo")); inst && !inst->isEmpty()) {
    c.reference = (u.detail(QStringLiteral("bank"), QStringLiteral("transactionType")) == QStringLiteral("Cheque")
                       ? QStringLiteral("Cheque no. ")
                       : QStringLiteral("UTR ")) +
                  *inst;
  }
  c.canChangeNumber = !n.isEmpty();
  const bool warn = oldWarnShown(u, n);
  // The warning also suppresses the "synced" balance line further down.
  if (warn) c.warn = PromptEntry::oldBooksLine(u);
  c.confirmationLines = confirmationLines(u);
  // The balance rows.
  const auto party = u.name("party");
  if (balance_ && party) {
    const VoucherPartyBalance& b = *balance_;
    const QString p = PromptBalance::tidy(*party);
    // The sources are tried in order: ready-worded lines, then the dispute notice, then rows built
    // from the before and after figures. Only one of them fills the balance.
    if (!b.lines.empty()) {
      const QString total = PromptBalance::entryTotal(u);
      bool lastShown = false;
      for (size_t i = 0; i < b.lines.size(); ++i) {
        const VoucherBalanceLine& l = b.lines[i];
        // True means the line is left out, either by its key or because it would repeat the
        // entry's own total.
        const bool out = l.key == QLatin1String("noAfter") || (l.key == QLatin1String("synced") && warn) ||
                         PromptBalance::repeatsTotal(l, total);
        if (!out) c.balance << PromptBalance::displayForm(l);
        // Decided at the last line alone: with "synced" last but dropped for the warning, the rows
        // no longer end with their source and the flag stays false.
        if (i + 1 == b.lines.size()) lastShown = !out && l.key == QLatin1String("synced");
      }
      c.balanceEndsWithSource = lastShown;
    } else if (b.disputed) {
      c.balance << QStringLiteral("Balance not shown: Tally and your synced books disagree for ") + p + QLatin1Char('.');
      // The short wording is preferred and the full line is the fallback.
      if (const auto s = b.syncedShort ? b.syncedShort : b.syncedLine) c.balance << PromptBalance::keepClock(*s);
      c.balanceEndsWithSource = b.syncedLine.has_value();
    } else if (b.before) {
      // With an after figure the result comes first and the old balance follows as "Before it";
      // without one the same figure reads as "Now".
      if (b.after)
        c.balance << QStringLiteral("After this ") + PromptBalance::balanceNoun(u) + QStringLiteral(": ") +
                         PromptBalance::balanceWords(b, *b.after);
      c.balance << (b.after ? QStringLiteral("Before it: ") : QStringLiteral("Now: ")) +
                       PromptBalance::balanceWords(b, *b.before);
      if (const auto un = PromptBalance::unsyncedLine(b)) c.balance << *un;
      // A balance kept while the next one loads was read for another entry: it cannot say this one.
      if (!b.entryPosts && !balanceLoading_)
        c.balance << QStringLiteral("This entry does not change ") + PromptBalance::possessive(p) + QStringLiteral(" balance");
      // Has to stay the last row added, because the flag tells the sheet that the final row is the
      // source.
      if (const auto s = PromptBalance::balanceSource(b, Clock::instance().nowUtc())) {
        c.balance << *s;
        c.balanceEndsWithSource = true;
      }
    }
  }
  c.attached = attachedLines(u);
  const auto open = openItems(u);
  // Keys and titles are filled side by side and must keep the same order and length.
  for (const auto& cat : open) {
    c.worthKeys << cat.key;
    c.worthTitles << catTitle(cat);
  }
  // With a single open category that names no field, postFlow opens its detail directly when the
  // user chooses to add.
  c.worthOneWithoutField = open.size() == 1 && !open.front().field;
  c.typedLine = words_;
  c.date = u.dateIso() ? dateText(u.dateIso(), true) : QStringLiteral("Choose a date");
  // An accounting voucher has no single amount to headline; its debit and credit totals stand in
  // the confirmation lines instead.
  if (PromptEntry::isAccounting(u)) c.amount.reset();
  else if (PromptEntry::isMoney(u)) c.amount = u.amount();
  else c.amount = json::has(u.totals(), "gross") ? std::optional<QString>(json::textOf(u.totals(), "gross")) : std::nullopt;
  c.postLabel = QStringLiteral("Add to queue");
  return c;
}

// Needs at least two linked vouchers, which postFlow has counted: the first is taken as the bill
// and the last as the money side. The number, date, party and headline amount come from the bill.
PromptPostCheck VoucherPromptScreenState::pairCheckOf(const VoucherUnderstanding& u) const {
  PromptPostCheck c;
  const std::vector<VoucherUnderstanding> e = u.linked();
  const VoucherUnderstanding& f = e.front();
  const VoucherUnderstanding& l = e.back();
  const QString n = postingNumberOf(f);
  const bool old = !n.isEmpty() && PromptEntry::booksAsOf(f).has_value() &&
                   (PromptEntry::booksOld(f, localToday()) ||
                    (!json::has(f.data(), "booksAsOf") && PromptEntry::booksOld(u, localToday())));
  const bool purchase = f.kind() == QStringLiteral("Purchase");
  // Affects wording only: a purchase settled from cash is a "cash purchase", otherwise a "purchase
  // and payment".
  const bool cash = PromptBalance::isCashAccount(l.name("cashBank"));
  const QString noun = purchase ? (cash ? QStringLiteral("cash purchase") : QStringLiteral("purchase and payment"))
                                : (cash ? QStringLiteral("cash sale") : QStringLiteral("sale and receipt"));
  // A bill without items has no gross total to read, so its plain amount is used. The formatted
  // text also serves below to drop balance lines that repeat it.
  const QString t = OnbFmt::moneyText(f.items().empty() ? f.amount().value_or(QString()) : json::textOf(f.totals(), "gross"));
  const QString a = OnbFmt::moneyText(PromptEntry::isMoney(l) ? l.amount().value_or(QString()) : json::textOf(l.totals(), "gross"));
  c.title = QStringLiteral("Check this ") + noun;
  c.role = roleWords(f);
  if (const auto p = f.name("party")) c.who = PromptBalance::tidy(*p);
  if (!n.isEmpty()) c.reference = QStringLiteral("Bill no. ") + n;
  c.canChangeNumber = !n.isEmpty();
  if (old) c.warn = PromptEntry::oldBooksLine(f);
  QStringList first = confirmationLines(f);
  first << QStringLiteral("Bill total ") + t;
  QStringList second;
  if (const auto cb = l.name("cashBank")) {
    // viaLine gives none when, for example, the money voucher names no party; the account is then
    // still shown, without its type.
    const QString via = viaLine(l).value_or((purchase ? QStringLiteral("from ") : QStringLiteral("into ")) +
                                            PromptBalance::tidy(*cb));
    second << PromptSheets::capital(via) + QStringLiteral(", against this bill");
  }
  second << (cash ? (purchase ? QStringLiteral("Cash paid ") : QStringLiteral("Cash received "))
                  : (purchase ? QStringLiteral("Paid ") : QStringLiteral("Received "))) +
                a;
  c.sections = {{QStringLiteral("1 · ") + (purchase ? QStringLiteral("WHAT YOU BOUGHT") : QStringLiteral("WHAT YOU SOLD")), first},
                {QStringLiteral("2 · ") + (purchase ? QStringLiteral("WHAT YOU PAID") : QStringLiteral("WHAT YOU GOT")), second}};
  // A pair shows ready-worded lines only. The rows built from before and after figures belong to
  // the single check.
  if (balance_ && f.name("party")) {
    const VoucherPartyBalance& b = *balance_;
    for (const VoucherBalanceLine& line : b.lines) {
      if (line.key == QLatin1String("noAfter") || (line.key == QLatin1String("synced") && old) ||
          PromptBalance::repeatsTotal(line, t) || PromptBalance::saysNoChange(b, line))
        continue;
      c.balance << PromptBalance::displayForm(line);
    }
    // Judged on the last line received; old books have that line dropped, so the flag must be
    // false then.
    c.balanceEndsWithSource = !b.lines.empty() && b.lines.back().key == QLatin1String("synced") && !old;
  }
  // Details of both vouchers are gathered in their linked order, so the same key can appear twice,
  // once for each voucher.
  for (const VoucherUnderstanding& r : e) {
    c.attached << attachedLines(r);
    for (const auto& cat : openItems(r)) {
      c.worthKeys << cat.key;
      c.worthTitles << catTitle(cat);
    }
  }
  c.typedLine = words_;
  c.date = dateText(f.dateIso(), true);
  c.amount = f.items().empty() ? f.amount() : std::optional<QString>(json::textOf(f.totals(), "gross"));
  c.postLabel = QStringLiteral("Add both to queue");
  return c;
}

// ---- the road ----

void VoucherPromptScreenState::post() { launchAndLog(postFlow(), kPostingPrefix); }

// Carries one tap through check, choice and send. The screen can change or go away while the sheet
// is open, so it is tested again after that wait before members are used.
QCoro::Task<void> VoucherPromptScreenState::postFlow() {
  if (!understanding_) co_return;
  // A copy, so that what is sent is the voucher the user checked, even if a new reading arrives
  // while the sheet is open.
  const VoucherUnderstanding u = *understanding_;
  // A send under way or a voucher already acknowledged stops here, which keeps a second tap from
  // queueing the same entry twice.
  if (!u.postable() || !canSend(u) || busy_ || posting_ || phase_) co_return;
  const bool pair = u.linked().size() >= 2;
  const PromptPostCheck check = pair ? pairCheckOf(u) : postCheckOf(u);
  QPointer<ScreenState> self(this);
  auto sheet = sheets_->openPostCheck(check);
  const std::optional<QString> choice = co_await std::move(sheet);
  if (!stillShown(self) || !choice) co_return;
  if (*choice == QLatin1String("number")) {
    // Position 0 is the first voucher of the pair, whose number the check showed; -1 stands for a
    // voucher that is not part of a pair.
    auto change = entry_->changeNumber(pair ? 0 : -1);
    co_await std::move(change);
    co_return;
  }
  if (*choice == QLatin1String("add")) {
    // The rows to be flashed belong to the review stage, so the screen returns there first.
    if (stage_ == Stage::Tally) {
      stage_ = Stage::Review;
      refresh();
    }
    if (pair) {
      const auto e = u.linked();
      // Points at the first voucher when it still has open details, otherwise at the second.
      flashRow(openItems(e.front()).empty() ? QStringLiteral("pair1.strip") : QStringLiteral("pair0.strip"));
      co_return;
    }
    flashRow(QStringLiteral("strip"));
    if (check.worthOneWithoutField) {
      auto open = entry_->openDetail(-1, check.worthKeys.front());
      co_await std::move(open);
    }
    co_return;
  }
  // Choices not known here end without sending.
  if (*choice != QLatin1String("post")) co_return;
  // Passed over even when the send then fails, so they are not offered again.
  for (const QString& k : check.worthKeys) passedDetails_.insert(k);
  // Sends the copy taken before the sheet opened; postOne and postPair do their own guard on
  // posting_.
  if (pair) {
    auto send = postPair(u);
    co_await std::move(send);
  } else {
    auto send = postOne(u, check.worthKeys);
    co_await std::move(send);
  }
}

// Turns the acknowledgement into phases, or throws. There is no partial success: one entry that
// cannot be matched makes the whole reply count as unconfirmed, and the callers keep the draft.
VoucherPromptScreenState::SendResult VoucherPromptScreenState::readSendResult(
    const SendReply& reply, const std::vector<VoucherUnderstanding>& sent) {
  // A plain text is no confirmation: the entry may not be queued at all.
  const auto* ack = std::get_if<PromptQueueAcknowledgement>(&reply);
  if (!ack) throw FormatError(kNotChecked);
  std::vector<QString> ids;
  std::set<QString> seen;
  for (const VoucherUnderstanding& r : sent) {
    const QString id = remoteIdOf(r);
    // Replies are matched by id, so a missing id or the same id on two vouchers would make the
    // match ambiguous.
    if (id.isEmpty() || !seen.insert(id).second) throw FormatError(kNoMatch);
    ids.push_back(id);
  }
  // Equal counts, together with distinct ids that are each found below, prove that the reply names
  // exactly the vouchers sent.
  if (ack->size() != ids.size()) throw FormatError(kNoMatch);
  SendResult out;
  bool allPosted = true, anyMoved = false;
  for (size_t i = 0; i < ids.size(); ++i) {
    // The reply may come in another order; phases are stored under the position in which the
    // voucher was sent.
    const auto it = std::find_if(ack->begin(), ack->end(), [&](const auto& p) { return p.first == ids[i]; });
    if (it == ack->end()) throw FormatError(kNoMatch);
    // A status other than queued or posted is read as picked up, so it never claims more than
    // waiting for Tally.
    const PostPhase phase = it->second == PromptQueueStatus::queued   ? PostPhase::Saved
                            : it->second == PromptQueueStatus::posted ? PostPhase::Posted
                                                                      : PostPhase::PickedUp;
    out.updates.insert(int(i), phase);
    allPosted = allPosted && phase == PostPhase::Posted;
    anyMoved = anyMoved || phase != PostPhase::Saved;
  }
  // The overall phase is cautious: posted with posted is Posted, queued with posted is PickedUp,
  // and queued with queued is Saved.
  out.phase = allPosted ? PostPhase::Posted : anyMoved ? PostPhase::PickedUp : PostPhase::Saved;
  out.message = QStringLiteral("Queue status confirmed.");
  return out;
}

namespace {

// Rethrows to tell the failures apart by type: a reply that could not be matched brings its own
// text, anything else gets the caller's advice. The pointer must hold an exception, as rethrowing
// an empty one is undefined.
QString queueFailureText(std::exception_ptr failure, const QString& hint) {
  try {
    std::rethrow_exception(failure);
  } catch (const FormatError& e) {
    return e.userMessage();
  } catch (...) {
    return hint;
  }
}

}  // namespace

QCoro::Task<void> VoucherPromptScreenState::postOne(VoucherUnderstanding u, QStringList) {
  // The callback is optional; without it nothing starts and the screen stays as it is.
  if (!opening_ || !opening_->onPost || posting_) co_return;
  // Runs before the first suspension, so a second call already finds posting_ set.
  beginPosting();
  QPointer<ScreenState> self(this);
  std::exception_ptr failure;
  try {
    auto job = opening_->onPost(u);
    PromptQueueAcknowledgement ack = co_await std::move(job);
    // Read before the screen is touched: a reply that does not match jumps to the failure path
    // with the draft still in place.
    const SendResult result = readSendResult(SendReply(std::move(ack)), {u});
    // The screen may have been destroyed during the send, so from here its members are reached
    // through the guarded pointer.
    auto* me = qobject_cast<VoucherPromptScreenState*>(self.data());
    if (!me) co_return;
    // The draft goes even when the screen is no longer shown: the queue has the entry, and a kept
    // draft would invite sending it again.
    me->clearDraft();
    if (!me->isShown()) co_return;
    // These fields change together before the single refresh, so the After stage is not drawn with
    // a missing phase or time.
    me->posting_ = false;
    me->stage_ = Stage::After;
    me->phase_ = result.phase;
    me->postMessage_ = result.message;
    me->postedAt_ = Clock::instance().nowUtc().toLocalTime();
    // Keeps the voucher as sent, apart from understanding_, which may hold a later reading.
    me->posted_ = u;
    me->refresh();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // If the screen is gone there is nobody to tell, and the failure ends here.
  if (auto* me = qobject_cast<VoucherPromptScreenState*>(self.data()))
    me->showQueueFailure(failure, QStringLiteral("Check the connection and tap Add to queue again. The same "
                                                 "draft is kept."));
}

// Common start of both sends: clears the old toast and error, so that what shows afterwards
// belongs to this attempt.
void VoucherPromptScreenState::beginPosting() {
  hideToast();
  posting_ = true;
  error_.reset();
  refresh();
}

void VoucherPromptScreenState::showQueueFailure(std::exception_ptr failure, const QString& advice) {
  // Released even when the screen is hidden, otherwise later posts would stop at the guard. With
  // phase_ still unset, the same entry can be queued again.
  posting_ = false;
  refresh();
  if (!isShown()) return;
  showToast({QStringLiteral("Queue not confirmed. ") + queueFailureText(failure, advice), nullptr, true});
}

// Sends both vouchers in one callback call and accepts them only together, through the same
// reading of the acknowledgement as a single voucher.
QCoro::Task<void> VoucherPromptScreenState::postPair(VoucherUnderstanding u) {
  if (!opening_ || !opening_->onSendEntries || posting_) co_return;
  const std::vector<VoucherUnderstanding> e = u.linked();
  if (e.size() != 2) {
    // The queue takes exactly two; saying nothing would leave the user waiting for a queueing that never came.
    showToast({QStringLiteral("Queue not confirmed. This line holds more than two vouchers. Enter them one at a time."),
               nullptr, true});
    co_return;
  }
  // Checked for each voucher itself, in addition to the check postFlow made on the reading as a
  // whole.
  if (!e[0].postable() || !e[1].postable()) co_return;
  beginPosting();
  QPointer<ScreenState> self(this);
  std::exception_ptr failure;
  try {
    auto job = opening_->onSendEntries(e);
    PromptQueueAcknowledgement ack = co_await std::move(job);
    const SendResult result = readSendResult(SendReply(std::move(ack)), e);
    auto* me = qobject_cast<VoucherPromptScreenState*>(self.data());
    if (!me) co_return;
    // Happens only after both ids were confirmed; a reply covering one of the two throws earlier
    // and keeps both drafts.
    me->clearDraft();
    if (!me->isShown()) co_return;
    me->pairUpdates_.clear();
    me->posting_ = false;
    me->stage_ = Stage::After;
    me->phase_ = result.phase;
    me->postMessage_ = result.message;
    // Keyed by position, 0 for the first voucher and 1 for the second, the same order as
    // pairPosted_.
    me->pairUpdates_ = result.updates;
    me->postedAt_ = Clock::instance().nowUtc().toLocalTime();
    me->posted_ = e.front();
    // tallyPair reads this copy once a phase is set, so the stage keeps showing what was sent.
    me->pairPosted_ = e;
    me->pairIndex_ = 0;
    me->refresh();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (auto* me = qobject_cast<VoucherPromptScreenState*>(self.data()))
    me->showQueueFailure(failure, QStringLiteral("Check the connection and tap Add both to queue again. The "
                                                 "same drafts are kept."));
}

// ---- the pair in the Tally stage ----

std::vector<VoucherUnderstanding> VoucherPromptScreenState::tallyPair() const {
  // After an acknowledgement the vouchers sent are shown; before it, the ones linked in the
  // current reading.
  if (phase_) return pairPosted_;
  return understanding_ ? understanding_->linked() : std::vector<VoucherUnderstanding>{};
}

std::optional<QString> VoucherPromptScreenState::tallyStamp(std::optional<PostPhase> phase) {
  // Without a phase nothing has been acknowledged, so there is no stamp.
  if (!phase) return std::nullopt;
  switch (*phase) {
    case PostPhase::Saved:
      // Being queued is kept apart from being in Tally, which only the Posted phase states.
      return QStringLiteral("Queued · not in Tally yet");
    case PostPhase::PickedUp:
      return QStringLiteral("Picked up · waiting for Tally confirmation");
    case PostPhase::Posted:
      return QStringLiteral("In Tally");
  }
  // Reached only by a value outside the listed phases.
  return std::nullopt;
}

QStringList VoucherPromptScreenState::pairChips() const {
  QStringList out;
  const auto q = tallyPair();
  // A lone voucher needs no switch. For a pair the labels count from 1 while the index counts from
  // 0.
  if (q.size() < 2) return out;
  for (size_t i = 0; i < q.size(); ++i) out << QString::number(i + 1) + QStringLiteral(" · ") + kindTitle(q[i].kind());
  return out;
}

int VoucherPromptScreenState::pairIndex() const {
  const int n = int(tallyPair().size());
  // The stored index can outlast the pair it was set for: 1 with one voucher left gives 0. An
  // empty list is handled apart, because clamp is undefined when its upper bound of -1 lies below
  // 0.
  return n == 0 ? 0 : std::clamp(pairIndex_, 0, n - 1);
}

// The value is stored as given; pairIndex() brings it into range on reading, as the number of
// vouchers may change in between.
void VoucherPromptScreenState::setPairIndex(int i) {
  if (i == pairIndex_) return;
  pairIndex_ = i;
  refresh();
}

// ---- the party's balance ----

QCoro::Task<void> VoucherPromptScreenState::fetchBalance(VoucherUnderstanding u) {
  // Balances are asked by the party's guid; a party known by name alone gets none.
  const std::optional<QString> g = guidText(u.party());
  if (!g) {
    // Refreshes only when there was something to clear, so repeated readings without a party do
    // not redraw the screen.
    if (balance_ || balanceLoading_ || balanceKey_) {
      balance_.reset();
      balanceKey_.reset();
      balanceLoading_ = false;
      refresh();
    }
    co_return;
  }
  const std::vector<VoucherUnderstanding> linked = u.linked();
  bool pair = linked.size() >= 2 && u.linkedAs().has_value();
  for (const VoucherUnderstanding& l : linked) {
    const auto p = l.payload();
    // The vouchers are asked about together only if each is ready, carries an entries array and
    // has the same party; otherwise their joint effect on one balance cannot be formed.
    if (l.status() != QLatin1String("ready") || !p || !json::array(*p, "entries") || guidText(l.party()) != g) pair = false;
  }
  std::optional<Json> payload;
  if (pair) {
    Json entries = Json::array();
    for (const VoucherUnderstanding& l : linked) {
      const std::optional<Json> linkedPayload = l.payload();  // a copy: the entries walked point into it
      // The array is known to exist, since the loop above turned pair off for a payload without
      // one.
      for (const Json& e : *json::array(*linkedPayload, "entries")) entries.push_back(e);
    }
    payload = Json{{"entries", entries}};
  } else if (u.status() == QLatin1String("ready") && linked.size() < 2) {
    payload = u.payload();
  }
  const std::optional<QString> kind = pair ? u.linkedAs() : u.kind();
  // Party, kind and a hash of the payload, joined by bars. Editing an amount changes the hash and
  // so asks again, while a reading with the same content does not.
  const QString key = *g + QLatin1Char('|') + kind.value_or(QString()) + QLatin1Char('|') +
                      QString::number(qHash(payload ? QString::fromStdString(payload->dump()) : QString()));
  // The same question is already under way or answered.
  if (balanceKey_ == key) co_return;
  // The bar belongs to the comparison: without it a guid "ab1" would also match a key that starts
  // with "ab12".
  const bool sameParty = balanceKey_ && balanceKey_->startsWith(*g + QLatin1Char('|'));
  balanceKey_ = key;
  balanceLoading_ = true;
  // For the same party the old balance stays visible while the new one loads, which avoids a
  // blank; another party's balance must go at once.
  if (!sameParty) balance_.reset();
  refresh();
  if (!opening_ || !opening_->client) co_return;
  QPointer<ScreenState> self(this);
  auto job = opening_->client->partyBalance(opening_->companyGuid, kind, *g, payload, remoteId_);
  const std::optional<VoucherPartyBalance> reply = co_await std::move(job);
  auto* me = qobject_cast<VoucherPromptScreenState*>(self.data());
  // A later call has changed the key if the voucher moved on meanwhile; this reply then belongs to
  // an older question and is dropped.
  if (!me || me->balanceKey_ != key) co_return;
  me->balance_ = reply;
  me->balanceLoading_ = false;
  // A failed request forgets its key, so the next completed read asks again.
  if (!reply) me->balanceKey_.reset();
  me->refresh();
}
