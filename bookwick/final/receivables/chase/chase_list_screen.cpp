/*
 * Keeps the state behind the chase list: one reply is read and checked, and the tabs, lines, card
 * and customer detail are derived from it. Opening stores the inputs and starts a reload; the
 * fetch clears the old answer and parks the new one, which is then accepted or refused, and the
 * settled status finishes the job. The index, the call rows and the tab rows point into the held
 * reply, so they must be cleared or rebuilt whenever it changes. User actions change a few fields,
 * remake the lines or the detail, and signal the view last.
 */
#include "final/receivables/chase/chase_list_screen.h"

#include "core/async.h"
#include "core/errors.h"
#include "core/log.h"
#include "final/receivables/chase/chase_counting_sheet.h"
#include "final/receivables/chase/chase_reminder_sheet.h"
#include "final/receivables/chase/chase_texts.h"
#include "final/receivables/receivables_loaders.h"
#include "kits/base/dialog_host.h"
#include "kits/base/navigator.h"
#include "kits/base/page_action.h"
#include "kits/base/screen_ids.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "kits/final_shared/audit_dates.h"
#include "kits/qb/final_question_api.h"
#include "kits/qb/qb_widgets.h"
#include "kits/report/onb_fmt.h"
#include "services/api/cloud_route.h"

#include <QPointer>
#include <nlohmann/json.hpp>

using namespace chase;

namespace {

const QString kLog = QStringLiteral("[CHASE] ");

// The first key with a non-empty text wins, so an empty companyName falls through to company.
QString prop(const QVariantMap& p, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    const QVariant v = p.value(QString::fromLatin1(k));
    if (v.isValid() && !v.isNull() && !v.toString().isEmpty()) return v.toString();
  }
  return {};
}

// Accepts a route, or a question API whose customer route is taken, under any of three names in
// this order. A null pointer under one name does not end the search; the next name is tried.
CallRoutePtr routeIn(const QVariantMap& p) {
  for (const char* key : {"rpc", "call", "api"}) {
    const QVariant v = p.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull()) continue;
    if (v.canConvert<CallRoutePtr>())
      if (CallRoutePtr r = v.value<CallRoutePtr>()) return r;
    if (v.canConvert<std::shared_ptr<const FinalQuestionApi>>())
      if (const auto a = v.value<std::shared_ptr<const FinalQuestionApi>>()) return a->customerRoute();
  }
  return nullptr;
}

// Without hyphens, dates from different openers compare as equal and sort by time as plain text:
// 2024-04-01 becomes 20240401.
QString ymdOf(QString t) { return t.remove(u'-'); }

const Json& listOf(const Json& reply, const char* member) { return at(at(reply, member), "export_rows"); }

std::vector<const Json*> pointers(const Json& list) {
  std::vector<const Json*> out;
  if (list.is_array())
    for (const Json& r : list) out.push_back(&r);
  return out;
}

QString plural(std::int64_t n, const char* one, const char* many) {
  return QString::number(n) + u' ' + QString::fromUtf8(n == 1 ? one : many);
}

// The exact text is filled when exactUnder has something to show for the amount. A null raw value
// means that there is no source figure, and the text is then made from the amount itself.
QVariantMap amountBlock(std::optional<double> amount, const Json& raw) {
  return {{QStringLiteral("amount"), shortMoney(amount)},
          {QStringLiteral("exact"), exactUnder(amount).isEmpty() ? QString() : QbMoney::exactText(raw.is_null() ? Json(amount.value_or(0)) : raw)}};
}

}  // namespace

QCoro::Task<std::optional<QString>> ChaseListServices::chooseAsOn(DialogHost* host, QString asOn, QString earliest) {
  // An empty earliest date is handed on as no value, not as an empty string.
  return chooseAuditAsOnDate(host, std::move(asOn), nullptr, earliest.isEmpty() ? std::nullopt : std::optional<QString>(earliest));
}

void ChaseListServices::open(QString id, QVariantMap p) { Navigator::instance().open(id, p); }

void ChaseListServices::close() { Navigator::instance().back(); }

ChaseListState::ChaseListState(QObject* parent)
    : ScreenState(parent), rows_(makeChaseLines(this)), previewRows_(makeChaseLines(this)), tabs_(makeChaseLines(this)) {
  setLogPrefix(kLog);
}

ChaseListState::~ChaseListState() = default;

void ChaseListState::open(const QVariantMap& p) { open(p, routeIn(p)); }

