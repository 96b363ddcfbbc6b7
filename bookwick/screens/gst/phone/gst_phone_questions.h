#pragma once
// The questions of one Books vs Portal year, one at a time: every decision case as a yes-or-no question,
// then every data issue to read, then a finished view with the count answered. Answers are filed through
// the review screen; the page starts at the first case still open.
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <qcoro/qcorotask.h>

// The case on show: its title, id, facts ([{label, value}]), the restatement, the note, the vouchers it
// may be ([{voucher, line}]), why it is asked, the yes/no words and ticks, and the answer on file.
struct GstPhoneQuestion {
  Q_GADGET
  QML_VALUE_TYPE(gstPhoneQuestion)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QVariantList facts MEMBER facts)
  Q_PROPERTY(QString amended MEMBER amended)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QVariantList candidates MEMBER candidates)
  Q_PROPERTY(QString why MEMBER why)
  Q_PROPERTY(QString yes MEMBER yes)
  Q_PROPERTY(QString no MEMBER no)
  Q_PROPERTY(bool yesTicked MEMBER yesTicked)
  Q_PROPERTY(bool noTicked MEMBER noTicked)
  Q_PROPERTY(bool answered MEMBER answered)
  Q_PROPERTY(QString onFile MEMBER onFile)
  Q_PROPERTY(QString stale MEMBER stale)

 public:
  QString title, id;
  QVariantList facts;
  QString amended, note;
  QVariantList candidates;
  QString why, yes, no;
  bool yesTicked = false, noTicked = false, answered = false;
  QString onFile, stale;
  bool operator==(const GstPhoneQuestion&) const = default;
};

// A data issue to read: its severity and tone, headline, why, the first rows and the button's word.
struct GstPhoneIssue {
  Q_GADGET
  QML_VALUE_TYPE(gstPhoneIssue)
  Q_PROPERTY(QString severity MEMBER severity)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString why MEMBER why)
  Q_PROPERTY(QStringList rows MEMBER rows)
  Q_PROPERTY(QString button MEMBER button)

 public:
  QString severity;
  int tone = 0;
  QString headline, why;
  QStringList rows;
  QString button;
  bool operator==(const GstPhoneIssue&) const = default;
};

// The finished view: whether every question is answered, the count line and the issues line.
struct GstPhoneFinished {
  Q_GADGET
  QML_VALUE_TYPE(gstPhoneFinished)
  Q_PROPERTY(bool all MEMBER all)
  Q_PROPERTY(QString line MEMBER line)
  Q_PROPERTY(QString issues MEMBER issues)

 public:
  bool all = false;
  QString line, issues;
  bool operator==(const GstPhoneFinished&) const = default;
};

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
  Q_PROPERTY(GstPhoneQuestion question READ question NOTIFY changed)
  Q_PROPERTY(GstPhoneIssue issue READ issue NOTIFY changed)
  Q_PROPERTY(GstPhoneFinished finished READ finished NOTIFY changed)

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
  GstPhoneQuestion question() const;
  GstPhoneIssue issue() const;
  GstPhoneFinished finished() const;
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
