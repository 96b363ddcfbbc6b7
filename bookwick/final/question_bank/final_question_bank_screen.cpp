/*
 * Reads the directory of questions, turns its tree of shelves into the headings and cards that
 * match a search, and opens the question tapped on a card. start() sets the company and period and
 * begins the read; fetch() leaves the tree in fetched_, and acceptReply() moves it to root_.
 * showShelves() derives both the drawn blocks and cards_ from root_ and query_, so a card key and
 * row index from the view find the right listing in openQuestion(). openFlow() then chooses the
 * route from the listing's destination, and each route treats failure in its own way.
 */
#include "final/question_bank/final_question_bank_screen.h"

#include "core/async.h"
#include "core/clock.h"
#include "core/log.h"
#include "final/question_bank/final_question_route.h"
#include "kits/report/onb_fmt.h"
#include "kits/report/onb_period.h"
#include "kits/base/navigator.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "kits/base/message_helper.h"

#include <nlohmann/json.hpp>
#include <QPointer>
#include <QSet>
#include <exception>

using namespace Qt::StringLiterals;

namespace question_bank {

namespace {

// One shelf of the tree in depth-first order, with where it hangs.
struct Node {
  // Borrowed from the tree given to walk(), so a Node is good only while that tree lives
  // unchanged.
  const FinalQuestionShelf* shelf;
  int parent;  // index in the walk, -1 for the root
  int depth;
  // The sub-shelf positions from the root down: the root is "0", its second sub-shelf "0.1".
  // layout() builds the block keys from it.
  QString path;
};

// The whole tree in depth-first order (a shelf before its sub-shelves, those in order), without recursion.
std::vector<Node> walk(const FinalQuestionShelf& root) {
  std::vector<Node> out;
  std::vector<Node> todo{{&root, -1, 0, u"0"_s}};
  while (!todo.empty()) {
    Node n = std::move(todo.back());
    todo.pop_back();
    // The index this node will have in the result. Nothing else is added to out before the node
    // itself, so its sub-shelves can record the index as their parent already.
    const int at = int(out.size());
    const QList<FinalQuestionShelf>& subs = n.shelf->sections();
    // The stack gives back the last entry first, so sub-shelves go on in reverse: 2, 1, 0 are
    // pushed and 0 is taken next, with all its descendants before 1.
    for (qsizetype i = subs.size(); i-- > 0;)
      todo.push_back({&subs[i], at, n.depth + 1, n.path + u'.' + QString::number(i)});
    // Moved only now, because the loop above still reads the node's path and depth.
    out.push_back(std::move(n));
  }
  return out;
}

}  // namespace

// Repeats are kept: a question placed on two shelves appears twice here, while questionCount()
// counts it once.
std::vector<FinalQuestionListing> allQuestions(const FinalQuestionShelf& shelf) {
  std::vector<FinalQuestionListing> out;
  for (const Node& n : walk(shelf))
    for (const FinalQuestionListing& q : n.shelf->questions()) out.push_back(q);
  return out;
}

// Only the listing's text is lowered, so the query must already have been through
// normalisedQuery(); a capital letter in it could not match. An empty query matches every listing.
bool matches(const FinalQuestionListing& listing, const QString& query) {
  if (query.isEmpty()) return true;
  const QString text = listing.wording() + u' ' + listing.family() + u' ' + listing.locationLabel();
  return text.toLower().contains(query);
}

// Counts distinct ids among callable questions. One callable question on two shelves plus one that
// cannot be called gives 1.
int questionCount(const FinalQuestionShelf& root) {
  QSet<QString> ids;
  for (const Node& n : walk(root))
    for (const FinalQuestionListing& q : n.shelf->questions())
      if (q.callable()) ids.insert(q.id());
  return int(ids.size());
}

QString countLine(int count) { return QString::number(count) + u" questions · repeated shelf entries counted once"_s; }

QString normalisedQuery(const QString& text) { return text.trimmed().toLower(); }

// Gives blocks in tree order: a heading for a first-level shelf with a match anywhere under it,
// and a card for each shelf with matches of its own. If only shelf 0.0.1 matches, the result is
// heading "h0.0" followed by card "c0.0.1".
Layout layout(const FinalQuestionShelf& root, const QString& query) {
  const std::vector<Node> nodes = walk(root);
  // Whether anything under each shelf matches: children come after their parent, so a backward pass
  // hands each shelf's answer up before its parent is read.
  std::vector<char> own(nodes.size(), 0), under(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const FinalQuestionListing& q : nodes[i].shelf->questions())
      if (matches(q, query)) {
        own[i] = 1;
        break;
      }
  for (size_t i = nodes.size(); i-- > 0;) {
    under[i] = under[i] || own[i];
    if (under[i] && nodes[i].parent >= 0) under[size_t(nodes[i].parent)] = 1;
  }
  Layout out;
  // Index 0 is the root, and every match has been passed up to it.
  out.anyMatch = !nodes.empty() && under[0];
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!under[i]) continue;
    const Node& n = nodes[i];
    if (n.depth == 1) out.blocks.push_back({u"h"_s + n.path, QuestionBankBlocks::Heading, n.shelf->title(), {}});
    // A shelf whose matches all lie deeper gets no card, though at the first level it has had its
    // heading.
    if (!own[i]) continue;
    QuestionBankBlock card{u"c"_s + n.path, QuestionBankBlocks::Card, n.shelf->title(), {}};
    std::vector<FinalQuestionListing> shown;
    for (const FinalQuestionListing& q : n.shelf->questions()) {
      if (!matches(q, query)) continue;
      shown.push_back(q);
      card.questions.push_back(QVariantMap{{u"listingId"_s, q.id()},
                                           {u"number"_s, QString::number(shown.size())},
                                           {u"location"_s, q.locationLabel()},
                                           {u"wording"_s, q.wording()},
                                           {u"basis"_s, q.basisLine()},
                                           {u"reason"_s, q.callable() ? QString() : q.unavailableReason()},
                                           {u"callable"_s, q.callable()}});
    }
    // The listings are stored in the order of the card's rows, so a row index serves both. This
    // must come before the next line, which moves the card and its key away.
    out.cards.emplace_back(card.key, std::move(shown));
    out.blocks.push_back(std::move(card));
  }
  return out;
}

}  // namespace question_bank

