#pragma once
// Opens the member access dialog as a modal over a screen and hands back what the user did with it.
#include "screens/account/member_access_form.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <optional>

class QQuickItem;

struct MemberAccessOutcome {
  std::optional<MemberAccessResult> result;  // the primary action; none for cancel, dismissal or removal
  bool removeRequested = false;              // left through the remove link: the caller asks and removes
};

// Shows the dialog over `context` (it closes with it); nothing at once when there is no window.
QCoro::Task<MemberAccessOutcome> showMemberAccessDialog(QQuickItem* context, MemberAccessForm form);

// Carries the dialog's end to the awaiting call.
class MemberAccessWait : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool removeRequested = false;
 public Q_SLOTS:
  void markRemove() { removeRequested = true; }
  void finish() { Q_EMIT done(); }
 Q_SIGNALS:
  void done();
};