// May be called again while the page is open. The same company and dates keep the answer and just
// signal the view, other dates read again, and another company also drops the search and the
// selected customer.
void ChaseListState::open(const QVariantMap& p, CallRoutePtr rpc) {
  const QString company = prop(p, {"companyGuid"});
  // An opener without dates: the financial year to today.
  const auto [from, asOn] = receivables_loaders::periodOr(ymdOf(prop(p, {"fromDate", "fromYmd"})),
                                                          ymdOf(prop(p, {"asOn", "asOnYmd", "toYmd", "toDate"})));
  companyName_ = prop(p, {"companyName", "company"});
  // Kept in two forms: givenRpc_ as the opener passed it, possibly null, for handing on to the
  // detail and the full page, and rpc_ for this page's own reads.
  givenRpc_ = rpc;
  rpc_ = orCloud(std::move(rpc));
  preview_ = p.value(QStringLiteral("preview")).toBool();
  pencil_ = p.value(QStringLiteral("pencil")).toBool();
  fromCustomer_ = p.value(QStringLiteral("fromCustomer")).toBool();
  // A missing entry gives a default PageAction, so an action from an earlier open is replaced, not
  // kept.
  const PageAction history = p.value(QStringLiteral("onOverdueHistory")).value<PageAction>();
  onOverdueHistory_ = history.run;
  // Stands after the names, flags and actions are stored, so these are renewed even when no new
  // read is needed.
  if (started_ && company == companyGuid_ && asOn == inputAsOn_ && from == inputFrom_) {
    changed();
    return;
  }
  // Taken from the first open alone; opening again leaves the tab and the customer as they are.
  if (!started_) {
    ledgerArg_ = prop(p, {"ledgerGuid"});
    stuck_ = p.value(QStringLiteral("stuck")).toBool();
  }
  // The selection, the missing name and the remembered bucket belong to a ledger of the old
  // company and must not be looked for in the new company's reply.
  if (started_ && company != companyGuid_) {
    search_.clear();
    selected_.reset();
    selectedLedger_.reset();
    missingName_.reset();
    keptBucket_.reset();
  }
  companyGuid_ = company;
  // inputAsOn_ and inputFrom_ hold what the opener asked for, asOn_ and fromDate_ what is being
  // read. A date picked on the page changes the second pair alone, so opening again with the same
  // inputs keeps the picked date.
  inputAsOn_ = asOn;
  inputFrom_ = from;
  asOn_ = asOn;
  fromDate_ = from;
  started_ = true;
  setShown(true);
  changed();
  launchAndLog(reload(), kLog);
}

void ChaseListState::close() {
  // Stops a read in progress; once the page is not shown, applyAsOn also ignores a date that is
  // still being picked.
  cancel();
  setShown(false);
}

QCoro::Task<Json> ChaseListState::fetch() {
  // The opener's ledger is used by the first fetch alone. The flag is set in any case, so going
  // back to the list and reloading does not open that customer again.
  if (!selectedLedger_ && !ledgerArgUsed_ && !ledgerArg_.isEmpty()) selectedLedger_ = ledgerArg_;
  ledgerArgUsed_ = true;
  // The name is saved before the new answer arrives, so that acceptReply can still say who is
  // missing on the new date. A customer already missing keeps his name through further reloads.
  noted_ = selected_ ? std::optional<QString>(text(at(*selected_, "customer"))) : missingName_;
  // Everything that points into the old reply is cleared before the wait. relist has to follow the
  // reset, because tabRows_ and matching_ still hold addresses in the old reply until it runs.
  reply_.reset();
  index_.clear();
  countSections();
  call_ = {};
  card_ = {};
  visible_ = 5;
  relist();
  remakeDetail();
  changed();
  // Local copies, since the page can be gone by the time the read ends; after the wait, members
  // may be touched only if self is still set. The log line in the catch uses the copy of the date
  // for the same reason.
  const QString company = companyGuid_, asOn = asOn_;
  const CallRoutePtr route = rpc_;
  // Kept on the state only while it lives: a page left during the read takes its state with it.
  const QPointer<ScreenState> self(this);
  try {
    auto read = route->call(QString::fromLatin1(kCallName), request(company, asOn));
    Json got = co_await std::move(read);
    if (self) pendingReply_ = std::move(got);
    // The base checks the token and calls acceptReply at once; the answer itself is kept here, not copied.
    co_return Json(true);
  } catch (const std::exception& e) {
    vlog::print(kLog + QStringLiteral("as on %1 failed: %2").arg(asOn, ::errorText(e)));
    throw;
  }
}

// Ignores its argument, which is just the marker returned by fetch, and takes the real answer from
// pendingReply_. A refused answer is thrown on and reply_ stays empty, as fetch left it.
bool ChaseListState::acceptReply(const Json&) {
  Json reply = std::move(pendingReply_);
  pendingReply_ = Json();
  try {
    validate(reply, companyGuid_, asOn_, preview_);
  } catch (const std::exception& e) {
    vlog::print(kLog + QStringLiteral("as on %1 refused: %2").arg(asOn_, ::errorText(e)));
    throw;
  }
  // Moved into place first, so the index is made from the held value. The steps after it depend on
  // each other: the section counts and the calls need the index, and the card needs the calls.
  reply_ = std::move(reply);
  const Json& held = *reply_;
  index_ = rowsByLedger(held, companyGuid_);
  countSections();
  call_ = callToday(held, index_);
  card_ = answerCard(held, call_);
  // Until the user picks a tab, the first section with entries is opened: an empty late list and
  // two customers due now open "due_now". If all three are empty, "late" stays.
  if (!userPicked_) {
    section_ = QStringLiteral("late");
    for (const char* s : {"late", "due_now", "not_due"}) {
      const Json& list = at(at(held, "chase_summary"), s);
      if (list.is_array() && !list.empty()) {
        section_ = QString::fromLatin1(s);
        break;
      }
    }
  }
  selected_.reset();
  missingName_.reset();
  // Looks for the selected customer again in the new answer, so a change of date keeps his page
  // open.
  if (selectedLedger_) {
    const Json* found = nullptr;
    // checked marks the lists whose rows validate has compared with the company; rows of the
    // others must carry the company's GUID to count.
    const struct {
      const char* member;
      bool checked;
    } kLists[] = {{nullptr, true}, {"unassessed_review", true}, {"stuck", false}, {"not_due", true}, {"paid_out", false}, {"small_leftovers", false}};
    // Nothing stops the loop at a match, so the last one wins: a ledger in both export_rows and
    // not_due opens with its not_due row. The order of the lists is therefore part of the result,
    // and it is not the same as in rowsByLedger.
    for (const auto& l : kLists) {
      const Json& list = l.member ? listOf(held, l.member) : at(held, "export_rows");
      if (!list.is_array()) continue;
      for (const Json& r : list)
        if (r.is_object() && text(at(r, "ledger_guid")) == *selectedLedger_ && (l.checked || text(at(r, "company_guid")) == companyGuid_))
          found = &r;
    }
    // The row is copied, so the selection does not point into the reply. If he is not found but
    // his name is known, the page says that he is missing and keeps his ledger, so another date
    // can find him again. Without a name it falls back to the list.
    if (found) selected_ = *found;
    else if (noted_) missingName_ = noted_;
    else selectedLedger_.reset();
  }
  visible_ = 5;
  relist();
  remakeDetail();
  changed();
  return true;
}