FinalQuestionBankServices::FinalQuestionBankServices(std::shared_ptr<const FinalQuestionApi> api)
    : api_(api ? std::move(api) : FinalQuestionApi::shared()) {}

void FinalQuestionBankServices::snack(QString text) {
  MessageHelper::show(nullptr, MessageHelper::Kind::Error, text, std::chrono::milliseconds(4000));
}

// Rows are identified by block key. The key comes from the shelf's place in the tree, so a shelf
// keeps it whatever the search hides around it.
FinalQuestionBankScreenState::FinalQuestionBankScreenState(QObject* parent)
    : ScreenState(parent),
      blocks_(new KeyedListModel<QuestionBankBlock>({{"blockKey", &QuestionBankBlock::key},
                                                     {"kind", &QuestionBankBlock::kind},
                                                     {"title", &QuestionBankBlock::title},
                                                     {"questions", &QuestionBankBlock::questions}},
                                                    [](const QuestionBankBlock& b) { return b.key; }, this)) {
  setLogPrefix(u"[QUESTION BANK] "_s);
}

FinalQuestionBankScreenState::~FinalQuestionBankScreenState() = default;

void FinalQuestionBankScreenState::start(const QVariantMap& p) {
  companyGuid_ = p.value(u"companyGuid"_s).toString();
  companyName_ = p.value(u"companyName"_s).toString();
  fromYmd_ = p.value(u"fromYmd"_s).toString();
  toYmd_ = p.value(u"toYmd"_s).toString();
  // One missing date replaces both, so a given date is never paired with a default one.
  if (fromYmd_.isEmpty() || toYmd_.isEmpty()) {
    // Opened without a period (the shell's door): the financial year so far.
    const QDate today = Clock::instance().indiaToday();
    fromYmd_ = OnbPeriod::fyStart(today).toString(u"yyyyMMdd"_s);
    toYmd_ = today.toString(u"yyyyMMdd"_s);
  }
  setShown(true);
  Q_EMIT changed();
  // The base class's retry() is called by name because this class's own does nothing unless the
  // last read failed, and so would not start the first read.
  ScreenState::retry();
}

void FinalQuestionBankScreenState::retry() {
  if (status() != Status::Failed) return;
  ScreenState::retry();
}

QString FinalQuestionBankScreenState::periodLine() const { return OnbFmt::window(fromYmd_, toYmd_); }

// The tree travels through fetched_ and the returned Json is empty. The screen may be destroyed
// while the read runs, so the QPointer is tested before anything is written to it.
QCoro::Task<Json> FinalQuestionBankScreenState::fetch() {
  QPointer<FinalQuestionBankScreenState> self(this);
  auto job = services_->api()->directory();
  FinalQuestionShelf shelf = co_await std::move(job);
  if (self) self->fetched_ = std::move(shelf);
  co_return Json();
}

bool FinalQuestionBankScreenState::acceptReply(const Json&) {
  root_ = std::move(fetched_);
  // An optional that has been moved from still holds a value, so it is cleared explicitly.
  fetched_.reset();
  const int count = question_bank::questionCount(*root_);
  countLine_ = question_bank::countLine(count);
  showShelves();
  // A directory with no callable question is reported as not accepted, even when it has shelves;
  // the blocks have been rebuilt by then either way.
  return count > 0;
}

