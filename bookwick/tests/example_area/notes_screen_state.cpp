/*
 * Loads the notes through the given services and shows them as keyed rows. fetch leaves the notes
 * in read_ and acceptReply turns them into rows; removing a note asks first, then calls the
 * service and loads the list again, so the rows change only through a read.
 */
#include "notes_screen_state.h"

#include "core/async.h"
#include "kits/base/dialog_host.h"

#include <QPointer>

NotesScreenState::NotesScreenState(QObject* parent)
    : ScreenState(parent),
      rows_(new KeyedListModel<NoteRow>(
          {{"noteId", &NoteRow::noteId}, {"title", &NoteRow::title}, {"meta", &NoteRow::meta}},
          [](const NoteRow& r) { return r.noteId; }, this)) {
  // The heading is worked out from the row count, so it has to be announced when that changes.
  connect(rows_, &KeyedListModelBase::countChanged, this, &NotesScreenState::changed);
}

QString NotesScreenState::heading() const {
  const int n = rows_->count();
  return n == 0 ? QStringLiteral("No notes yet") : n == 1 ? QStringLiteral("1 note") : QStringLiteral("%1 notes").arg(n);
}

void NotesScreenState::start() {
  setShown(true);
  launchAndLog(load(), QStringLiteral("[NOTES] "));
}

void NotesScreenState::remove(const QString& noteId) { launchAndLog(removeFlow(noteId), QStringLiteral("[NOTES] ")); }

QCoro::Task<void> NotesScreenState::load() { co_await reload(); }

QCoro::Task<Json> NotesScreenState::fetch() {
  QPointer<NotesScreenState> self(this);           // `this` may be gone after any await
  // Without a list service the null reply tells acceptReply that nothing was read, unlike the
  // empty object returned after a read.
  if (!services_.list) co_return Json();
  auto job = services_.list();                     // named before it is awaited
  std::vector<Note> notes = co_await std::move(job);
  if (self) self->read_ = std::move(notes);        // kept for the check, which runs only on a current read
  co_return Json::object();
}

bool NotesScreenState::acceptReply(const Json& reply) {
  if (reply.is_null()) return false;               // nothing to ask: an empty page
  // Takes the notes and leaves read_ empty, so no later check can use them twice.
  const std::vector<Note> notes = std::exchange(read_, {});
  std::vector<NoteRow> rows;
  for (const Note& n : notes)
    rows.push_back({n.id, n.title, n.words == 1 ? QStringLiteral("1 word") : QStringLiteral("%1 words").arg(n.words)});
  rows_->setRows(std::move(rows));
  return !notes.empty();
}

QCoro::Task<void> NotesScreenState::removeFlow(QString noteId) {
  // The page may close while the question or the removal is awaited. `self` is tested after each
  // of those awaits, and `me` is used only once that test has passed.
  QPointer<ScreenState> self(this);
  auto* me = this;
  DialogHost* host = dialogs();
  // With no dialog host the question can't be asked, so nothing is removed.
  if (!host || !services_.remove) co_return;
  auto asking = host->ask({.title = QStringLiteral("Remove this note?"),
                           .message = QStringLiteral("It goes for good."),
                           .confirmLabel = QStringLiteral("Remove"),
                           .cancelLabel = QStringLiteral("Keep"),
                           .icon = QStringLiteral("delete")});
  const bool yes = co_await std::move(asking);
  if (!yes || !ScreenState::stillShown(self)) co_return;
  auto removing = me->services_.remove(noteId);
  co_await std::move(removing);
  if (!ScreenState::stillShown(self)) co_return;
  // The note leaves the list through this fresh read, not by taking its row out here.
  auto reload = me->load();
  co_await std::move(reload);
}