// The view gets one fixed sentence for any error; the error's own text goes to the log.
QString ChaseListState::failureText(const std::exception&) { return QStringLiteral("The chase list could not be loaded"); }

void ChaseListState::statusSettled() {
  // A failed read must leave nothing on the page from an answer, so the derived state is emptied
  // here as in fetch.
  if (status() == Status::Failed) {
    reply_.reset();
    index_.clear();
    countSections();
    call_ = {};
    card_ = {};
    relist();
    remakeDetail();
  } else if (phase() == Phase::Detail && !detail_) {
    // The reply picked the customer the page was opened on while the read was still in progress: his
    // detail is made now that the read is over.
    remakeDetail();
  }
  changed();
}

// The status is asked before the contents, so a selection kept during a reload still shows as
// loading. A missing customer is asked before a selected one.
ChaseListState::Phase ChaseListState::phase() const {
  if (status() == Status::Loading || status() == Status::Idle) return Phase::Loading;
  if (status() == Status::Failed || !reply_) return Phase::Failed;
  if (missingName_) return Phase::Missing;
  if (selected_) return Phase::Detail;
  return Phase::List;
}

bool ChaseListState::backShown() const { return phase() == Phase::Detail || phase() == Phase::Missing; }

// The section is what remains when no flag is set; section_ keeps its value while one of the other
// tabs is open.
ChaseListState::Tab ChaseListState::tab() const {
  if (small_) return Tab::small;
  if (stuck_) return Tab::stuck;
  if (terms_) return Tab::terms;
  return Tab::section;
}

// The three side lists are read straight from the reply in their own order. A section is a list of
// GUIDs resolved through the index, so an entry without a row is left out. The pointers last as
// long as reply_ does.
std::vector<const Json*> ChaseListState::rowsOfTab() const {
  if (!reply_) return {};
  switch (tab()) {
    case Tab::small: return pointers(listOf(*reply_, "small_leftovers"));
    case Tab::stuck: return pointers(listOf(*reply_, "stuck"));
    case Tab::terms: return pointers(listOf(*reply_, "unassessed_review"));
    case Tab::section: return sectionRows(*reply_, index_, section_);
  }
  return {};
}



void ChaseListState::pickTab(const QString& section, bool small, bool stuck, bool terms) {
  section_ = section;
  small_ = small;
  stuck_ = stuck;
  terms_ = terms;
  // From now on a new reply keeps this tab instead of choosing the first section with entries.
  userPicked_ = true;
  visible_ = 5;
  relist();
  changed();
}

void ChaseListState::pickTabKey(const QString& key) {
  // The three side tabs pass the current section along unchanged; any other key is taken as a
  // section name as it stands.
  if (key == u"terms") pickTab(section_, false, false, true);
  else if (key == u"stuck") pickTab(section_, false, true, false);
  else if (key == u"small") pickTab(section_, true, false, false);
  else pickTab(key);
}

QVariantList ChaseListState::tabs() const {
  QVariantList out;
  if (!reply_) return out;
  const auto tabItem = [&out](const QString& key, const QString& name, std::int64_t count, bool selected) {
    // Non-breaking spaces around the dot keep the name and its count on one line.
    out << QVariantMap{{QStringLiteral("key"), key},
                       {QStringLiteral("label"), name + QStringLiteral("\u00A0·\u00A0") + QString::number(count)},
                       {QStringLiteral("selected"), selected}};
  };
  const bool plain = tab() == Tab::section;
  tabItem(QStringLiteral("late"), QStringLiteral("Late"), sectionCounts_[0], plain && section_ == u"late");
  tabItem(QStringLiteral("due_now"), QStringLiteral("Due now"), sectionCounts_[1], plain && section_ == u"due_now");
  tabItem(QStringLiteral("not_due"), QStringLiteral("Not due"), sectionCounts_[2], plain && section_ == u"not_due");
  // Side tabs take their number from the list's match_count, while the sections above use the rows
  // found by countSections. Check terms is offered even at 0; Stuck and Small leftovers appear
  // from 1 up.
  tabItem(QStringLiteral("terms"), QStringLiteral("Check terms"), asInt(at(at(*reply_, "unassessed_review"), "match_count")), terms_);
  const std::int64_t stuck = asInt(at(at(*reply_, "stuck"), "match_count")), small = asInt(at(at(*reply_, "small_leftovers"), "match_count"));
  if (stuck > 0) tabItem(QStringLiteral("stuck"), QStringLiteral("Stuck"), stuck, stuck_);
  if (small > 0) tabItem(QStringLiteral("small"), QStringLiteral("Small leftovers"), small, small_);
  return out;
}

