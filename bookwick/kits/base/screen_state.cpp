/*
 * Runs a screen's reads and turns their outcomes into one status. A read takes a fresh token,
 * shows Loading, awaits its fetch and uses the reply only if the state still exists, is shown and
 * holds that same token; sections repeat this with tokens of their own. Dropping a read therefore
 * only invalidates its token: the coroutine runs on and leaves at its check. Page sections feed
 * the page's status after each of their moves. The screen must be marked shown before a reply
 * arrives, or the reply is dropped.
 */
#include "screen_state.h"

#include "core/errors.h"
#include "kits/base/dialog_host.h"

#include <nlohmann/json.hpp>

ScreenState::ScreenState(QObject* parent) : QObject(parent) {}

// Hiding drops the reads but leaves the status alone, so a page left while Loading still says
// Loading until a later read or settle moves it.
void ScreenState::setShown(bool shown) {
  if (shown_ == shown) return;
  shown_ = shown;
  if (!shown) {
    tokens_.invalidate();
    for (ScreenSection* section : sections_) section->tokens_.invalidate();
  }
  Q_EMIT shownChanged();
}

QCoro::Task<Json> ScreenState::fetch() { co_return Json(); }

bool ScreenState::acceptReply(const Json&) { return true; }

QString ScreenState::failureText(const std::exception& error) { return ::errorText(error); }

QCoro::Task<void> ScreenState::reload() {
  if (hasPageSections()) {
    co_await reloadSections();
    co_return;
  }
  if (!canFetch()) {
    tokens_.invalidate();
    co_return;
  }
  // Taken before the steps below because they run hooks and signals: if one of those starts
  // another reload, this run's token is the older one and its reply is dropped.
  const quint64 token = tokens_.next();
  dropSections(true);
  // The state may be freed during the await. This pointer lives in the coroutine's frame and turns
  // null, so it is tested before any member is used.
  QPointer<ScreenState> self(this);
  enterStatus(Status::Loading);
  try {
    Json reply = co_await fetch();
    if (!stillShown(self, token)) co_return;
    // The check keeps the reply before the status moves, so whoever hears statusChanged finds the
    // new data in place.
    enterStatus(acceptOwnedReply(reply) ? Status::Loaded : Status::Empty);
  } catch (const std::exception& e) {
    // The error may belong to a read already overtaken; without this check it would replace the
    // newer read's status.
    if (!stillShown(self, token)) co_return;
    const QString text = failureText(e);
    enterStatus(Status::Failed, text);
  }
}

void ScreenState::awaitRead() {
  tokens_.invalidate();
  dropSections(false);
  enterStatus(Status::Loading);
}

void ScreenState::failWithoutRead(const QString& text) {
  tokens_.invalidate();
  dropSections(false);
  enterStatus(Status::Failed, text);
}

void ScreenState::settleWithoutRead(bool shows) {
  tokens_.invalidate();
  dropSections(false);
  enterStatus(shows ? Status::Loaded : Status::Empty);
}

void ScreenState::retry() { launchAndLog(reload(), logPrefix_); }

void ScreenState::cancel() {
  tokens_.invalidate();
  dropSections(false);
  // Page sections still hold their own results, so the status is worked out from them again: one
  // Loaded and one dropped back to Idle give Loaded. Without them only the loading flag falls, and
  // deriveStatus picks from what is left.
  if (hasPageSections())
    followPageSections();
  else
    setLoading(false);
}

// The state owns the section as its QObject parent, and sections_ keeps a plain pointer, so a
// section must live as long as the state. The adding order decides whose error the page shows
// first.
ScreenSection* ScreenState::addSection(SectionKind kind) {
  auto* section = new ScreenSection(kind, this);
  sections_.push_back(section);
  return section;
}

QCoro::Task<Json> ScreenState::fetchSection(ScreenSection*) { co_return Json(); }

bool ScreenState::acceptSectionReply(ScreenSection*, Json&) { return true; }

bool ScreenState::hasPageSections() const {
  for (const ScreenSection* section : sections_)
    if (section->kind_ == SectionKind::Page) return true;
  return false;
}

