#pragma once
// The chase deck: the customers to follow up as on today, highest balance first, five boxes at a time, each
// with its balance, its bills' ages, its three money buckets and when it pays; the header with the count and
// the info sheet on when a bill is late. The readers and rules are in kits/report/onb_chase.h; every text a
// box shows is made here, the view lays the boxes out.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"
#include "kits/report/onb_chase.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class OnbRemoteDb;

// A box's amount in short: "₹0" at no paise, the compact text from 1,000, else the full; "-" before a
// negative amount.
QString onbChaseShort(double amount);
// "1st", "2nd", "11th", "21st", "112th".
QString onbOrdinal(qint64 n);
// "Highest balance first", then " · <n> customer(s)" once rows are read.
QString onbChaseCountLine(std::optional<qint64> rows);
// The age band's words: "No bill date", else "0–30 days".
QString onbChaseBandWords(const QString& label);

struct OnbChaseBox {
  QString key;  // "onb-chase-row-<ledger GUID>"
  QString ledgerGuid;
  QString name;
  QString total;  // exact, two decimals, signed
  bool openable = false;
  bool dangerFill = false;
  bool agesShown = false;
  QVariantList segments;  // {colour, weight} for each band above 0.004
  QString agesSpoken;
  QVariantList keys;  // {label, amount, colour, tone}: tone 0 muted, 1 ink, 2 emphasis
  QString noDateNote;
  QString creditsNote;
  QVariantList tiles;  // {bucket, label, amount, dot, tone, days, spoken}: dot a colour or "danger"; tone 0 muted, 1 ink, 2 danger
  bool otherEntries = false;  // the split is not the whole balance
  QString paysLine;
  QString paysSpoken;
  bool operator==(const OnbChaseBox&) const = default;
};

OnbChaseBox onbChaseBox(const OnbChaseRow& row, const OnbChaseAges* ages, bool first, bool openable);

class OnbChaseSwipeState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
 public:
  enum class Body { NoAnswer, Loading, Failed, Empty, Boxes };
  Q_ENUM(Body)

 private:
  Q_PROPERTY(QObject* repository READ repositoryObject WRITE setRepositoryObject NOTIFY inputsChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(Body body READ body NOTIFY changed)
  Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY changed)
  Q_PROPERTY(QObject* boxes READ boxes CONSTANT)
  Q_PROPERTY(QString footShowing READ footShowing NOTIFY changed)
  Q_PROPERTY(QString footLink READ footLink NOTIFY changed)
  Q_PROPERTY(bool footOpensAll READ footOpensAll NOTIFY changed)

 public:
  explicit OnbChaseSwipeState(QObject* parent = nullptr);
  ~OnbChaseSwipeState() override;

  QObject* repositoryObject() const { return repository_; }
  void setRepositoryObject(QObject* r);
  QString companyGuid() const { return companyGuid_; }
  void setCompanyGuid(const QString& g);
  // The database the deck reads through (the deck list gives the sales repository's).
  void setDatabase(std::shared_ptr<OnbRemoteDb> db) { db_ = std::move(db); }
  // Fixes the as-on day (the device's today unless set first).
  void setAsOn(const QString& ymd) { asOn_ = ymd; }
  QString asOn() const { return asOn_; }

  Q_INVOKABLE void start();
  Q_INVOKABLE void retry() override;
  Q_INVOKABLE void showMore();
  Q_INVOKABLE void openRow(const QString& ledgerGuid);
  Q_INVOKABLE void openAll();
  Q_INVOKABLE void showInformation();

  Body body() const;
  QString countLine() const { return onbChaseCountLine(rows_ ? std::optional<qint64>(qint64(rows_->rows.size())) : std::nullopt); }
  QString asOnLine() const;
  QObject* boxes() const { return boxes_; }
  const std::vector<OnbChaseBox>& boxList() const { return boxes_->rows(); }
  QString footShowing() const;
  QString footLink() const;
  bool footOpensAll() const;
  int shownCount() const { return shown_; }
  const std::optional<OnbChaseList>& rows() const { return rows_; }
  const std::map<QString, OnbChaseAges>& ages() const { return ages_; }
  // The due-now margin the shown rows on Tally terms share (and the estimated ones): the margin, -1 when no
  // shown row has such a rule, -2 when their margins differ.
  qint64 tallyMargin() const { return margin(true); }
  qint64 estimateMargin() const { return margin(false); }

 Q_SIGNALS:
  void inputsChanged();
  void changed();

 protected:
  // The rows and their ages, read once for the deck list (a retry forgets them first); the ages never fail
  // the deck: without them the boxes have no age tile.
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  void statusSettled() override;

 private:
  QString rowsKey() const { return QStringLiteral("chase:") + companyGuid_ + u':' + asOn_; }
  QString agesKey() const { return QStringLiteral("chase-ages:") + companyGuid_ + u':' + asOn_; }
  // Remakes the boxes; with `more`, the boxes already made stand and only the newly shown are added.
  void refresh(bool more = false);
  qint64 margin(bool fromTally) const;

  QPointer<QObject> repository_;
  std::shared_ptr<OnbRemoteDb> db_;
  QString companyGuid_;
  QString asOn_;
  QString from_;
  std::optional<OnbChaseList> rows_;
  std::map<QString, OnbChaseAges> ages_;
  // What the current read found, for the check.
  std::optional<OnbChaseList> rowsRead_;
  std::map<QString, OnbChaseAges> agesRead_;
  int shown_ = 5;
  KeyedListModel<OnbChaseBox>* boxes_;
};