ChaseListHead ChaseListState::head() const {
  if (!reply_) return {};
  const Json& summary = at(*reply_, "chase_summary");
  QString title, note, tone;
  // Left without a value for Check terms, which has no total; the heading then gets an empty
  // amount text.
  std::optional<double> amount;
  bool late = false;
  switch (tab()) {
    case Tab::small:
      title = QStringLiteral("Small leftovers");
      amount = money(at(summary, "small_leftover_total"));
      tone = QStringLiteral("muted");
      note = QStringLiteral("Only small amounts are left open: a rupee or less, or a little left on a bill he has otherwise paid. Not chased; still part of his balance, as in Tally.");
      break;
    case Tab::stuck:
      title = QStringLiteral("Stuck money");
      amount = money(at(summary, "stuck_total"));
      tone = QStringLiteral("muted");
      note = QStringLiteral("Nothing he owes is younger than twice his usual paying time or 180 days, whichever is longer, and he has not paid or bought in that time. Kept off today’s calls; his balance still counts.");
      break;
    case Tab::terms:
      title = QStringLiteral("Check terms");
      tone = QStringLiteral("muted");
      note = QStringLiteral("No usable terms or paying history, so the app cannot judge when these are due. Check terms before asking for payment.");
      break;
    case Tab::section:
      if (section_ == u"due_now") {
        title = QStringLiteral("Due now");
        amount = money(at(summary, "due_now_only_total"));
        tone = QStringLiteral("dueNow");
        note = QStringLiteral("Nothing late yet. Inside the due-now window, so a friendly reminder, not a chase.");
        // The heading counts just the customers listed in this tab. Money that is due now from
        // customers already under Late is told in an added sentence, and left unsaid when it is
        // zero or absent.
        const std::optional<double> more = money(at(summary, "due_now_from_late_total"));
        if (more && *more > 0) note += u' ' + shortMoney(more) + QStringLiteral(" more is due now from customers under Late.");
      } else if (section_ == u"not_due") {
        title = QStringLiteral("Not due yet");
        amount = money(at(summary, "not_due_only_total"));
        tone = QStringLiteral("notDue");
        note = QStringLiteral("Nothing to ask for today. They come up here when their bills fall due.");
        const std::optional<double> more = money(at(summary, "not_due_from_listed_total"));
        if (more && *more > 0) note += u' ' + shortMoney(more) + QStringLiteral(" more is not due yet from customers under Late and Due now.");
      } else {
        title = QStringLiteral("Late");
        amount = money(at(summary, "late_sales_total"));
        tone = QStringLiteral("overdue");
        late = true;
        note = QStringLiteral("Past the due-now window: the Tally due date, else his own paying days, else the company’s.");
      }
  }
  // Counts the whole tab, not the search matches, so the heading does not change while the user
  // types.
  const std::int64_t count = std::int64_t(tabRows().size());
  return {.title = title + QStringLiteral(" · ") + plural(count, "customer", "customers"),
          .amount = amount ? shortMoney(amount) : QString(),
          .tone = tone,
          .late = late,
          .note = note};
}

void ChaseListState::setSearch(const QString& text) {
  search_ = text;
  // Starts again at five rows, so the length reached by loading more does not carry over into a
  // new search.
  visible_ = 5;
  relist();
  changed();
}

void ChaseListState::loadMore() {
  visible_ += 10;
  relist();
  changed();
}

QString ChaseListState::emptyLine() const {
  if (!reply_ || !matchingRows().empty()) return {};
  // Asked before the tab's own lines: the tab may well have customers when the search has none.
  if (!search_.trimmed().isEmpty()) return QStringLiteral("No customer matches this search.");
  switch (tab()) {
    case Tab::small: return QStringLiteral("No small leftovers on this date.");
    case Tab::stuck: return QStringLiteral("No stuck money on this date.");
    case Tab::terms: return QStringLiteral("No customers need a terms check on this date.");
    case Tab::section: break;
  }
  if (section_ == u"due_now") return QStringLiteral("Nobody is due now on this date.");
  if (section_ == u"not_due") return QStringLiteral("Nobody is waiting with only bills not yet due.");
  return QStringLiteral("Nobody needs a follow-up on this date. This does not mean Receivables is zero.");
}

QString ChaseListState::moreText() const {
  // With 23 matches and 5 visible, 18 are left and the text offers 10; at 15 visible it offers the
  // last 8. Once visible_ passes the matches, left is negative and no text is given.
  const int left = int(matchingRows().size()) - visible_;
  return left > 0 ? QStringLiteral("Load %1 more customers").arg(std::min(10, left)) : QString();
}

QString ChaseListState::countLine() const {
  const int matching = int(matchingRows().size());
  if (!reply_ || matching == 0) return {};
  const int total = search_.trimmed().isEmpty() ? int(tabRows().size()) : matching;
  // visible_ grows in tens and can pass the number of matches, so it is capped: 12 matches with
  // visible_ at 15 read "12 of 12 customers". During a search the total is that of the matches.
  return QStringLiteral("%1 of %2").arg(std::min(visible_, matching)).arg(total) + (total == 1 ? QStringLiteral(" customer") : QStringLiteral(" customers"));
}

