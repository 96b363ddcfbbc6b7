/*
 * Puts a state's questions and dialog requests on screen as modals over one page, through
 * awaitModal. `ask` builds the request from the question and reduces the answer to yes or no;
 * `open` passes a ready request on and returns the answer untouched.
 */
#include "dialog_host.h"

#include "kits/base/screen_state.h"

#include <QQuickItem>
#include <QVariantMap>

PageDialogHost::PageDialogHost(QObject* parent) : DialogHost(parent) {}

QQuickItem* PageDialogHost::page() const { return page_; }

void PageDialogHost::setPage(QQuickItem* page) {
  if (page_ == page) return;
  page_ = page;
  Q_EMIT changed();
}

// `state_` is held as a plain QObject pointer that clears itself, so this gives null once the
// state is gone.
ScreenState* PageDialogHost::screenState() const { return qobject_cast<ScreenState*>(state_.data()); }

void PageDialogHost::setScreenState(ScreenState* state) {
  if (state_ == state) return;
  state_ = state;
  Q_EMIT changed();
}

void PageDialogHost::setQuestionView(const QUrl& view) {
  if (questionView_ == view) return;
  questionView_ = view;
  Q_EMIT changed();
}

// Runs when QML has set the properties, so the state gets a host that already has its page and
// view, in whatever order they were written.
void PageDialogHost::componentComplete() {
  if (auto* state = screenState()) state->offerDialogs(this);
}

QCoro::Task<bool> PageDialogHost::ask(DialogQuestion question) {
  ModalRequest request;
  request.view = questionView_;
  request.properties = {{QStringLiteral("title"), question.title},
                        {QStringLiteral("message"), question.message},
                        {QStringLiteral("confirmLabel"), question.confirmLabel},
                        {QStringLiteral("cancelLabel"), question.cancelLabel},
                        {QStringLiteral("icon"), question.icon},
                        {QStringLiteral("consequence"), question.consequence.value_or(QString())}};
  // Left out when unset, so the view's own icon stands; an unset consequence is sent as an empty
  // string.
  if (question.consequenceIcon) request.properties.insert(QStringLiteral("consequenceIcon"), *question.consequenceIcon);
  auto job = awaitModal(page_, std::move(request));
  const std::optional<QVariant> answer = co_await std::move(job);
  // No answer at all counts as no.
  co_return answer && answer->toBool();
}

QCoro::Task<std::optional<QVariant>> PageDialogHost::open(ModalRequest request) {
  return awaitModal(page_, std::move(request));
}
