/*
 * Lets the user pick one row, such as a ledger, item or voucher, and returns it to the awaiting
 * caller. openQuestionEntityPicker pushes the page, whose state loads a whole list for listable
 * kinds and runs a search for typed text. Both loads end in refresh, which decides what rows to
 * show. request_ numbers the searches so that a late reply to older text is dropped, and once
 * close has run, awaited work no longer changes the state.
 */
#include "final/question_bank/question_entity_picker.h"

#include "core/async.h"
#include "entity_search/rank_entity_search.h"
#include "kits/qb/final_question_api.h"
#include "kits/base/navigator.h"
#include "final/question_bank/question_bank_screen_ids.h"

#include <QPointer>
#include <QTimer>

namespace question_entity_picker {

// Kinds whose whole list is loaded when the page opens; another kind, such as voucher, is reached
// only by typing.
bool listable(const QString& kind) {
  return kind == u"ledger" || kind == u"group" || kind == u"stock_group" || kind == u"godown" || kind == u"item";
}

QString title(const QString& kind, const QuestionEntityPickerFlags& f) {
  if (kind == u"item") return QStringLiteral("Choose an item");
  if (kind == u"voucher") return QStringLiteral("Choose a Sales voucher");
  if (kind == u"group") return f.incomeOnly ? QStringLiteral("Choose an income group") : QStringLiteral("Choose a group");
  if (kind == u"stock_group") return QStringLiteral("Choose a stock group");
  if (kind == u"godown") return QStringLiteral("Choose a godown");
  // The first flag that is on wins, so incomeOnly together with customersOnly gives "Choose an
  // income ledger".
  const std::pair<bool, const char*> ledgerTitles[] = {
      {f.incomeOnly, "Choose an income ledger"},       {f.purchaseOnly, "Choose a purchase ledger"},
      {f.salesOnly, "Choose a sales ledger"},          {f.expensesOnly, "Choose an expense ledger"},
      {f.capitalOnly, "Choose a capital ledger"},      {f.fixedAssetsOnly, "Choose a fixed asset ledger"},
      {f.depositsOnly, "Choose a deposit ledger"},     {f.investmentsOnly, "Choose an investment ledger"},
      {f.advancesOnly, "Choose an advances ledger"},   {f.loansOnly, "Choose a loan ledger"},
      {f.customersOnly, "Choose a customer"},          {f.suppliersOnly, "Choose a supplier"},
  };
  for (const auto& [on, text] : ledgerTitles)
    if (on) return QString::fromLatin1(text);
  return QStringLiteral("Choose a ledger");
}

bool fits(const FinalHomeSearchRow& r, const QString& kind, const QuestionEntityPickerFlags& f) {
  // Each flag that is on must be met, so two flags leave only rows that satisfy both, and with no
  // flag on any row fits. For incomeOnly the kind decides whether the group or the ledger property
  // counts.
  const std::pair<bool, bool> rules[] = {
      {f.customersOnly, r.isCustomer},           {f.suppliersOnly, r.isSupplier},
      {f.loansOnly, r.isLoanLiability},          {f.dutiesTaxOnly, r.isDutiesTax},
      {f.advancesOnly, r.isAdvancesLedger},      {f.investmentsOnly, r.isInvestmentLedger},
      {f.depositsOnly, r.isDepositsLedger},      {f.fixedAssetsOnly, r.isFixedAsset},
      {f.capitalOnly, r.isCapital},              {f.expensesOnly, r.isExpense},
      {f.salesOnly, r.isSalesLedger},            {f.purchaseOnly, r.isPurchaseLedger},
      {f.incomeOnly, kind == u"group" ? r.isIncomeGroup : r.isIncomeLedger},
  };
  for (const auto& [on, has] : rules)
    if (on && !has) return false;
  return true;
}

QVariantMap properties(const QuestionEntityPickerInputs& inputs) {
  return {{QStringLiteral("inputs"), QVariant::fromValue(inputs)}};
}

}  // namespace question_entity_picker

using namespace question_entity_picker;

