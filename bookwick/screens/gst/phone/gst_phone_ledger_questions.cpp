/*
 * Loads a company's ledger set-up, shows it in a child sheet and saves the answers given there.
 * open supplies the company and deps and must come before start, which shows the page and launches
 * load. Answers travel from the sheet through GstPhoneLedgerActions to decide, which saves one and
 * reads the set-up again. Both reads end in show, which creates the sheet the first time and
 * updates it afterwards.
 */
#include "screens/gst/phone/gst_phone_ledger_questions.h"

#include "core/async.h"
#include "core/log.h"
#include "screens/gst/widgets/gst_ledger_setup_sheet.h"
#include "services/gst/gst_ledger_snapshot_store.h"
#include "services/gst/gst_working_papers.h"

using gst_recon::GstLedgerDecisionInput;
using gst_recon::GstLedgerSetup;

namespace {
const QString kLedgerQuestionsLog = QStringLiteral("[GST] ");
const QString kNotSaved = QStringLiteral("That answer could not be saved. Nothing was changed. Please try again.");
// A finished task with an empty text, for actions that must return a task but have nothing to do.
QCoro::Task<QString> nothingToSay() { co_return QString(); }
}  // namespace

GstPhoneLedgerQuestionsState::GstPhoneLedgerQuestionsState(QObject* parent) : ScreenState(parent) {}

GstPhoneLedgerQuestionsState::~GstPhoneLedgerQuestionsState() = default;

// A variant that holds another type yields a null pointer, which the other open replaces with the
// program's deps.
void GstPhoneLedgerQuestionsState::open(const QString& companyGuid, const QVariant& deps) {
  open(companyGuid, deps.value<GstPhoneDepsPtr>());
}

void GstPhoneLedgerQuestionsState::open(const QString& companyGuid, GstPhoneDepsPtr deps) {
  companyGuid_ = companyGuid;
  deps_ = deps ? std::move(deps) : GstPhoneDeps::make();
}

void GstPhoneLedgerQuestionsState::start() {
  setShown(true);
  launchAndLog(load(), kLedgerQuestionsLog);
}

void GstPhoneLedgerQuestionsState::stop() {
  setShown(false);
  if (sheet_) sheet_->setShown(false);
}

QString GstPhoneLedgerQuestionsState::notReadText() const {
  return QStringLiteral(
      "This company's ledgers have not been read from Tally yet. Open GST on the PC that has Tally and refresh the "
      "ledger details there.");
}

QCoro::Task<void> GstPhoneLedgerQuestionsState::load() {
  QPointer<ScreenState> self(this);
  std::optional<GstLedgerSetup> read;
  // Any failure of the read reads as ledgers not read yet.
  if (deps_ && deps_->papers) read = co_await gstLoadLedgerSetup(companyGuid_, *deps_->papers);
  if (!stillShown(self)) co_return;
  // Set after a failed read too, so QML can tell "still loading" from "loaded, but no set-up".
  // show emits changed itself, hence the else.
  loaded_ = true;
  if (read) show(std::move(*read));
  else Q_EMIT changed();
}

// The sheet's answers go through the page while it is there; the phone has no read again.
class GstPhoneLedgerQuestionsState::GstPhoneLedgerActions final : public GstLedgerSetupActions {
 public:
  explicit GstPhoneLedgerActions(GstPhoneLedgerQuestionsState* page) : page_(page) {}
  // Not a coroutine itself: the task it hands over holds nothing of this object.
  QCoro::Task<QString> decide(GstLedgerDecisionInput input) override {
    return page_ ? page_->decide(std::move(input)) : nothingToSay();
  }
  bool canRefresh() const override { return false; }
  QCoro::Task<QString> refresh() override { return nothingToSay(); }

 private:
  QPointer<GstPhoneLedgerQuestionsState> page_;
};

void GstPhoneLedgerQuestionsState::show(GstLedgerSetup setup) {
  // Copied before either branch moves setup away. The sheet is a child of this page, which
  // therefore deletes it.
  setup_ = setup;
  if (!sheet_) {
    sheet_ = new GstLedgerSetupSheetState(std::move(setup), std::make_shared<GstPhoneLedgerActions>(this), this);
    sheet_->setShown(isShown());
  } else {
    sheet_->setSetup(std::move(setup));
  }
  Q_EMIT changed();
}

QCoro::Task<QString> GstPhoneLedgerQuestionsState::decide(GstLedgerDecisionInput input) {
  QPointer<ScreenState> self(this);
  if (!deps_ || !deps_->papers) co_return kNotSaved;
  GstServerWorkingPapers* papers = deps_->papers;
  // Taken as a local because the page's members cannot be read after a wait if the page is gone.
  const QString guid = companyGuid_;
  std::vector<GstLedgerSaveOutcome> outcomes;
  try {
    std::vector<GstLedgerDecisionInput> one;
    one.push_back(std::move(input));
    outcomes = co_await papers->ledgerDecisions().saveUser(guid, std::move(one));
  } catch (const std::exception& e) {
    vlog::print(kLedgerQuestionsLog + QStringLiteral("ledger answer not saved: ") + QString::fromUtf8(e.what()));
    co_return kNotSaved;
  }
  // One answer was sent, so the first outcome is its result. A reason is shown as it stands; no
  // outcome at all counts as not saved.
  if (!outcomes.empty() && !outcomes.front().reason.isEmpty()) co_return outcomes.front().reason;
  if (outcomes.empty()) co_return kNotSaved;
  // The set-up on show stays until the new one arrives; a re-read that fails keeps it.
  auto again = co_await gstLoadLedgerSetup(guid, *papers);
  // Whether or not the page was refreshed, the answer is saved by now, so the result is empty.
  if (stillShown(self) && again) show(std::move(*again));
  co_return QString();
}
