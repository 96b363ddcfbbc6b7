#pragma once
// The phone's second tab: the selected company's decks in place. Nothing is read until the tab is first
// shown; a completed sync or a replaced local copy marks the deck stale, and the next showing (or a pull on
// an insight's list) builds a fresh deck that reads everything again.
#include "models/company_model.h"
#include "kits/base/screen_state.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class OnbSalesRepository;

// A pull refreshes only from the scrolling list one level below the refresh area: the current insight's
// list inside the pager. The pager itself (0) and lists nested deeper (2 and more) do not.
bool analyticsDeckPullPredicate(int depth);

class AnalyticsDeckTabState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
  Q_PROPERTY(bool opened READ opened NOTIFY changed)
  Q_PROPERTY(QString deckKey READ deckKey NOTIFY changed)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QObject* repository READ repositoryObject NOTIFY changed)
  Q_PROPERTY(int generation READ generation NOTIFY changed)
  Q_PROPERTY(bool stale READ stale NOTIFY changed)

 public:
  explicit AnalyticsDeckTabState(QObject* parent = nullptr);
  ~AnalyticsDeckTabState() override;

  bool active() const { return active_; }
  // The shell shows or hides the tab.
  void setActive(bool active);
  bool opened() const { return repository_ != nullptr; }
  // "analytics-deck-" + GUID + "-" + generation: a new key builds a fresh deck.
  QString deckKey() const;
  QString companyGuid() const { return shown_ ? shown_->companyGuid : QString(); }
  QString companyName() const { return shown_ ? shown_->companyName : QString(); }
  OnbSalesRepository* repository() const { return repository_; }
  QObject* repositoryObject() const;
  int generation() const { return generation_; }
  bool stale() const { return stale_; }

  Q_INVOKABLE void start();
  // A pull released past the mark in a scrolling list `depth` levels below the refresh area.
  Q_INVOKABLE void pulled(int depth);

 Q_SIGNALS:
  void changed();

 private:
  void open();
  void bump();
  void markStale();
  void onSyncStatus();
  void onLocalCopyChanged();
  // What the shell's rebuild of the tab does (a new active flag, a new record of the same company).
  void rebuilt(bool wasActive);

  bool started_ = false;
  bool active_ = false;
  std::optional<AppCompany> noted_;  // selected when the tab was made
  std::optional<AppCompany> shown_;
  OnbSalesRepository* repository_ = nullptr;
  int generation_ = 0;
  bool stale_ = false;
  bool syncSeenRunning_ = false;
};
