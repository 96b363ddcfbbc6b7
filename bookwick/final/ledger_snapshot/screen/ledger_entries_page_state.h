#pragma once
// The base of a ledger page that lists entries a page at a time: the first page is the page's read, each
// further page its More section (a failed one fails the whole page, so Retry starts from the first), and a
// tapped entry opens its voucher, with the page marked as opening meanwhile.
#include "kits/base/screen_state.h"

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class LedgerEntriesPageState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A ledger entries page state is made by its screen")
  Q_PROPERTY(bool failed READ failed NOTIFY pageChanged)
  Q_PROPERTY(bool firstLoading READ firstLoading NOTIFY pageChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY pageChanged)
  Q_PROPERTY(bool showsMore READ showsMore NOTIFY pageChanged)
  Q_PROPERTY(QString moreText READ moreText NOTIFY pageChanged)
  Q_PROPERTY(bool opening READ opening NOTIFY pageChanged)

 public:
  // `log` prefixes the diagnostic lines of the page's reads.
  LedgerEntriesPageState(QString log, QObject* parent);

  bool failed() const { return status() == Status::Failed; }
  // Reading the first page, until its reply is checked.
  bool firstLoading() const { return status() == Status::Loading || status() == Status::Idle; }
  bool loadingMore() const;
  virtual bool showsMore() const = 0;
  QString moreText() const { return loadingMore() ? QStringLiteral("Loading…") : QStringLiteral("Load more"); }
  bool opening() const { return opening_; }

  void retry() override;
  Q_INVOKABLE void loadMoreTapped();
  // The first page again (the rows shown dropped), or with `more` the next one when there is one.
  virtual QCoro::Task<void> read(bool more) = 0;

 Q_SIGNALS:
  void inputsChanged();
  void pageChanged();

 protected:
  void statusSettled() override { Q_EMIT pageChanged(); }
  void sectionSettled(ScreenSection* section) override;

  const QString log_;
  bool opening_ = false;
  ScreenSection* more_;
};
