/*
 * Holds the fixed table of receivables questions by section, maps each question to the screen that
 * answers it, and drives the explore pages that list them. ReceivablesExploreState::open reads the
 * section and scope from the page properties and fills the rows from questionsOf. openQuestion
 * looks up a tapped position in that same list, destinationOf turns the question into a screen id
 * with properties, and push hands it to the navigator. open must run first, since the other calls
 * use the section and scope it stores.
 */
#include "screens/mobile/receivables_explore.h"

#include "final/customer_snapshot/screen/customer_snapshot_screens.h"
#include "final/question_bank/question_bank_screen_ids.h"
#include "final/receivables/screens/receivables_screen_ids.h"
#include "final_records/customer_snapshot_scope.h"
#include "kits/base/navigator.h"
#include "screens/mobile/mobile_screen_ids.h"
#include "sql_lab/fmt.h"

namespace receivables_explore {

namespace {
using T = Target;
// Built once on first use and kept for the life of the program, so references into it stay valid.
// Each entry lists its main questions and then the further ones. DataNa marks a question that is
// listed but opens nothing. The third value becomes part of the row key, so it must be unique
// within its section, across both lists.
const std::map<Section, SectionTable>& table() {
  static const std::map<Section, SectionTable> t{
      {Section::OutstandingAndAgeing,
       {{{"All debtor balances", T::Balances, "R1"},
         {"Ageing buckets", T::Ageing, "R2"},
         {"Search one customer", T::Chase, "receivables.collection_priority"},
         {"Oldest unpaid bills", T::DataNa, "R9"},
         {"Receivables crossed 90 days", T::AgeingPast90, "R2-91+"},
         {"Receivables older than one year", T::DataNa, "R4-365"},
         {"Choose an ageing period", T::DataNa, "R4-custom"}},
        {}}},
      {Section::DueAndFollowUp,
       {{{"Receivable due this week · money to expect", T::DueNext, "R6"},
         {"Debtors newly overdue · last 7 days", T::DataNa, "R7"},
         {"Debtors · overdue a week from now", T::DataNa, "R6-overdue-week"}},
        {{"Debtors beyond agreed credit period", T::DataNa, "R5-beyond"},
         {"Debtors within credit period · the clean list", T::DataNa, "R5-within"}}}},
      {Section::Collections,
       {{{"Are customer collections improving month by month?", T::Collections, "R12"}},
        {{"Who paid in the selected month, and how much?", T::Collections, "R12-month"}}}},
      {Section::PaymentBehaviour,
       {{{"Which regular customers are paying slower?", T::PayingSlower, "receivables.customers_paying_slower"}},
        {{"What is happening with the first customer to call?", T::Chase, "receivables.collection_priority-first"}}}},
      {Section::RiskAndExposure,
       {{{"Debtors older than 1 year · doubtful list", T::DataNa, "R4-365-risk"},
         {"Debtors concentration · the 80/20", T::DataNa, "R14"},
         {"Parties past their credit limit", T::DataNa, "B11"}},
        {{"Debtors above ₹5 lakh", T::DataNa, "R1-owed-above"}}}},
      {Section::AdvancesAndUnmatched,
       {{{"Debtors holding advances with you", T::Credits, "R1-credits"},
         {"Money not matched to bills · customers", T::DataNa, "R11"}},
        {{"Trade position · debtors vs creditors", T::DataNa, "R1-vs-payables"}}}},
  };
  return t;
}
}  // namespace

// There is no default case, so a compiler with switch warnings on can point out a Section added
// without its texts. A value outside the enum gets empty info.
SectionInfo infoOf(Section s) {
  switch (s) {
    case Section::OutstandingAndAgeing:
      return {QStringLiteral("Who owes us?"), QStringLiteral("Balances · ageing buckets · one customer · old bills"), QStringLiteral("balance")};
    case Section::DueAndFollowUp:
      return {QStringLiteral("Due & follow-up"), QStringLiteral("Due this week · newly overdue · beyond terms"), QStringLiteral("calendar")};
    case Section::Collections:
      return {QStringLiteral("Collections"), QStringLiteral("Month trend · who paid · how much"), QStringLiteral("receipt")};
    case Section::PaymentBehaviour:
      return {QStringLiteral("Payment behaviour"), QStringLiteral("Paying slower · recent vs earlier bills"), QStringLiteral("pause")};
    case Section::RiskAndExposure:
      return {QStringLiteral("Risk & exposure"), QStringLiteral("Doubtful · concentration · credit limits"), QStringLiteral("info")};
    case Section::AdvancesAndUnmatched:
      return {QStringLiteral("Advances & unmatched money"), QStringLiteral("Advances · on-account · trade position"), QStringLiteral("handshake")};
  }
  return {};
}

// The lookup throws std::out_of_range for a section with no entry, so a new Section needs a row in
// the table as well as a case in infoOf.
const SectionTable& sectionTableOf(Section s) { return table().at(s); }

// Further questions follow the main ones, and the combined order defines the positions used by
// open and openQuestion. DueAndFollowUp has three main questions, so its first further one is at
// position 3 and is numbered "04".
std::vector<QuestionRef> questionsOf(Section s) {
  const SectionTable& entry = sectionTableOf(s);
  std::vector<QuestionRef> out = entry.main;
  out.insert(out.end(), entry.further.begin(), entry.further.end());
  return out;
}

std::optional<Section> sectionFromIndex(int index) {
  // The bound relies on AdvancesAndUnmatched being the last enumerator; a section added after it
  // would be refused here.
  if (index < 0 || index > int(Section::AdvancesAndUnmatched)) return std::nullopt;
  return Section(index);
}

std::optional<std::pair<QString, QVariantMap>> destinationOf(const QuestionRef& q, const Scope& s) {
  // These run before any ScreenIds value is read below.
  declareQuestionBankScreenIds();
  declareMobileScreenIds();
  declareReceivablesScreenIds();
  QVariantMap p{{QStringLiteral("companyGuid"), s.companyGuid}, {QStringLiteral("companyName"), s.companyName}};
  // The target screens take the as-on date under different names, "asOn" or "toDate", so the
  // caller passes the key. It writes into p and must therefore run before p is copied into the
  // returned pair.
  const auto withDates = [&](const char* toKey) {
    p.insert(QStringLiteral("fromDate"), s.fromDate);
    p.insert(QString::fromLatin1(toKey), s.asOnDate);
  };
  switch (q.target) {
    // One screen serves both questions; the credit flag is true only for Credits.
    case Target::Balances:
    case Target::Credits:
      withDates("asOn");
      p.insert(QStringLiteral("credit"), q.target == Target::Credits);
      return std::pair{ScreenIds::receivablesBalanceQuestion, p};
    case Target::Ageing:
    case Target::AgeingPast90:
      withDates("toDate");
      p.insert(QStringLiteral("method"), QStringLiteral("fifo_adjusted"));
      p.insert(QStringLiteral("clock"), QStringLiteral("due_date"));
      p.insert(QStringLiteral("backLabel"), QStringLiteral("Back to customer analysis"));
      // The band is sent only for the 90-day question; plain Ageing leaves it out.
      if (q.target == Target::AgeingPast90) p.insert(QStringLiteral("band"), QStringLiteral("91+"));
      return std::pair{ScreenIds::receivablesAgeing, p};
    case Target::Chase:
      withDates("asOn");
      return std::pair{ScreenIds::chaseList, p};
    // Passes the company alone, without the scope's dates.
    case Target::DueNext:
      return std::pair{ScreenIds::moneyComingIn, p};
    case Target::Collections:
      withDates("toDate");
      return std::pair{ScreenIds::customerCollections, p};
    case Target::PayingSlower:
      withDates("toDate");
      p.insert(QStringLiteral("faster"), false);
      // The question's own text becomes the page title, so rewording it in the table changes that
      // title too.
      p.insert(QStringLiteral("title"), QString::fromUtf8(q.text));
      return std::pair{ScreenIds::receivablesPayingSlower, p};
    // No destination, which openQuestion takes as nothing to push.
    case Target::DataNa:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace receivables_explore

namespace rx = receivables_explore;

// The texts are taken by value because a coroutine can outlive the caller's statement: copies live
// in its frame, while references could dangle once it suspends.
QCoro::Task<void> showCustomerSnapshot(QString companyGuid, QString companyName, QString fromDate, QString toDate,
                                       QString ledgerGuid, QString customerName) {
  CustomerSnapshotScope scope{companyGuid, ledgerGuid, fromDate, toDate};
  auto job = openFinalCustomerSnapshot(std::move(companyName), std::move(customerName), std::move(scope));
  co_await std::move(job);
}

// The names on the left are the roles a QML delegate reads. Rows are identified by their key, and
// the model is a child of this object, which deletes it.
ReceivablesExploreState::ReceivablesExploreState(QObject* parent)
    : ScreenState(parent),
      questions_(new KeyedListModel<ExploreQuestionRow>({{"rowKey", &ExploreQuestionRow::key},
                                                         {"number", &ExploreQuestionRow::number},
                                                         {"text", &ExploreQuestionRow::text},
                                                         {"available", &ExploreQuestionRow::available},
                                                         {"position", &ExploreQuestionRow::position}},
                                                        [](const ExploreQuestionRow& r) { return r.key; }, this)) {}

void ReceivablesExploreState::open(const QVariantMap& p) {
  // A missing section reads as 0, and an index out of range falls back to OutstandingAndAgeing.
  section_ = rx::sectionFromIndex(p.value(QStringLiteral("section")).toInt()).value_or(rx::Section::OutstandingAndAgeing);
  // These keys must match the ones openSection sends; a missing one leaves an empty text.
  scope_ = {p.value(QStringLiteral("companyGuid")).toString(), p.value(QStringLiteral("companyName")).toString(),
            p.value(QStringLiteral("fromDate")).toString(), p.value(QStringLiteral("asOnDate")).toString()};
  // For Collections the second row gets the key receivables-explore-question-R12-month, the number
  // "02", available true and position 1. The texts go through fromUtf8 because they contain
  // characters outside Latin-1, such as the rupee sign.
  std::vector<ExploreQuestionRow> rows;
  const std::vector<rx::QuestionRef> questions = rx::questionsOf(section_);
  for (int i = 0; i < int(questions.size()); ++i)
    rows.push_back({QStringLiteral("receivables-explore-question-") + QString::fromUtf8(questions[std::size_t(i)].code),
                    QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), QString::fromUtf8(questions[std::size_t(i)].text),
                    questions[std::size_t(i)].target != rx::Target::DataNa, i});
  questions_->setRows(std::move(rows));
  setShown(true);
  // Comes after the section, scope and rows are all set, so a listener does not see a mix of old
  // and new values.
  Q_EMIT changed();
}

void ReceivablesExploreState::openSection(int section) {
  // An index out of range is ignored here, whereas open would replace it with the first section in
  // the table.
  if (!rx::sectionFromIndex(section)) return;
  declareMobileScreenIds();
  push({ScreenIds::receivablesExploreSection,
        QVariantMap{{QStringLiteral("section"), section},
                    {QStringLiteral("companyGuid"), scope_.companyGuid},
                    {QStringLiteral("companyName"), scope_.companyName},
                    {QStringLiteral("fromDate"), scope_.fromDate},
                    {QStringLiteral("asOnDate"), scope_.asOnDate}}});
}

void ReceivablesExploreState::openQuestion(int position) {
  // Rebuilds the list that open numbered, from the same section_, so a row's position finds the
  // question it shows.
  const std::vector<rx::QuestionRef> questions = rx::questionsOf(section_);
  if (position < 0 || position >= int(questions.size())) return;
  if (auto d = rx::destinationOf(questions[std::size_t(position)], scope_)) push(std::move(*d));
}

void ReceivablesExploreState::push(std::pair<QString, QVariantMap> d) {
  // The lambda captures nothing on purpose: the closure is a temporary that is gone after this
  // statement, while its parameters live in the coroutine frame until the push ends. The running
  // push therefore does not need this object either.
  launchAndLog([](ScreenPusherPtr pusher, QString id, QVariantMap p) -> QCoro::Task<void> {
    auto job = pusher->push(std::move(id), std::move(p));
    co_await std::move(job);
  }(pusher_, std::move(d.first), std::move(d.second)), QStringLiteral("[RECEIVABLES] "));
}

QString ReceivablesExploreState::title() const { return rx::infoOf(section_).title; }

QString ReceivablesExploreState::periodLine() const {
  return QStringLiteral("As on ") + SqlFmt::date(scope_.asOnDate) + QStringLiteral(" · including GST");
}

// An index out of range gives an empty text, as it does in the two functions below.
QString ReceivablesExploreState::sectionTitle(int s) {
  const auto section = rx::sectionFromIndex(s);
  return section ? rx::infoOf(*section).title : QString();
}
QString ReceivablesExploreState::sectionSubtitle(int s) {
  const auto section = rx::sectionFromIndex(s);
  return section ? rx::infoOf(*section).subtitle : QString();
}
QString ReceivablesExploreState::sectionIcon(int s) {
  const auto section = rx::sectionFromIndex(s);
  return section ? rx::infoOf(*section).icon : QString();
}