QCoro::Task<std::optional<FinalHomeSearchRow>> openQuestionEntityPicker(QuestionEntityPickerInputs inputs) {
  auto job = Navigator::instance().push(ScreenIds::questionEntityPicker, properties(inputs));
  const QVariant result = co_await std::move(job);
  // canConvert alone would also accept a value of another type that can be converted, so the exact
  // type is required too. A page that ends without a row gives nullopt.
  if (!result.canConvert<FinalHomeSearchRow>() || result.metaType() != QMetaType::fromType<FinalHomeSearchRow>())
    co_return std::nullopt;
  co_return result.value<FinalHomeSearchRow>();
}

namespace {

// One timer serves every start: a new start replaces the callback and restarts the countdown, so
// only the last of several quick edits fires.
class QtPickerDebounce final : public PickerDebounce {
 public:
  QtPickerDebounce() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (fire_) fire_();
    });
  }
  void start(int ms, std::function<void()> fire) override {
    fire_ = std::move(fire);
    timer_.start(ms);
  }
  void cancel() override {
    timer_.stop();
    fire_ = nullptr;
  }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

}  // namespace

QuestionEntityPickerState::QuestionEntityPickerState(QObject* parent)
    : ScreenState(parent),
      debounce_(std::make_unique<QtPickerDebounce>()),
      preparation_(std::make_unique<entity_search::EntitySearchTextPreparation>()),
      rows_(new KeyedListModel<EntityPickerRow>(
          {{"rowKey", &EntityPickerRow::key}, {"title", &EntityPickerRow::title}, {"subtitle", &EntityPickerRow::subtitle}},
          [](const EntityPickerRow& r) { return r.key; }, this)) {
  // By default the page is popped with the row as its result, in the exact type
  // openQuestionEntityPicker tests for.
  onChosen_ = [](const FinalHomeSearchRow& row) { Navigator::instance().pop(QVariant::fromValue(row)); };
  // Hiding the page counts as closing it, so replies still on their way are ignored.
  connect(this, &ScreenState::shownChanged, this, [this] {
    if (!isShown()) close();
  });
}

QuestionEntityPickerState::~QuestionEntityPickerState() = default;

void QuestionEntityPickerState::setDebounce(std::unique_ptr<PickerDebounce> debounce) { debounce_ = std::move(debounce); }

void QuestionEntityPickerState::open(const QVariantMap& properties) {
  open(properties.value(QStringLiteral("inputs")).value<QuestionEntityPickerInputs>());
}

void QuestionEntityPickerState::open(QuestionEntityPickerInputs inputs) {
  in_ = std::move(inputs);
  if (!in_.api) in_.api = FinalQuestionApi::shared();
  setShown(true);
  closed_ = false;
  // A query of spaces alone counts as none; any other is kept as given, outer spaces included.
  const QString initial = in_.initialQuery.trimmed().isEmpty() ? QString() : in_.initialQuery;
  if (!initial.isEmpty()) text_ = initial;
  refresh();
  // After the first frame, and only while the page is still open.
  QPointer<QuestionEntityPickerState> self(this);
  QTimer::singleShot(0, this, [self, initial] {
    if (!self || !self->isOpen()) return;
    if (!initial.isEmpty()) launchAndLog(self->load(), QStringLiteral("[PICKER] "));
    if (listable(self->in_.kind)) launchAndLog(self->loadList(), QStringLiteral("[PICKER] "));
  });
}

void QuestionEntityPickerState::close() {
  if (closed_) return;
  closed_ = true;
  // Raising the number makes the reply of a running search fail its comparison in load.
  ++request_;
  if (debounce_) debounce_->cancel();
}

QString QuestionEntityPickerState::title() const { return question_entity_picker::title(in_.kind, in_.flags); }

