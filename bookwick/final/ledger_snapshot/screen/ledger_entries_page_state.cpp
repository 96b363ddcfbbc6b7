#include "final/ledger_snapshot/screen/ledger_entries_page_state.h"

#include "core/async.h"

LedgerEntriesPageState::LedgerEntriesPageState(QString log, QObject* parent)
    : ScreenState(parent), log_(std::move(log)), more_(addSection(SectionKind::More)) {
  setLogPrefix(log_);
}

bool LedgerEntriesPageState::loadingMore() const { return more_->loading(); }

void LedgerEntriesPageState::retry() { launchAndLog(read(false), log_); }

void LedgerEntriesPageState::loadMoreTapped() { launchAndLog(read(true), log_); }

// A further page that cannot be shown fails the whole page: Retry starts from the first.
void LedgerEntriesPageState::sectionSettled(ScreenSection* section) {
  if (section->failed())
    failWithoutRead(section->errorText());
  else
    Q_EMIT pageChanged();
}