// The cause goes to the log only; the user gets the fixed sentence.
QString FinalQuestionBankScreenState::failureText(const std::exception& e) {
  vlog::print(u"[QUESTION BANK] the registry could not be read: "_s + QString::fromUtf8(e.what()));
  return u"The questions could not be loaded."_s;
}

void FinalQuestionBankScreenState::statusSettled() {
  if (status() == Status::Loading) {
    // A new read drops the old tree at once, so its cards can be neither seen nor opened while
    // loading.
    root_.reset();
    showShelves();
  }
  Q_EMIT changed();
}

void FinalQuestionBankScreenState::showShelves() {
  if (!root_) {
    cards_.clear();
    anyMatch_ = false;
    blocks_->setRows({});
    return;
  }
  question_bank::Layout l = question_bank::layout(*root_, query_);
  cards_ = std::move(l.cards);
  anyMatch_ = l.anyMatch;
  blocks_->setRows(std::move(l.blocks));
}

void FinalQuestionBankScreenState::setQuery(const QString& text) {
  const QString q = question_bank::normalisedQuery(text);
  // Compared after normalising, so a change of case or an added outer space, "Stock " after
  // "stock", rebuilds nothing.
  if (q == query_) return;
  query_ = q;
  showShelves();
  Q_EMIT changed();
}

void FinalQuestionBankScreenState::openQuestion(const QString& cardKey, int index) {
  for (const auto& [key, listings] : cards_) {
    if (key != cardKey) continue;
    if (index < 0 || size_t(index) >= listings.size()) return;
    // Decided by the listing: one that cannot be asked does nothing.
    if (!listings[size_t(index)].callable()) return;
    // openFlow() takes its listing by value, so a search that rebuilds cards_ while the flow is
    // suspended does not touch it.
    launchAndLog(openFlow(listings[size_t(index)]), u"[QUESTION BANK] "_s);
    return;
  }
}

QCoro::Task<void> FinalQuestionBankScreenState::openFlow(FinalQuestionListing listing) {
  if (!listing.callable()) co_return;
  QPointer<ScreenState> self(this);
  // Held locally because the code after a co_await may run when this screen is gone; self is what
  // tells whether a notice may still be shown.
  const FinalQuestionBankServicesPtr services = services_;
  const QString d = listing.destination().value_or(QString());
  static const QSet<QString> payables = {u"supplier_closing_composition"_s, u"payables_dashboard"_s,
                                         u"supplier_billing"_s,           u"supplier_due_now"_s,
                                         u"payments_due"_s,               u"supplier_itc_unpaid_review"_s,
                                         u"built_party_balance_questions"_s};
  FinalQuestionOpen open{this, services->api(), companyGuid_, companyName_, fromYmd_, toYmd_, listing};

  if (payables.contains(d)) {
    // No message of its own: what goes wrong there is the opened screen's to say.
    try {
      auto job = openFinalQuestion(std::move(open), services);
      co_await std::move(job);
    } catch (const std::exception& e) {
      vlog::print(u"[QUESTION BANK] "_s + listing.id() + u" could not be opened: "_s + QString::fromUtf8(e.what()));
    }
    co_return;
  }
  if (d == u"customer_sales_directory") {
    // The router's customer step is this one: the picker with "all sales parties", the pick checked.
    bool failed = false;
    try {
      auto job = openFinalQuestion(std::move(open), services);
      co_await std::move(job);
    } catch (const std::exception&) {
      failed = true;
    }
    if (failed && ScreenState::stillShown(self))
      services->snack(u"This customer question could not be opened. Please try again."_s);
    co_return;
  }
  if (isBuiltQuestionDestination(d)) {
    bool failed = false;
    try {
      auto job = openBuiltQuestion(BuiltQuestionArgs{this, services->api(), companyGuid_, companyName_, fromYmd_, toYmd_, listing},
                                   services);
      co_await std::move(job);
    } catch (const std::exception&) {
      failed = true;
    }
    if (failed && ScreenState::stillShown(self)) services->snack(kQuestionNotOpened);
    co_return;
  }
  // Its own page, else the generic answer: with no API object of its own, so the default one.
  open.api = nullptr;
  FinalQuestionPage page = finalQuestionPage(open);
  if (page.id == ScreenIds::businessQuestionBank) page.properties.insert(u"periodApi"_s, true);
  // A failure to open this page is not caught here; it leaves the flow and reaches the
  // launchAndLog() call in openQuestion().
  auto job = services->push(page.id, page.properties);
  co_await std::move(job);
}
