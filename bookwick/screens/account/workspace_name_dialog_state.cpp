/*
 * Holds one name question at a time and lets a coroutine wait for its answer. ask() sets the use
 * and the starting text, opens, and sleeps until closed(); confirm() and cancel() both end in
 * close(), which stores the answer and wakes it. The texts are chosen from use_ on each read, so
 * changed() is enough to refresh them.
 */
#include "workspace_name_dialog_state.h"

#include "kits/workspace/ws_ui.h"

#include <QCoro/QCoroSignal>

WorkspaceNameDialogState::WorkspaceNameDialogState(QObject* parent) : QObject(parent) {}

// A dialog torn down while open answers none, so whoever waits is not left hanging.
WorkspaceNameDialogState::~WorkspaceNameDialogState() {
  if (!open_) return;
  open_ = false;
  answer_.reset();
  Q_EMIT closed();
}

void WorkspaceNameDialogState::setText(const QString& text) {
  // An unchanged text sends no signal, which keeps a two-way binding with the field from going
  // round in circles.
  if (text == text_) return;
  text_ = text;
  Q_EMIT changed();
}

QString WorkspaceNameDialogState::icon() const {
  return WsUi::workspaceGlyph(renaming() ? QStringLiteral("edit") : QStringLiteral("briefcase"));
}

QString WorkspaceNameDialogState::title() const {
  return renaming() ? QStringLiteral("Rename workspace") : QStringLiteral("Create a workspace");
}

QString WorkspaceNameDialogState::message() const {
  return renaming() ? QStringLiteral("Only the name on this screen changes. Team, companies and cloud data stay "
                                     "exactly as they are.")
                    : QString::fromUtf8("One workspace holds one firm or client group — its companies, its team "
                                        "and everything the connector syncs into it.");
}

QString WorkspaceNameDialogState::hint() const {
  return renaming() ? QStringLiteral("Test Account") : QStringLiteral("ABC & Co.");
}

QString WorkspaceNameDialogState::strip() const {
  return renaming() ? QString()
                    : QStringLiteral("You become the Owner. Companies and team members are added from Settings once "
                                     "it opens.");
}

QString WorkspaceNameDialogState::confirmLabel() const {
  return renaming() ? QStringLiteral("Rename") : QStringLiteral("Create workspace");
}

QString WorkspaceNameDialogState::confirmIcon() const {
  return WsUi::workspaceGlyph(renaming() ? QStringLiteral("edit") : QStringLiteral("add"));
}

QString WorkspaceNameDialogState::help() const {
  return QStringLiteral("Use the firm, the client group or the branch — whatever you would say out loud to name "
                        "these books.");
}

QCoro::Task<std::optional<QString>> WorkspaceNameDialogState::ask(Use use, QString start) {
  // The second caller gets none at once, and the open question keeps its text and its waiter.
  if (open_) co_return std::nullopt;  // one question at a time
  // Closing leaves use_ alone, so the title and texts do not switch while the dialog goes away.
  use_ = use;
  text_ = start;
  answer_.reset();
  open_ = true;
  Q_EMIT changed();
  auto wait = qCoro(this, &WorkspaceNameDialogState::closed);
  co_await std::move(wait);
  // `this` is still valid here: closed() is emitted from close(), also from the destructor.
  std::optional<QString> answer = std::move(answer_);
  // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
  answer_.reset();
  co_return answer;
}

void WorkspaceNameDialogState::confirm() {
  if (!open_ || !canConfirm()) return;
  // The trimmed copy is made before close() clears text_; "  Books " is answered as "Books".
  close(text_.trimmed());
}

void WorkspaceNameDialogState::cancel() {
  if (open_) close(std::nullopt);
}

void WorkspaceNameDialogState::close(std::optional<QString> answer) {
  // The answer and open_ are settled before closed() wakes ask(), which reads answer_; whoever
  // waited can then ask again without being refused.
  answer_ = std::move(answer);
  open_ = false;
  text_.clear();  // the field is emptied whatever the answer
  Q_EMIT changed();
  Q_EMIT closed();
}
