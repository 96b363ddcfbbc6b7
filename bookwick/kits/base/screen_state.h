#pragma once
// The base of every screen's state object: whether the view is still shown, the request token that
// drops late replies, and the loading / error / empty states that query-backed screens show.
//
// A report or card state runs on the base's one state machine (`status`): it writes its read (`fetch`)
// and its whole-reply check (`acceptReply`); `reload()` takes the token, awaits the read, drops a reply
// that came after the screen left or after a newer request, runs the check and settles the status.
// `retry()` runs it again.
//
// A page whose parts are read apart (a summary beside its list, a comparison beside the figures, the next page
// of a list) gives each part a section (`addSection`): its own read (`fetchSection`), check
// (`acceptSectionReply`), request token and status. The page's status follows its Page sections.
#include "core/async.h"
#include "core/json.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class DialogHost;
class ScreenSection;

class ScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("ScreenState is the base of a screen's own state object")
  Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
  Q_PROPERTY(Status status READ status NOTIFY statusChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

 public:
  // Idle: nothing asked yet. Loading: a request runs. Loaded / Empty: the last reply, checked, with or
  // without something to show. Failed: the last request failed; `errorText` says why.
  enum class Status { Idle, Loading, Loaded, Empty, Failed };
  Q_ENUM(Status)
  // Page: a part the page's status follows (Loading while any such part reads, then Failed when one
  // failed, Loaded when one shows something, else Empty). Aside: a card that fails or empties alone.
  // More: the next page of the page's list, read only on demand over a Loaded page; a fresh read of the
  // page sets it Idle and drops its reply.
  enum class SectionKind { Page, Aside, More };

  explicit ScreenState(QObject* parent = nullptr);

  bool isShown() const { return shown_; }
  Status status() const { return status_; }
  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool empty() const { return empty_; }
  // A read (or a settle without one) ended once: a page that shows what it holds while it reads again
  // tells its first read from a later one by this.
  bool settledOnce() const { return settled_; }

  // The view calls these; the navigator marks a page not shown the moment it leaves.
  Q_INVOKABLE void setShown(bool shown);

  // One run of the state machine over the subclass's fetch and check. Never throws: a failure of the read
  // or of the check ends in Failed with its sentence. A test awaits it.
  QCoro::Task<void> reload();
  // Runs `reload()` again without waiting (the failed page's "Try again").
  Q_INVOKABLE virtual void retry();
  // One read of a section, awaited by a test; a section of another state is ignored. A More section reads
  // only over a Loaded page and not while it already reads. `reload()` reads every Page and Aside section
  // at once (then the page's own fetch is not used) and sets every More section Idle.
  QCoro::Task<void> readSection(ScreenSection* section);

  // After an await: true while the screen is shown and `token` is the latest request.
  bool isCurrent(quint64 token) const { return shown_ && tokens_.isCurrent(token); }
  // Drops the running request: its reply, when it comes, is not used.
  Q_INVOKABLE void cancel();
  // The latest request's token: work begun under it (a voucher opened from a row) checks it is still current.
  quint64 currentRequest() const { return tokens_.current(); }

  // Where the state opens its dialogs: the host it was given (a test's, or a setup's), else the one its
  // page offered; null when it has neither.
  DialogHost* dialogs() const;
  void setDialogs(DialogHost* host);
  // The page's own host: taken only when no host was given.
  void offerDialogs(DialogHost* host);

  // The one check after every await: the state still exists, is shown and `token` is current.
  static bool stillShown(const QPointer<ScreenState>& state, quint64 token) {
    return state && state->isCurrent(token);
  }
  // For work that is not a request (no token to compare): only whether the screen is still shown.
  static bool stillShown(const QPointer<ScreenState>& state) { return state && state->isShown(); }

 Q_SIGNALS:
  void shownChanged();
  void statusChanged();
  void loadingChanged();
  void errorTextChanged();
  void emptyChanged();

 protected:
  // The subclass's read: its calls, awaited, giving the reply as it came (several reads as one array or
  // map). Throws on a failed call. The base's asks nothing (a page whose reply came with it).
  // The page may have been left, and the state freed, by the time an await returns: what fetch keeps on
  // the state after one (rather than in its reply, for acceptReply) it keeps only through a QPointer to it.
  virtual QCoro::Task<Json> fetch();
  // The subclass's whole-reply check, run only on a current reply: checks all of it (throwing the
  // sentence to show on a bad value), keeps it, and says whether it holds anything to show.
  virtual bool acceptReply(const Json& reply);
  // The same check over a reply the state may keep by taking it (moving from it): a large reply is then
  // never copied. The base's runs acceptReply.
  virtual bool acceptOwnedReply(Json& reply) { return acceptReply(reply); }
  // Whether a read can start (its inputs are set). When not, reload() drops the running request and
  // leaves the status as it is.
  virtual bool canFetch() const { return true; }
  // The sentence Failed shows for a failed read or check; the error's own sentence unless told.
  virtual QString failureText(const std::exception& error);
  // After every change of the status the machine made (not the flag setters): a state with properties
  // derived from its reply notifies them here.
  virtual void statusSettled() {}
  // Drops the running request without touching the status: for a fetch that finds, after its await, that
  // what it read for is gone (another company), so its reply must not be used. Only while that fetch is
  // still the current read (its `currentRequest()`): dropping from a stale one would drop the newer read.
  void dropRequest() { tokens_.invalidate(); }
  // The same from the fetch whose read is `read`: it drops only itself, never a newer read.
  void dropRequest(quint64 read) {
    if (tokens_.isCurrent(read)) tokens_.invalidate();
  }
  // Drops the running request and shows Loading until the next reload(): a read that starts after a pause
  // (a search as it is typed) is already under way for the view.
  void awaitRead();
  // Drops the running request and ends in Failed with `text`, without a read: inputs nothing can be read for.
  void failWithoutRead(const QString& text);
  // Drops the running request and settles on what the state holds already (a page kept from before, shown
  // again on back): Loaded when it shows something, else Empty.
  void settleWithoutRead(bool shows);
  // The prefix of the diagnostic line a retry writes when reload() itself breaks.
  void setLogPrefix(const QString& prefix) { logPrefix_ = prefix; }

  // A new section of the page, owned by the state, Idle until read.
  ScreenSection* addSection(SectionKind kind);
  // A section's read and its check, as fetch and acceptOwnedReply are the page's. The base's read asks
  // nothing and its check says the reply shows something.
  virtual QCoro::Task<Json> fetchSection(ScreenSection* section);
  virtual bool acceptSectionReply(ScreenSection* section, Json& reply);
  // Whether the section's read can start; when not, its running read is dropped and its status stays.
  virtual bool canFetchSection(const ScreenSection*) const { return true; }
  // After every move of a section; for a Page section, once the page's status has followed it (and
  // statusSettled() has run).
  virtual void sectionSettled(ScreenSection*) {}

  void setLoading(bool loading);
  void setErrorText(const QString& text);
  void setEmpty(bool empty);

 private:
  friend class ScreenSection;
  void enterStatus(Status status, const QString& errorText = {});
  void deriveStatus();
  QCoro::Task<void> reloadSections();
  // Takes the section's token, shows it Loading and asks its read; nothing when it cannot read now.
  std::optional<QCoro::Task<Json>> beginSection(ScreenSection* section);
  // Awaits a section's read and checks a current reply.
  QCoro::Task<void> settleSection(QPointer<ScreenSection> part, quint64 token, QCoro::Task<Json> fetching);
  // After a section's await: the state and the section still exist, the page is shown and the read is the
  // section's latest (a fresh read of the page drops its More sections' reads).
  static bool sectionCurrent(const QPointer<ScreenState>& self, const QPointer<ScreenSection>& part, quint64 token);
  void moveSection(ScreenSection* section, Status status, const QString& errorText = {});
  void followPageSections();
  bool hasPageSections() const;
  // Drops every section's running read; those reading go back to Idle. `more`: only the More sections.
  void dropSections(bool onlyMore);

  RequestToken tokens_;
  std::vector<ScreenSection*> sections_;
  QPointer<DialogHost> givenDialogs_;
  QPointer<DialogHost> offeredDialogs_;
  bool shown_ = false;
  bool loading_ = false;
  bool empty_ = false;
  bool settled_ = false;  // a request ended once: Loaded rather than Idle
  Status status_ = Status::Idle;
  QString errorText_;
  QString logPrefix_ = QStringLiteral("[SCREEN] ");
};

