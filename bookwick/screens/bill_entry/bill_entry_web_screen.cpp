/*
 * Feeds the bill-entry page its texts and passes on changes from the selected company and two
 * owned helper objects as one changed signal.
 */
#include "screens/bill_entry/bill_entry_web_screen.h"

#include "app_state/app_state.h"
#include "services/voucher_queue/bill_entry_notifiers.h"

#include <QMetaEnum>

BillEntryWebScreenState::BillEntryWebScreenState(QObject* parent)
    : ScreenState(parent), sendState_(new BillEntrySendState(this)), newMasters_(new BillEntryNewMasters(this)) {
  connect(&AppState::selectedCompanyNotifier(), &AppStateNotifier::changed, this, &BillEntryWebScreenState::changed);
  // The send button redraws when either of the entry's notifiers moves.
  connect(sendState_, &BillEntrySendState::changed, this, &BillEntryWebScreenState::changed);
  connect(newMasters_, &BillEntryNewMasters::changed, this, &BillEntryWebScreenState::changed);
}

// Deleting here fixes the order of the two helpers, and clearing each pointer keeps the accessors
// from returning a deleted object.
BillEntryWebScreenState::~BillEntryWebScreenState() {
  // Send state first, then the new masters.
  delete sendState_;
  sendState_ = nullptr;
  delete newMasters_;
  newMasters_ = nullptr;
}

QString BillEntryWebScreenState::phaseText(Phase phase) {
  QString name = QLatin1String(QMetaEnum::fromType<Phase>().valueToKey(int(phase)));
  // Phase::Idle gives "_Phase.idle". A value outside the enum has no key, so the name is empty and
  // must not be indexed; the result is then just "_Phase.".
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return QStringLiteral("_Phase.") + name;
}

QString BillEntryWebScreenState::companyLineFor(const QString& companyName) {
  // Trimming is for the test alone: a name of blanks counts as none, and other names are shown
  // unchanged.
  if (companyName.trimmed().isEmpty()) return QStringLiteral("No company selected");
  return QStringLiteral("Against the books of ") + companyName;
}

QString BillEntryWebScreenState::companyLine() const {
  const auto& company = AppState::selectedCompany();
  return companyLineFor(company ? company->companyName : QString());
}

QString BillEntryWebScreenState::sendText() const {
  return busy_ ? QStringLiteral("Updating the entry…") : QStringLiteral("Send to Tally");
}