// Sends all three signals, so call it after the fields and the line models are up to date.
void ChaseListState::changed() {
  Q_EMIT framed();
  Q_EMIT answered();
  Q_EMIT listed();
}

// Has to run after the index is made and before relist, because tabs reads these counts. Without a
// reply they are all 0.
void ChaseListState::countSections() {
  static const QString kSections[] = {QStringLiteral("late"), QStringLiteral("due_now"), QStringLiteral("not_due")};
  for (int i = 0; i < 3; ++i) sectionCounts_[i] = reply_ ? int(sectionRows(*reply_, index_, kSections[i]).size()) : 0;
}

// Rebuilds the tab, customer and preview lines from the held reply and the current tab, search and
// length. matching_ keeps all the matches for the counts, while lines are made for the first
// visible_ of them; without a reply the models are emptied.
void ChaseListState::relist() {
  tabRows_ = rowsOfTab();
  matching_.clear();
  const QString needle = search_.trimmed().toLower();
  for (const Json* r : tabRows_)
    if (needle.isEmpty() || text(at(*r, "customer")).contains(needle, Qt::CaseInsensitive)) matching_.push_back(r);
  std::vector<ChaseLine> tabLines;
  for (const QVariant& t : tabs()) tabLines.push_back({t.toMap().value(QStringLiteral("key")).toString(), t.toMap()});
  tabs_->setRows(std::move(tabLines));
  std::vector<ChaseLine> lines;
  if (reply_) {
    const std::vector<const Json*>& matching = matching_;
    const QString order = [&] {
      // asMap gives a copy: it must outlive the reference into it.
      const Json selections = asMap(at(*reply_, "selections"));
      const Json& o = at(selections, "order");
      return o.is_null() ? QStringLiteral("mostMoney") : text(o);
    }();
    const Tab t = tab();
    for (int i = 0; i < int(matching.size()) && i < visible_; ++i) {
      const Json& r = *matching[size_t(i)];
      const QString guid = text(at(r, "ledger_guid"));
      QVariantMap m{{QStringLiteral("guid"), guid}, {QStringLiteral("name"), text(at(r, "customer"))},
                    {QStringLiteral("notes"), rowNotes(r)}};
      if (t == Tab::section) {
        // Any section name other than the two named here is treated as late, in the bucket and the
        // amount key below as well as in head.
        const bool late = section_ != u"due_now" && section_ != u"not_due";
        const Bucket b = section_ == u"due_now" ? Bucket::dueNow : section_ == u"not_due" ? Bucket::notDue : Bucket::overdue;
        const char* key = section_ == u"due_now" ? "due_now_sales_amount" : section_ == u"not_due" ? "not_due_sales_amount" : "late_sales_amount";
        // Adds the amount and its exact text to the row's own map. The raw value goes along so
        // that the exact text is made from the reply's figure.
        m.insert(amountBlock(money(at(r, key)), at(r, key)));
        m.insert(QStringLiteral("kind"), int(AnswerRow));
        m.insert(QStringLiteral("cue"), rowCue(r, b));
        m.insert(QStringLiteral("cueLate"), late);
        m.insert(QStringLiteral("chip"), late && isTrue(r, "still_buying"));
        m.insert(QStringLiteral("tds"), late && isTrue(r, "tds_like_late") ? shortNote(r) : QString());
      } else {
        const Bucket b = t == Tab::terms ? Bucket::unknown : openingBucket(r);
        // Stuck and small rows have amounts of their own; when one is absent, or on Check terms,
        // the amount of the bucket is used. The null passed below makes the exact text follow
        // whichever amount was chosen.
        std::optional<double> amount;
        if (t == Tab::stuck) amount = money(at(r, "stuck_amount"));
        if (t == Tab::small) amount = money(at(r, "small_amount"));
        if (!amount) amount = bucketAmount(r, b);
        m.insert(amountBlock(amount, Json()));
        m.insert(QStringLiteral("kind"), int(CustomerRow));
        m.insert(QStringLiteral("label"), bucketLabel(b));
        m.insert(QStringLiteral("tone"), b == Bucket::unknown || b == Bucket::paidOut ? QStringLiteral("muted") : bucketName(b));
        m.insert(QStringLiteral("cue"), t == Tab::small   ? smallCue(r)
                                        : t == Tab::stuck ? QStringLiteral("Stuck: no sale and no payment for twice his paying time or 180 days")
                                                          : QStringLiteral("Payment terms need checking"));
        m.insert(QStringLiteral("order"), rankFigure(r, order).value_or(QString()));
      }
      // The line is keyed by the ledger and not by its position, so a customer keeps his key when
      // the order changes.
      lines.push_back({QStringLiteral("chase-row-") + guid, std::move(m)});
    }
  }
  rows_->setRows(std::move(lines));
  std::vector<ChaseLine> preview;
  if (reply_ && preview_) {
    // The preview follows export_rows in the reply's order, with no tab or search applied, but
    // shares visible_ with the list. validate has made sure that this is an array, so its size and
    // positions can be used directly.
    const Json& list = at(*reply_, "export_rows");
    for (int i = 0; i < int(list.size()) && i < visible_; ++i) {
      const Json& r = list[size_t(i)];
      preview.push_back({QStringLiteral("chase-row-") + text(at(r, "ledger_guid")), previewRow(r, i == 0)});
    }
  }
  previewRows_->setRows(std::move(preview));
}