// One part of a page read apart from the rest (see ScreenState::addSection). The view binds to its status
// (`viewState.summary.failed`) and its card's "Try again" calls `read()`.
class ScreenSection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A section is made by its screen's state")
  Q_PROPERTY(ScreenState::Status status READ status NOTIFY statusChanged)
  Q_PROPERTY(bool loading READ loading NOTIFY statusChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY statusChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY statusChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY statusChanged)

 public:
  using Status = ScreenState::Status;

  ScreenState::SectionKind kind() const { return kind_; }
  Status status() const { return status_; }
  bool loading() const { return status_ == Status::Loading; }
  bool failed() const { return status_ == Status::Failed; }
  bool empty() const { return status_ == Status::Empty; }
  // A reply was checked: Loaded or Empty.
  bool settled() const { return status_ == Status::Loaded || status_ == Status::Empty; }
  QString errorText() const { return errorText_; }
  // The section's latest read: work begun under it checks it is still current.
  quint64 currentRequest() const { return tokens_.current(); }
  bool isCurrent(quint64 token) const { return tokens_.isCurrent(token); }

  // Starts the section's read without waiting (its card's "Try again", the list's "Load more").
  Q_INVOKABLE void read();

 Q_SIGNALS:
  void statusChanged();

 private:
  friend class ScreenState;
  ScreenSection(ScreenState::SectionKind kind, ScreenState* state);
  // Whether the status or its sentence moved.
  bool enter(Status status, const QString& errorText);

  ScreenState* state_;
  ScreenState::SectionKind kind_;
  RequestToken tokens_;
  Status status_ = Status::Idle;
  QString errorText_;
};
