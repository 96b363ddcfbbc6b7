/*
 * Wraps an optional MemberAccessForm for QML: the getters read through to it, and edits go back
 * into it and emit changed(). setForm() comes first; until then ready() is false, texts are empty
 * and edits are ignored. Submit, cancel and remove each emit closed(), after which outcome() tells
 * them apart.
 */
#pragma once
// What the member access dialog shows and accepts, over the form's rules.
#include "screens/account/member_access_form.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

class MemberAccessDialogState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(bool editMode READ editMode NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY changed)
  Q_PROPERTY(QString badge READ badge NOTIFY changed)
  Q_PROPERTY(QString metaLine READ metaLine NOTIFY changed)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(bool emailAcceptable READ emailAcceptable NOTIFY changed)
  Q_PROPERTY(bool showsRemoveLink READ showsRemoveLink NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* choices READ choicesModel CONSTANT)
  Q_PROPERTY(QString selectedRole READ selectedRole NOTIFY changed)

 public:
  // The model is parented to this object and lives as long as it does, which lets the choices
  // property be CONSTANT; setForm() replaces its rows.
  explicit MemberAccessDialogState(QObject* parent = nullptr) : QObject(parent), choices_(WsChoice::model(this)) {}
  void setForm(MemberAccessForm form);

  bool ready() const { return form_.has_value(); }
  bool editMode() const { return form_ && form_->editMode(); }
  QString title() const { return form_ ? form_->title() : QString(); }
  QString message() const { return form_ ? form_->message() : QString(); }
  QString confirmLabel() const { return form_ ? form_->confirmLabel() : QString(); }
  QString badge() const { return form_ ? form_->badge() : QString(); }
  QString metaLine() const { return form_ ? form_->metaLine() : QString(); }
  QString email() const { return form_ ? form_->email() : QString(); }
  void setEmail(const QString& text);
  bool emailAcceptable() const { return form_ && form_->emailAcceptable(); }
  bool showsRemoveLink() const { return form_ && form_->showsRemoveLink(); }
  // The roles offered, in order.
  const KeyedListModel<WsChoice>& choices() const { return *choices_; }
  KeyedListModelBase* choicesModel() const { return choices_; }
  QString selectedRole() const { return form_ ? form_->selectedRole() : QString(); }

  Q_INVOKABLE void choose(const QString& value);
  // The primary action and the done key: closes with the result only while the e-mail is acceptable.
  Q_INVOKABLE void submit();
  // Records nothing, so after a fresh setForm() the outcome has neither a result nor a removal
  // request.
  Q_INVOKABLE void cancel() { Q_EMIT closed(); }
  // The flag is set before closed() so that a handler calling outcome() there already sees the
  // removal.
  Q_INVOKABLE void remove() {
    removing_ = true;
    Q_EMIT closed();
    Q_EMIT removeRequested();
  }
  // What the user did, as the popup answers it: a MemberAccessOutcome.
  Q_INVOKABLE QVariant outcome() const;

  const std::optional<MemberAccessResult>& result() const { return result_; }
  const std::optional<MemberAccessForm>& form() const { return form_; }

 Q_SIGNALS:
  void changed();
  void closed();
  void removeRequested();

 private:
  std::optional<MemberAccessForm> form_;
  KeyedListModel<WsChoice>* choices_;
  // Set by a successful submit(); outcome() withholds it when removal was asked for.
  std::optional<MemberAccessResult> result_;
  bool removing_ = false;
};
