#pragma once
// The questions of one Books vs Portal year, one at a time: every decision case as a yes-or-no question,
// then every data issue to read, then a finished view with the count answered. Answers are filed through
// the review screen; the page starts at the first case still open.
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QVariantList>
#include <qcoro/qcorotask.h>

class GstPhoneBooksMatchScreenState;
enum class GstReviewStatus;

class GstPhoneQuestionsPageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(Kind kind READ kind NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
  Q_PROPERTY(QVariantMap question READ question NOTIFY changed)
  Q_PROPERTY(QVariantMap issue READ issue NOTIFY changed)
  Q_PROPERTY(QVariantMap finished READ finished NOTIFY changed)

 public:
  enum class Kind { Case, Issue, Finished };
  Q_ENUM(Kind)
  explicit GstPhoneQuestionsPageState(QObject* parent = nullptr);

  Q_INVOKABLE void open(QObject* review);
  int at() const { return at_; }
  int cases() const;
  int findings() const;
  QString title() const;
  Kind kind() const;
  double progress() const;
  bool busy() const { return busy_; }
  QString refusal() const { return refusal_; }
  // The case on show: title, id, facts, note, candidates, why, yes/no words, on-file line, ticks.
  QVariantMap question() const;
  QVariantMap issue() const;
  QVariantMap finished() const;
  int firstOpen() const;

  Q_INVOKABLE void next();
  Q_INVOKABLE void again();
  Q_INVOKABLE void yes();
  Q_INVOKABLE void no();
  Q_INVOKABLE void clearAnswer();
  QCoro::Task<void> answer(GstReviewStatus status);

 Q_SIGNALS:
  void changed();

 private:
  GstReviewStatus statusAt(int i) const;
  QPointer<GstPhoneBooksMatchScreenState> review_;
  int at_ = 0;
  bool busy_ = false;
  QString refusal_;
};