// A More section goes Idle whatever its status; the others only if they were loading, so their
// results and errors stay. The page's status does not follow here: callers set it afterwards.
void ScreenState::dropSections(bool onlyMore) {
  for (ScreenSection* section : sections_) {
    if (onlyMore && section->kind_ != SectionKind::More) continue;
    section->tokens_.invalidate();
    if (section->kind_ == SectionKind::More || section->loading()) {
      if (section->enter(Status::Idle, {})) sectionSettled(section);
    }
  }
}

// Every Page and Aside section at once: every read is asked before any reply is checked, then each is
// checked as it comes.
QCoro::Task<void> ScreenState::reloadSections() {
  if (!canFetch()) {
    tokens_.invalidate();
    for (ScreenSection* section : sections_) section->tokens_.invalidate();
    co_return;
  }
  // Sections check their own tokens; moving the page's makes work begun under its currentRequest()
  // stale.
  tokens_.next();
  dropSections(true);
  std::vector<std::pair<QPointer<ScreenSection>, quint64>> parts;
  std::vector<QCoro::Task<Json>> fetches;
  // Loops over a copy because beginSection runs hooks and signals, and a section added by one
  // would invalidate iterators into sections_.
  for (ScreenSection* section : std::vector<ScreenSection*>(sections_)) {
    if (section->kind_ == SectionKind::More) continue;
    std::optional<QCoro::Task<Json>> fetching = beginSection(section);
    if (!fetching) continue;
    parts.emplace_back(section, section->currentRequest());
    fetches.push_back(std::move(*fetching));
  }
  std::vector<QCoro::Task<void>> checks;
  // QCoro tasks start when called, so every check is already waiting on its own reply and a slow
  // section does not hold up a quick one. The loop below only waits for the last, and touches no
  // member, as the state may be gone by then.
  for (size_t i = 0; i < parts.size(); ++i) checks.push_back(settleSection(parts[i].first, parts[i].second, std::move(fetches[i])));
  for (QCoro::Task<void>& check : checks) co_await std::move(check);
}

// A Page or Aside section may be read again while it loads: the new token makes the earlier reply
// stale.
QCoro::Task<void> ScreenState::readSection(ScreenSection* section) {
  if (!section || section->state_ != this) co_return;
  if (section->kind_ == SectionKind::More && (status_ != Status::Loaded || section->loading())) co_return;
  std::optional<QCoro::Task<Json>> fetching = beginSection(section);
  if (!fetching) co_return;
  auto settling = settleSection(section, section->currentRequest(), std::move(*fetching));
  co_await std::move(settling);
}

std::optional<QCoro::Task<Json>> ScreenState::beginSection(ScreenSection* section) {
  if (!canFetch() || !canFetchSection(section)) {
    section->tokens_.invalidate();
    return std::nullopt;
  }
  // The token comes first so that fetchSection can take currentRequest() as its own, and Loading
  // is shown before a fetch that may finish at once.
  section->tokens_.next();
  moveSection(section, Status::Loading);
  return fetchSection(section);
}

QCoro::Task<void> ScreenState::settleSection(QPointer<ScreenSection> part, quint64 token, QCoro::Task<Json> fetching) {
  QPointer<ScreenState> self(this);
  try {
    Json reply = co_await std::move(fetching);
    if (!sectionCurrent(self, part, token)) co_return;
    // A throw from this check lands in the catch below and shows as Failed, like a failed read.
    const bool shows = self->acceptSectionReply(part, reply);
    self->moveSection(part, shows ? Status::Loaded : Status::Empty);
  } catch (const std::exception& e) {
    if (!sectionCurrent(self, part, token)) co_return;
    const QString text = self->failureText(e);
    self->moveSection(part, Status::Failed, text);
  }
}

bool ScreenState::sectionCurrent(const QPointer<ScreenState>& self, const QPointer<ScreenSection>& part,
                                 quint64 token) {
  return self && part && self->isShown() && part->isCurrent(token);
}

void ScreenState::moveSection(ScreenSection* section, Status status, const QString& errorText) {
  section->enter(status, errorText);
  if (section->kind_ == SectionKind::Page) followPageSections();
  sectionSettled(section);
}