QVariantMap ChaseListState::previewRow(const Json& r, bool first) const {
  const QString guid = text(at(r, "ledger_guid"));
  const Bucket b = openingBucket(r);
  const std::optional<double> total = money(at(r, "amount"));
  const double overdue = bucketAmount(r, Bucket::overdue).value_or(0);
  // Money that is overdue only in small tails does not count as live, so it gets the ordinary cue
  // instead of the bold overdue figure.
  const bool liveOverdue = overdue > 0 && hasLiveBill(r, Bucket::overdue);
  const bool split = hasDashboardSplit(r);
  QVariantList bar, legend;
  if (split) {
    const std::vector<BarPart> parts = barParts(false, r);
    // The last argument is 1 for a single part and grows by 2 with each further one, so three
    // parts give 5. The widths are matched to the parts by position below.
    const std::vector<double> widths = barWidths(parts, total.value_or(0), 1.0 + 2.0 * double(parts.size() - 1));
    for (size_t i = 0; i < parts.size(); ++i) {
      const QString tone = bucketTone(r, parts[i].bucket);
      bar << QVariantMap{{QStringLiteral("tone"), tone}, {QStringLiteral("fraction"), widths[i]}};
      legend << QVariantMap{{QStringLiteral("key"), QStringLiteral("chase-legend-") + bucketName(parts[i].bucket) + u'-' + guid},
                            {QStringLiteral("tone"), tone},
                            {QStringLiteral("label"), parts[i].bucket == Bucket::overdue && !hasLiveBill(r, Bucket::overdue)
                                                          ? QStringLiteral("Overdue · small tail")
                                                          : bucketLabel(parts[i].bucket)}};
    }
  }
  // Three outcomes: true gives "From Tally", false gives "Estimated", and no value gives no badge.
  const std::optional<bool> tally = cueFromTally(r, b);
  QVariantMap m{{QStringLiteral("guid"), guid},
                {QStringLiteral("name"), text(at(r, "customer"))},
                {QStringLiteral("first"), first},
                {QStringLiteral("late"), b == Bucket::overdue},
                {QStringLiteral("pencilCue"), liveOverdue ? shortMoney(overdue) + QStringLiteral(" overdue") : rowCue(r, b)},
                {QStringLiteral("pencilCueBold"), liveOverdue},
                {QStringLiteral("pencilCueLate"), liveOverdue || b == Bucket::overdue},
                {QStringLiteral("cue"), rowCue(r, b)},
                {QStringLiteral("badge"), tally ? (*tally ? QStringLiteral("From Tally") : QStringLiteral("Estimated")) : QString()},
                {QStringLiteral("badgeTally"), tally.value_or(false)},
                {QStringLiteral("total"), shortMoney(total)},
                {QStringLiteral("exact"), exactUnder(total).isEmpty() ? QString() : QbMoney::exactText(at(r, "amount"))},
                {QStringLiteral("split"), split},
                {QStringLiteral("bar"), bar},
                {QStringLiteral("barLabel"), split ? barLabel(barParts(false, r)) : QString()},
                {QStringLiteral("legend"), legend}};
  return m;
}

// Replaces the detail instead of updating it. Whether one is wanted depends on phase, so a call
// during loading just removes the old one and statusSettled makes the new one later.
void ChaseListState::remakeDetail() {
  const bool want = phase() == Phase::Detail && selected_;
  if (detail_) {
    // Deleted later, not at once, because this can be reached from a call that the old detail or
    // its view is still inside.
    detail_->deleteLater();
    detail_ = nullptr;
  }
  if (want) {
    QPointer<ChaseListState> self(this);
    ChaseDetailState::Inputs in;
    in.row = *selected_;
    in.companyGuid = companyGuid_;
    in.companyName = companyName_;
    in.fromDate = fromDate_;
    in.asOn = asOn_;
    // The bucket last chosen for this customer is handed back, so a detail remade after a reload
    // can open where the user was. The callback below stores it and checks its guarded pointer
    // first, as it may run after this state is gone.
    in.remembered = keptBucket_;
    in.onBucket = [self](Bucket b) {
      if (self) self->keptBucket_ = b;
    };
    // The route as the opener gave it, possibly null, and not the one settled for this page.
    in.rpc = givenRpc_;
    in.onOverdueHistory = onOverdueHistory_;
    detail_ = new ChaseDetailState(std::move(in), this);
    detail_->setServices(services_->detail);
    detail_->setDialogs(dialogs());
  }
  Q_EMIT detailChanged();
}

// A GUID that is not in the index does nothing. The row is copied, and the remembered bucket is
// dropped because it belonged to the customer before.
void ChaseListState::openRow(const QString& ledgerGuid) {
  const Json* row = index_.value(ledgerGuid, nullptr);
  if (!row) return;
  selected_ = *row;
  selectedLedger_ = ledgerGuid;
  keptBucket_.reset();
  remakeDetail();
  changed();
}

void ChaseListState::showList() {
  selected_.reset();
  selectedLedger_.reset();
  missingName_.reset();
  keptBucket_.reset();
  remakeDetail();
  changed();
}

