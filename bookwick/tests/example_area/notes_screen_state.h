#pragma once
// A list of notes that can be removed after a question: the smallest screen on the kit.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <functional>
#include <vector>

struct Note {
  QString id;
  QString title;
  int words = 0;
};

// A note as its row shows it; the id is the row's key.
struct NoteRow {
  QString noteId;
  QString title;
  QString meta;
  bool operator==(const NoteRow&) const = default;
};

struct NotesServices {
  std::function<QCoro::Task<std::vector<Note>>()> list;
  std::function<QCoro::Task<void>(QString id)> remove;
};

class NotesScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString heading READ heading NOTIFY changed)

 public:
  explicit NotesScreenState(QObject* parent = nullptr);
  void setServices(NotesServices services) { services_ = std::move(services); }

  KeyedListModelBase* rows() const { return rows_; }
  const KeyedListModel<NoteRow>& noteRows() const { return *rows_; }
  QString heading() const;

  Q_INVOKABLE void start();
  Q_INVOKABLE void remove(const QString& noteId);

  QCoro::Task<void> load();
  QCoro::Task<void> removeFlow(QString noteId);

 Q_SIGNALS:
  void changed();

 protected:
  // The list read: the notes are kept beside the (empty) reply for its check.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;

 private:
  NotesServices services_;
  std::vector<Note> read_;
  KeyedListModel<NoteRow>* rows_;
};
