#pragma once
// The page of a sales-volume or gross-margin reason: both periods, the reason's effect on net profit, the sales
// change and the two gross margins, with the reply's own explanation of the bridge. It is handed the reason and
// the reply by the change-reasons screen and makes no call; what it is handed is checked like a reply, so a page
// opened with something else shows why and "Try again". An absent date or earlier margin shows "—".
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariantMap>
#include <memory>

// What the bridge page shows of one reason: label, effect, exact, salesChange, earlierMargin, currentMargin (""
// when absent), periods, info; empty until checked.
struct ProfitBridgeLines {
  Q_GADGET
  QML_VALUE_TYPE(profitBridgeLines)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString effect MEMBER effect)
  Q_PROPERTY(QString exact MEMBER exact)
  Q_PROPERTY(QString salesChange MEMBER salesChange)
  Q_PROPERTY(QString earlierMargin MEMBER earlierMargin)
  Q_PROPERTY(QString currentMargin MEMBER currentMargin)
  Q_PROPERTY(QString periods MEMBER periods)
  Q_PROPERTY(QString info MEMBER info)
 public:
  QString label;
  QString effect;
  QString exact;
  QString salesChange;
  QString earlierMargin;
  QString currentMargin;
  QString periods;
  QString info;
  bool operator==(const ProfitBridgeLines&) const = default;
};

class ProfitBridgeReasonState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ProfitBridgeLines lines READ lines NOTIFY linesChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY linesChanged)

 public:
  explicit ProfitBridgeReasonState(QObject* parent = nullptr);
  // reason and reply: the change-reasons screen's maps (shared Json); companyName.
  Q_INVOKABLE void open(const QVariantMap& properties);
  ProfitBridgeLines lines() const { return lines_; }
  QString companyName() const { return companyName_; }

 Q_SIGNALS:
  void linesChanged();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& read) override;
  QString failureText(const std::exception&) override { return QStringLiteral("This effect could not be shown. Please try again."); }
  bool canFetch() const override { return opened_; }

 private:
  std::shared_ptr<const Json> reason_, reply_;
  QString companyName_;
  bool opened_ = false;
  ProfitBridgeLines lines_;
};