void ChaseListState::backToList() {
  // A page opened from a customer for one ledger leaves altogether instead of showing a list that
  // the user did not come from.
  if (fromCustomer_ && !ledgerArg_.isEmpty()) {
    services_->close();
    return;
  }
  showList();
}

bool ChaseListState::takeBack() {
  // True means that the step back was used up here by returning to the list. For a page opened
  // from a customer it is left to the caller.
  if (!fromCustomer_ && (phase() == Phase::Detail || phase() == Phase::Missing)) {
    backToList();
    return true;
  }
  return false;
}

void ChaseListState::chooseAsOn() {
  if (status() == Status::Loading) return;
  // The lambda captures nothing on purpose of lifetime: a coroutine keeps its parameters in its
  // own frame, but captures live in the lambda object, which is gone once this statement ends.
  [](QPointer<ChaseListState> self) -> QCoro::Task<void> {
    std::optional<QString> picked;
    try {
      auto choice = self->services_->chooseAsOn(self->dialogs(), self->asOn_, self->fromDate_);
      picked = co_await std::move(choice);
    } catch (const std::exception& e) {
      vlog::print(kLog + QStringLiteral("as on choice failed: ") + ::errorText(e));
      co_return;
    }
    // The page may have been closed and deleted while the date dialog was open.
    if (!self) co_return;
    auto applied = self->applyAsOn(picked);
    co_await std::move(applied);
  }(this);
}

QCoro::Task<void> ChaseListState::applyAsOn(std::optional<QString> picked) {
  if (!isShown() || !picked || *picked == asOn_) co_return;
  asOn_ = *picked;
  // Keeps the period from running backwards: with a start of 20240401, picking 20240315 moves the
  // start to 20240315 too. Comparing as text works because the dates are written year first at a
  // fixed width.
  if (!fromDate_.isEmpty() && asOn_ < fromDate_) fromDate_ = asOn_;
  co_await reload();
}

QStringList ChaseListState::rulesParagraphs() const {
  QStringList p{
      QStringLiteral("Payment timing comes from the Tally due date where credit terms are recorded, then from the customer’s own payment history. “Usually pays” uses that customer’s history. “Company pattern” means his own history is too short, so the company’s usual payment time is used."),
      QStringLiteral("A Tally due date is Due now from 3 days before it up to the date itself, and Overdue from the next day."),
      QStringLiteral("Where Tally has no due date, the date comes from the usual paying time: bill date plus his usual days, or the company pattern. That is an estimate, not a Tally due date. A bill is Due now from 3 days before it to 10 days after it, and Overdue from the 11th day after."),
      QStringLiteral("Stuck money: nothing he owes is younger than twice his usual paying time or 180 days, whichever is longer, and he has not paid or bought anything in that time. He is kept off today’s calls and listed under Stuck; his balance still counts."),
      QStringLiteral("Oldest bill and days past the usual time leave out small tails. Those tails are still owed and are listed, marked, inside their bucket."),
      QStringLiteral("Not due does not include Due now. Amounts include GST, as on ") + OnbFmt::fullDate(std::optional<QString>(asOn_)) + u'.',
      QStringLiteral("Each balance bar splits that customer’s own balance. Bar lengths do not compare customer balances. Where the balance includes other entries, open the customer for the full breakdown.")};
  // These two rules are worded by the reply itself and are added when it carries them as text;
  // without a reply the fixed paragraphs still stand.
  if (reply_) {
    const Json& info = at(*reply_, "field_info");
    for (const char* key : {"tax_withheld_rate", "is_doubtful"})
      if (at(info, key).is_string()) p << text(at(info, key));
  }
  p << QStringLiteral("Order: the most late money first; then customers with money due now; then those with nothing due yet.")
    << QStringLiteral("Call today: every customer with late money from your sales, the most late money first. The biggest three are named; the rest are one tap away. Stuck money and money you paid out have their own lines.")
    << QStringLiteral("Still buying: a sale within twice his usual gap between sales, never less than 30 days and never more than 90. It is a note on his row, never a reason to leave him off.")
    << QStringLiteral("Money you paid a customer (a Payment entry in his account) is never called late; it is shown on its own.")
    << QStringLiteral("A customer whose only open money is small leftovers (a rupee or less, or a few rupees left on a bill he has mostly paid) is not chased; his balance stays in Receivables.")
    << QStringLiteral("Late on the card leaves out small leftovers of bills already mostly paid; a customer's Overdue column keeps them, so the two can differ by those small amounts.")
    << QStringLiteral("Days late count from the end of the due-now window.");
  if (reply_) {
    const Json& excluded = at(*reply_, "excluded");
    const struct {
      const char* key;
      const char* one;
      const char* many;
    } kParts[] = {{"own_ledger_customers", "own-company ledger", "own-company ledgers"},
                  {"not_yet_due_customers", "customer with no bill due now, overdue or of unknown timing",
                   "customers with no bill due now, overdue or of unknown timing"},
                  {"dust_only_customers", "customer with only small tails left", "customers with only small tails left"},
                  {"stuck_customers", "customer with stuck money, listed under Stuck", "customers with stuck money, listed under Stuck"}};
    // Kinds without a count in the reply are passed over. One own-company ledger and three stuck
    // customers read "1 own-company ledger, 3 customers with stuck money, listed under Stuck"
    // after the opening words; with no counts the whole paragraph is left out.
    QStringList parts;
    for (const auto& k : kParts)
      if (const std::optional<std::int64_t> n = nullableInt(at(excluded, k.key))) parts << plural(*n, k.one, k.many);
    if (!parts.isEmpty())
      p << QStringLiteral("Left out on this date: ") + parts.join(QStringLiteral(", ")) + QStringLiteral(". Own-company ledgers stay in Receivables.");
  }
  return p;
}

