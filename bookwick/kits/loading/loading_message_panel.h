#pragma once
// The state of the panel a screen shows while its reply is on the way: the waiting line, the slow line after
// 12 s, and from 1 s one message from the loading message deck, counted as read after 3 s on top with the app
// in the foreground, hidden as soon as it no longer applies. Its timers run on the installed clock.
#include "kits/loading/loading_message_deck.h"
#include "kits/loading/loading_panel_place.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <QtQml/qqmlregistration.h>
#include <memory>

class OnbMotion;

class LoadingMessagePanelState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // Inputs, from the screen.
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY inputsChanged)
  Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY inputsChanged)
  // Texts or null.
  Q_PROPERTY(QVariant companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QVariant fromDate READ fromDate WRITE setFromDate NOTIFY inputsChanged)
  Q_PROPERTY(QVariant toDate READ toDate WRITE setToDate NOTIFY inputsChanged)
  // A PreparedLoadingHandle, or nothing.
  Q_PROPERTY(QVariant prepared READ prepared WRITE setPrepared NOTIFY inputsChanged)
  Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY inputsChanged)
  Q_PROPERTY(LoadingPanelPlace* place READ place WRITE setPlace NOTIFY inputsChanged)
  // What the view draws.
  Q_PROPERTY(int outerPadding READ outerPadding NOTIFY inputsChanged)
  Q_PROPERTY(bool slow READ slow NOTIFY changed)
  Q_PROPERTY(QString slowLine READ slowLine CONSTANT)
  Q_PROPERTY(QString liveLabel READ liveLabel NOTIFY changed)
  Q_PROPERTY(bool spinnerShown READ spinnerShown NOTIFY changed)
  Q_PROPERTY(bool messageShown READ messageShown NOTIFY changed)
  Q_PROPERTY(QString messageTitle READ messageTitle NOTIFY changed)
  Q_PROPERTY(QString messageBody READ messageBody NOTIFY changed)
  Q_PROPERTY(QString moneyText READ moneyText NOTIFY changed)
  Q_PROPERTY(QString periodText READ periodText NOTIFY changed)
  Q_PROPERTY(QString basisText READ basisText NOTIFY changed)
  Q_PROPERTY(QString instructionText READ instructionText NOTIFY changed)

 public:
  explicit LoadingMessagePanelState(QObject* parent = nullptr);
  ~LoadingMessagePanelState() override;

  // The deck it asks (the process's one unless a test gives another before the panel begins).
  void setDeck(LoadingMessageDeck* deck) { deck_ = deck; }

  // The panel is shown: follow the app and the identity, and start.
  Q_INVOKABLE void begin();

  QString label() const { return label_; }
  QString topic() const { return topic_; }
  QVariant companyGuid() const;
  QVariant fromDate() const;
  QVariant toDate() const;
  QVariant prepared() const;
  bool compact() const { return compact_; }
  LoadingPanelPlace* place() const { return place_; }
  void setLabel(const QString& v);
  void setTopic(const QString& v);
  void setCompanyGuid(const QVariant& v);
  void setFromDate(const QVariant& v);
  void setToDate(const QVariant& v);
  void setPrepared(const QVariant& v);
  void setCompact(bool v);
  void setPlace(LoadingPanelPlace* v);
  // The same inputs as C++ values.
  void setScope(std::optional<QString> companyGuid, std::optional<QString> fromDate, std::optional<QString> toDate);
  void setPreparedSet(PreparedLoadingHandle set);

  int outerPadding() const { return compact_ ? 12 : 16; }
  bool slow() const { return slow_; }
  static QString slowLine();
  QString liveLabel() const;
  bool spinnerShown() const;
  bool messageShown() const { return lease_ != nullptr; }
  QString messageTitle() const;
  QString messageBody() const;
  QString moneyText() const;
  QString periodText() const;
  QString basisText() const;
  QString instructionText() const;

  // For tests and diagnostics.
  const LoadingLeaseHandle& shownLease() const { return lease_; }
  int readTicks() const { return readTicks_; }
  bool foreground() const { return foreground_; }

 Q_SIGNALS:
  void inputsChanged();
  void changed();

 private:
  struct Timer;
  struct Inputs {
    QString label;
    QString topic;
    std::optional<QString> companyGuid;
    std::optional<QString> fromDate;
    std::optional<QString> toDate;
    bool operator==(const Inputs&) const = default;
  };

  void start();
  void stop();
  QCoro::Task<void> pick(quint64 generation);
  QCoro::Task<void> checkValidity(quint64 generation, LoadingLeaseHandle lease);
  void readTick(quint64 generation);
  void identityChanged();
  void foregroundChanged(bool foreground);
  // After an input changed: a new set may be used again; anything else that changed starts afresh.
  void inputsEdited(Inputs before, const PreparedLoadingHandle& setBefore);
  void edit(const std::function<void()>& assign);
  bool onTop() const;
  Inputs inputs() const;

  LoadingMessageDeck* deck_ = nullptr;
  QString label_;
  QString topic_;
  std::optional<QString> companyGuid_;
  std::optional<QString> fromDate_;
  std::optional<QString> toDate_;
  PreparedLoadingHandle prepared_;
  bool compact_ = false;
  QPointer<LoadingPanelPlace> place_;
  OnbMotion* motion_ = nullptr;

  bool begun_ = false;
  LoadingLeaseHandle lease_;
  bool slow_ = false;
  bool foreground_ = true;
  bool preparedIgnored_ = false;
  quint64 generation_ = 0;
  int readTicks_ = 0;
  std::unique_ptr<Timer> firstPick_;
  std::unique_ptr<Timer> slowTimer_;
  std::unique_ptr<Timer> readTicker_;
  std::unique_ptr<Timer> validity_;
};
