#pragma once
// The compose and reading views' texts: the line box's hint and counter, the listening line, the live
// line of what the server makes of the line so far, the draft card, the guide, the reading view and the
// quote of the typed line that the question views reuse.
#include "kits/base/notify_groups.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class VoucherPromptScreenState;

class PromptCompose : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString hint READ hint NOTIFY lineChanged)
  Q_PROPERTY(QString counter READ counter NOTIFY lineChanged)
  Q_PROPERTY(bool listening READ listening NOTIFY lineChanged)
  Q_PROPERTY(QString listeningText READ listeningText NOTIFY lineChanged)
  Q_PROPERTY(bool showClear READ showClear NOTIFY lineChanged)
  Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY lineChanged)
  Q_PROPERTY(QString liveLine READ liveLine NOTIFY notesChanged)
  Q_PROPERTY(bool liveKnown READ liveKnown NOTIFY notesChanged)
  Q_PROPERTY(QString voiceNote READ voiceNote NOTIFY notesChanged)
  Q_PROPERTY(QString error READ error NOTIFY notesChanged)
  Q_PROPERTY(QString notice READ notice NOTIFY notesChanged)
  Q_PROPERTY(QString keptNote READ keptNote NOTIFY notesChanged)
  Q_PROPERTY(bool draftShown READ draftShown NOTIFY draftChanged)
  Q_PROPERTY(QString draftText READ draftText NOTIFY draftChanged)
  Q_PROPERTY(QString draftStarted READ draftStarted NOTIFY draftChanged)
  Q_PROPERTY(bool guideShown READ guideShown NOTIFY draftChanged)
  Q_PROPERTY(QString readingTitle READ readingTitle NOTIFY readingChanged)
  Q_PROPERTY(QString readingLine READ readingLine NOTIFY readingChanged)
  Q_PROPERTY(QString heardMarkup READ heardMarkup NOTIFY readingChanged)
  Q_PROPERTY(QString quote READ quote NOTIFY readingChanged)
  Q_PROPERTY(QString changes READ changes NOTIFY readingChanged)

 public:
  explicit PromptCompose(VoucherPromptScreenState* state);

  QString hint() const;
  // "<n> letters left" past 5500 characters, else empty.
  QString counter() const;
  bool listening() const;
  QString listeningText() const;
  bool showClear() const;
  QString languageLabel() const;
  QString liveLine() const;
  bool liveKnown() const;
  QString voiceNote() const;
  QString error() const;
  QString notice() const;
  QString keptNote() const;
  bool draftShown() const;
  QString draftText() const;
  QString draftStarted() const;
  bool guideShown() const;
  QString readingTitle() const;
  QString readingLine() const;
  // The line with the heard words underlined, as markup this view builds itself (the words escaped).
  QString heardMarkup() const;
  QString quote() const;
  QString changes() const;

  static QString isoDay(const QDateTime& local);
  static QString clock(const QDateTime& local);
  // The one-line summary of a reading, or empty when it says nothing yet.
  static QString readLine(const class VoucherUnderstanding& r);

 Q_SIGNALS:
  void lineChanged();
  void notesChanged();
  void draftChanged();
  void readingChanged();

 private:
  VoucherPromptScreenState* state_;
  NotifyGroups groups_;
};