void ChaseListState::showInfo() {
  if (!reply_ || !dialogs()) return;
  ModalRequest request;
  request.view = QUrl(QStringLiteral("qrc:/Velmora/Final/Chase/ChaseRulesSheet.qml"));
  request.properties = {{QStringLiteral("paragraphs"), rulesParagraphs()}};
  // The paragraphs are made before the task starts, so a reload does not change the open sheet.
  // The host is held by a guarded pointer and the request by value, and nothing in the task needs
  // this state.
  launchAndLog([](QPointer<DialogHost> host, ModalRequest r) -> QCoro::Task<void> {
    if (!host) co_return;
    auto opened = host->open(std::move(r));
    co_await std::move(opened);
  }(dialogs(), std::move(request)), kLog);
}

void ChaseListState::remind() { launchAndLog(remindNow(), kLog); }

QCoro::Task<void> ChaseListState::remindNow() {
  std::vector<Json> rows;
  // Copies the rows before the wait: call_ points into the reply, which a reload drops while the
  // reminder sheet may still be open. The customers are the ones shown on the card, three at most.
  for (const Json* r : call_.shown) rows.push_back(*r);
  auto shown = showChaseReminders(dialogs(), std::move(rows), companyName_, services_->shareSheet);
  co_await std::move(shown);
}

// Hands on the dates now being read, so a date picked here carries over to the full page. The
// display flags are set to false outright, so the preview's own settings do not follow.
void ChaseListState::openFull(const QString& ledgerGuid, bool stuck) {
  QVariantMap p{{QStringLiteral("companyGuid"), companyGuid_}, {QStringLiteral("companyName"), companyName_},
                {QStringLiteral("fromDate"), fromDate_},       {QStringLiteral("asOn"), asOn_},
                {QStringLiteral("stuck"), stuck},              {QStringLiteral("preview"), false},
                {QStringLiteral("pencil"), false},             {QStringLiteral("fromCustomer"), false}};
  if (!ledgerGuid.isEmpty()) p.insert(QStringLiteral("ledgerGuid"), ledgerGuid);
  // A null route is left out, so the new page settles on its own, as this one did.
  if (givenRpc_) p.insert(QStringLiteral("rpc"), QVariant::fromValue(givenRpc_));
  declareMobileScreenIds();
  services_->open(ScreenIds::chaseList, p);
}

void ChaseListState::previewLoadMore() {
  visible_ += 10;
  relist();
  changed();
}

void ChaseListState::openCountingFor(const QString& ledgerGuid) {
  const Json* row = index_.value(ledgerGuid, nullptr);
  // The row is copied into the coroutine, so a reload cannot pull it away from the open sheet.
  if (row) launchAndLog(showCountingSheet(dialogs(), *row, true), kLog);
}

QColor ChaseTones::colour(const QString& tone, bool dark) const { return QColor::fromRgba(toneColour(tone, dark)); }

void ChaseListState::openPaidOut() {
  // Goes by ledger through openRow, so the customer opens with the row that the index holds for
  // him.
  if (call_.firstPaidOut) openRow(text(at(*call_.firstPaidOut, "ledger_guid")));
}

QColor ChaseListState::colour(const QString& tone, bool dark) const { return QColor::fromRgba(toneColour(tone, dark)); }

QString ChaseListState::previewHeader() const {
  if (!reply_ || status() == Status::Loading || status() == Status::Failed) return {};
  return QStringLiteral("Highest balance first · %1 customers").arg(asInt(at(*reply_, "match_count")));
}

QString ChaseListState::stuckLine() const {
  if (!reply_) return {};
  const std::int64_t n = asInt(at(at(*reply_, "stuck"), "match_count"));
  if (n < 1) return {};
  std::optional<double> amount = money(at(at(*reply_, "chase_summary"), "stuck_total"));
  // A preview's summary is not checked by validate, so the total can be absent. The amounts of the
  // stuck rows are then added up instead: 1200 and 800 give 2000, and a row without a readable
  // amount adds nothing.
  if (!amount) {
    double sum = 0;
    for (const Json* r : pointers(listOf(*reply_, "stuck"))) sum += money(at(*r, "amount")).value_or(0);
    amount = sum;
  }
  return QStringLiteral("Stuck money · ") + plural(n, "customer", "customers") + QStringLiteral(" · ") + OnbFmt::compact(amount) +
         QStringLiteral(": no sale and no payment for longer than twice his paying time or 180 days, so not on today’s calls");
}

QString ChaseListState::showingLine() const {
  if (!reply_) return {};
  const int total = int(at(*reply_, "export_rows").size());
  // Capped like countLine: with 8 rows and visible_ at 15 it reads "Showing 8 of 8".
  return total > 0 ? QStringLiteral("Showing %1 of %2").arg(std::min(visible_, total)).arg(total) : QString();
}

bool ChaseListState::previewMore() const { return reply_ && visible_ < int(at(*reply_, "export_rows").size()); }
