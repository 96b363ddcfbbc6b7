#pragma once
// The workspace name dialog, for creating a workspace or renaming one: its texts, the name field the
// screen owns, and one answer per opening (the trimmed name, or none when it was cancelled).
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class WorkspaceNameDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The workspace picker owns its name dialog")
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(bool renaming READ renaming NOTIFY changed)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
  Q_PROPERTY(QString icon READ icon NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString hint READ hint NOTIFY changed)
  Q_PROPERTY(QString strip READ strip NOTIFY changed)
  Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
  Q_PROPERTY(QString confirmIcon READ confirmIcon NOTIFY changed)
  Q_PROPERTY(QString fieldLabel READ fieldLabel CONSTANT)
  Q_PROPERTY(QString help READ help CONSTANT)

 public:
  enum class Use { create, rename };
  explicit WorkspaceNameDialogState(QObject* parent = nullptr);
  ~WorkspaceNameDialogState() override;

  bool isOpen() const { return open_; }
  bool renaming() const { return use_ == Use::rename; }
  QString text() const { return text_; }
  void setText(const QString& text);
  bool canConfirm() const { return !text_.trimmed().isEmpty(); }
  QString icon() const;
  QString title() const;
  QString message() const;
  QString hint() const;
  QString strip() const;  // "" when the dialog has none
  QString confirmLabel() const;
  QString confirmIcon() const;
  QString fieldLabel() const { return QStringLiteral("WORKSPACE NAME"); }
  QString help() const;

  // Opens with `start` in the field and waits for the answer; the field is empty again afterwards.
  QCoro::Task<std::optional<QString>> ask(Use use, QString start);

  // The confirm button, and the keyboard's done key (which does nothing while the name is blank).
  Q_INVOKABLE void confirm();
  Q_INVOKABLE void submit() { confirm(); }
  // The cancel button, a tap outside, the back action.
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void changed();
  void closed();

 private:
  void close(std::optional<QString> answer);

  bool open_ = false;
  Use use_ = Use::create;
  QString text_;
  std::optional<QString> answer_;
};