// Ranks the loaded list against the typed text and keeps the result until the trimmed text changes
// or loadList resets rankedText_, so refresh, progress and message can ask repeatedly at little
// cost. The returned reference may point at ranked_, whose content the next ranking replaces.
const std::vector<FinalHomeSearchRow>& QuestionEntityPickerState::localMatches() const {
  static const std::vector<FinalHomeSearchRow> none;
  if (!typed() || !list_) return none;
  const QString trimmed = text_.trimmed();
  if (rankedText_ != trimmed) {
    ++rankings_;
    ranked_.clear();
    const auto matches = entity_search::rankEntitySearch(trimmed, candidates_, {.preparation = preparation_.get()});
    for (const auto& m : matches) {
      // m.value is the list index that loadList stored in the candidate, so candidates_ and list_
      // must be replaced together.
      const FinalHomeSearchRow& row = (*list_)[size_t(m.value)];
      if (fits(row, in_.kind, in_.flags)) ranked_.push_back(row);
    }
    rankedText_ = trimmed;
  }
  return ranked_;
}

bool QuestionEntityPickerState::hasLocalMatches() const { return !localMatches().empty(); }

void QuestionEntityPickerState::refresh() {
  std::vector<FinalHomeSearchRow> shown;
  // Ranked local matches go before search rows; typed text without any shows the search rows, and
  // no text shows the whole list once it has loaded.
  if (typed() && hasLocalMatches()) {
    shown = localMatches();
  } else {
    const std::vector<FinalHomeSearchRow>* source = typed() ? &searchRows_ : (list_ ? &*list_ : nullptr);
    if (source)
      for (const FinalHomeSearchRow& r : *source)
        if (fits(r, in_.kind, in_.flags)) shown.push_back(r);
  }
  // shown_ and the model's rows must keep the same order, because choose looks up the tapped index
  // in shown_.
  shown_ = std::move(shown);
  std::vector<EntityPickerRow> rows;
  rows.reserve(shown_.size());
  for (const FinalHomeSearchRow& r : shown_) rows.push_back({r.kind + u'\x1f' + r.entityGuid, r.label, r.subtitle});
  rows_->setRows(std::move(rows));
  Q_EMIT changed();
}

void QuestionEntityPickerState::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  if (debounce_) debounce_->cancel();
  // Done at once rather than when the next search starts, so that rows for the old text cannot
  // arrive during the debounce wait.
  ++request_;
  searchRows_.clear();
  reply_.reset();
  // Set before the wait begins, so message stays empty instead of claiming there are no matches
  // for text not yet searched.
  searching_ = true;
  searchFailed_ = false;
  QPointer<QuestionEntityPickerState> self(this);
  if (debounce_)
    debounce_->start(kDebounceMs, [self] {
      if (self && self->isOpen()) launchAndLog(self->load(), QStringLiteral("[PICKER] "));
    });
  refresh();
}

QCoro::Task<void> QuestionEntityPickerState::loadList() {
  QPointer<QuestionEntityPickerState> self(this);
  listFailed_ = false;
  refresh();
  try {
    auto job = loadFinalMasterList(in_.api->customerRoute(), in_.scope, in_.kind);
    QList<FinalHomeSearchRow> rows = co_await std::move(job);
    // The state may have been destroyed or closed during the await, so this test comes before any
    // member is touched.
    if (!self || !self->isOpen()) co_return;
    std::vector<FinalHomeSearchRow> list(rows.begin(), rows.end());
    self->candidates_.clear();
    self->candidates_.reserve(list.size());
    // Each candidate carries its position in the list, which localMatches uses to get back to the
    // full row.
    for (size_t i = 0; i < list.size(); ++i) self->candidates_.push_back({int(i), list[i].label, {}});
    self->list_ = std::move(list);
    // Without this, text typed before the list arrived could keep a ranking made from an earlier
    // list.
    self->rankedText_.reset();
  } catch (...) {
    if (!self || !self->isOpen()) co_return;
    self->listFailed_ = true;
  }
  self->refresh();
}