// The page's status from its Page sections: still reading while any reads, then failed when one failed.
void ScreenState::followPageSections() {
  // Loaded, Failed and Loading together give Loading; when the last turns Empty the page is
  // Failed, with the text of the first failed section. Loaded beside Empty gives Loaded.
  bool reading = false, shows = false, settled = false;
  const ScreenSection* failed = nullptr;
  for (const ScreenSection* section : sections_) {
    if (section->kind_ != SectionKind::Page) continue;
    reading = reading || section->loading();
    if (section->failed() && !failed) failed = section;
    shows = shows || section->status() == Status::Loaded;
    settled = settled || section->settled();
  }
  // In the last branch no section reads or has an outcome, so Loading would have nothing to end it
  // and becomes Idle; another status is kept.
  if (reading)
    enterStatus(Status::Loading);
  else if (failed)
    enterStatus(Status::Failed, failed->errorText());
  else if (shows)
    enterStatus(Status::Loaded);
  else if (settled)
    enterStatus(Status::Empty);
  else
    enterStatus(status_ == Status::Loading ? Status::Idle : status_);
}

// The machine's own moves set every flag at once, then tell: a view never sees loading and failed together.
void ScreenState::enterStatus(Status status, const QString& errorText) {
  const bool loading = status == Status::Loading;
  const bool empty = status == Status::Empty;
  const QString text = status == Status::Failed ? errorText : QString();
  // Failed counts as settled too, and the flag is not cleared again.
  if (status != Status::Loading && status != Status::Idle) settled_ = true;
  const bool loadingMoved = loading_ != loading, emptyMoved = empty_ != empty, textMoved = errorText_ != text;
  loading_ = loading;
  empty_ = empty;
  errorText_ = text;
  if (loadingMoved) Q_EMIT loadingChanged();
  if (emptyMoved) Q_EMIT emptyChanged();
  if (textMoved) Q_EMIT errorTextChanged();
  // The status moves after the flag signals, so a handler that needs flags and status to agree
  // belongs on statusChanged.
  if (status_ != status) {
    status_ = status;
    Q_EMIT statusChanged();
  }
  // Runs even when the status stays the same, as when a Loaded page settles as Loaded over other
  // data.
  statusSettled();
}

// The status the flags describe, so the flag setters and the machine never disagree.
void ScreenState::deriveStatus() {
  // Loading outranks an error, and an error outranks a settled page: a text set while loading
  // shows as Failed only once loading ends.
  Status s = Status::Idle;
  if (loading_)
    s = Status::Loading;
  else if (!errorText_.isEmpty())
    s = Status::Failed;
  else if (settled_)
    s = empty_ ? Status::Empty : Status::Loaded;
  if (s == status_) return;
  status_ = s;
  Q_EMIT statusChanged();
}

void ScreenState::setLoading(bool loading) {
  if (loading_ != loading) {
    loading_ = loading;
    Q_EMIT loadingChanged();
  }
  deriveStatus();
}

void ScreenState::setErrorText(const QString& text) {
  if (!text.isEmpty()) settled_ = true;
  if (errorText_ != text) {
    errorText_ = text;
    Q_EMIT errorTextChanged();
  }
  deriveStatus();
}

void ScreenState::setEmpty(bool empty) {
  // Either value is an answer, so setEmpty(false) on an Idle page makes it Loaded.
  settled_ = true;
  if (empty_ != empty) {
    empty_ = empty;
    Q_EMIT emptyChanged();
  }
  deriveStatus();
}

ScreenSection::ScreenSection(ScreenState::SectionKind kind, ScreenState* state)
    : QObject(state), state_(state), kind_(kind) {}

void ScreenSection::read() { launchAndLog(state_->readSection(this), state_->logPrefix_); }

// One signal covers status and text, so a second failure with another sentence is announced though
// the status stays Failed.
bool ScreenSection::enter(Status status, const QString& errorText) {
  const QString text = status == Status::Failed ? errorText : QString();
  if (status_ == status && errorText_ == text) return false;
  status_ = status;
  errorText_ = text;
  Q_EMIT statusChanged();
  return true;
}

// Both are QPointers, so when the given host is destroyed the offered one takes over.
DialogHost* ScreenState::dialogs() const { return givenDialogs_ ? givenDialogs_.data() : offeredDialogs_.data(); }

void ScreenState::setDialogs(DialogHost* host) { givenDialogs_ = host; }

void ScreenState::offerDialogs(DialogHost* host) { offeredDialogs_ = host; }