QCoro::Task<void> QuestionEntityPickerState::load(bool more) {
  QPointer<QuestionEntityPickerState> self(this);
  // Makes earlier searches stale: if search 4 is running and this one becomes 5, reply 4 fails the
  // comparison after the await and is dropped.
  const quint64 number = ++request_;
  if (!typed()) {
    searchRows_.clear();
    reply_.reset();
    searching_ = false;
    searchFailed_ = false;
    refresh();
    co_return;
  }
  qint64 offset = 0;
  std::optional<QString> snapshot;
  // A further page continues with the offset and snapshot of the last reply and keeps the rows
  // already found; a first page starts at 0 with both rows and reply cleared.
  if (more) {
    if (!reply_ || reply_->sections.isEmpty() || !reply_->sections[0].nextOffset) co_return;
    offset = *reply_->sections[0].nextOffset;
    snapshot = reply_->snapshot;
  }
  searching_ = true;
  searchFailed_ = false;
  if (!more) {
    searchRows_.clear();
    reply_.reset();
  }
  refresh();
  try {
    const FinalHomeSearchSectionsApi api(in_.api->customerRoute());
    auto job = api.search(in_.scope, text_, in_.kind, offset, snapshot, true);
    FinalHomeSearchSections page = co_await std::move(job);
    if (!self || !self->isOpen() || self->request_ != number) co_return;
    // Thrown inside the try so that an empty or unavailable section ends like a failed call, with
    // searchFailed_ set.
    if (page.sections.isEmpty() || page.sections[0].unavailableReason) throw FormatError(QStringLiteral("unavailable"));
    for (const FinalHomeSearchRow& r : page.sections[0].rows) self->searchRows_.push_back(r);
    self->reply_ = std::move(page);
    self->searching_ = false;
  } catch (...) {
    // The failure of an outdated search is ignored too, or it would mark the newer one as failed.
    if (!self || !self->isOpen() || self->request_ != number) co_return;
    self->searching_ = false;
    self->searchFailed_ = true;
  }
  self->refresh();
}

void QuestionEntityPickerState::retrySearch() { launchAndLog(load(), QStringLiteral("[PICKER] ")); }
void QuestionEntityPickerState::retryList() { launchAndLog(loadList(), QStringLiteral("[PICKER] ")); }
void QuestionEntityPickerState::loadMore() {
  if (canLoadMore()) launchAndLog(load(true), QStringLiteral("[PICKER] "));
}

void QuestionEntityPickerState::choose(int index) {
  if (!tappable() || index < 0 || size_t(index) >= shown_.size() || closed_) return;
  // A copy, because the callback may pop the page and end this state while the row is still in
  // use.
  const FinalHomeSearchRow row = shown_[size_t(index)];
  // Closing before the callback makes a second tap return early at the closed_ test.
  close();
  if (onChosen_) onChosen_(row);
}

bool QuestionEntityPickerState::progress() const {
  // Local matches hide the progress sign even while the search is still running, since there is
  // already something to choose.
  if (typed()) return searching_ && !hasLocalMatches();
  return listable(in_.kind) && !list_ && !listFailed_;
}

QString QuestionEntityPickerState::textHint() const { return reply_ ? reply_->textHint.value_or(QString()) : QString(); }
QString QuestionEntityPickerState::periodHint() const { return reply_ ? reply_->periodHint.value_or(QString()) : QString(); }
bool QuestionEntityPickerState::searchRetry() const { return typed() && !hasLocalMatches() && searchFailed_; }
bool QuestionEntityPickerState::listRetry() const { return !typed() && listFailed_; }

QString QuestionEntityPickerState::message() const {
  const bool failed = typed() ? searchFailed_ : listFailed_;
  // A kind without a list counts as known before anything is typed, so a voucher picker shows the
  // prompt to enter a name at once, while a listable kind stays silent until its list is there.
  const bool known = typed() || !listable(in_.kind) || list_.has_value();
  if (searching_ || failed || !known || !shown_.empty()) return {};
  if (typed()) return QStringLiteral("No matches in these books.");
  if (listable(in_.kind)) return QStringLiteral("Nothing to choose in these books.");
  return QStringLiteral("Enter a name or voucher number to choose from these books.");
}

bool QuestionEntityPickerState::canLoadMore() const {
  // Only search rows have further pages, so local matches rule this out. The searching_ test keeps
  // a second tap from asking for the same page again.
  return typed() && !hasLocalMatches() && !searching_ && !searchFailed_ && reply_ && !reply_->sections.isEmpty() &&
         reply_->sections[0].hasMore;
}

// Rows are locked during a search unless they are local matches, which the reply will not replace.
bool QuestionEntityPickerState::tappable() const { return !(searching_ && !hasLocalMatches()); }
