#pragma once
// Which customers are paying faster, or slower: a thin frame (the question's wording, the company, a period
// the user can change) around the receivables section that reads and shows the customers whose paying speed
// changed in that direction. A new period replaces the section with a fresh one that loads the new period.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class FinalQuestionApi;

// ---- the section: customers paying faster or slower ---------------------------------------------------------

struct PayingSpeedRow {
  QString key;  // the ledger's GUID
  QString name;
  QString change;  // "12.5 days faster"
  QString detail;  // "Was 30 days, now 17.5 days"
  bool operator==(const PayingSpeedRow&) const = default;
};

// The checked reply of one period.
struct PayingSpeedReply {
  QString asOnYmd;
  qint64 compared = 0;
  qint64 needsHistory = 0;
  std::optional<QString> unavailableReason;
  std::vector<PayingSpeedRow> rows;
};

namespace paying_speed {
inline constexpr int kPage = 10;
QString callName(bool faster);
QString title(bool faster);
// Throws FormatError "Payment history could not be read." for a reply that is not this request's.
PayingSpeedReply read(const Json& reply, bool faster, const QString& companyGuid, const QString& fromYmd,
                      const QString& toYmd);
// "01-Apr-2025 to 30-Jun-2025 · Change"
QString periodLine(const QString& fromYmd, const QString& toYmd);
// "paying-faster-20250401-20250630": the section's identity, so a new period makes a new one.
QString sectionKey(bool faster, const QString& fromYmd, const QString& toYmd);
}  // namespace paying_speed

class CustomersPayingSlowerSectionState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  // Shown while the settled reply says the figures cannot be worked out; empty otherwise.
  Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY changed)
  Q_PROPERTY(QStringList counts READ counts NOTIFY changed)
  Q_PROPERTY(QString loadMoreLabel READ loadMoreLabel NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)

 public:
  explicit CustomersPayingSlowerSectionState(QObject* parent = nullptr);

  // companyGuid, companyName, fromYmd, toYmd, faster, api (a FinalQuestionApi or a call route; none: the
  // shared API). Loads at once.
  Q_INVOKABLE void start(const QVariantMap& properties);
  void start(QString companyGuid, QString fromYmd, QString toYmd, bool faster, CallRoutePtr rpc);
  Q_INVOKABLE void loadMore();
  QCoro::Task<void> load() { return reload(); }

  QString title() const { return paying_speed::title(faster_); }
  QString unavailableReason() const;
  QStringList counts() const;
  QString loadMoreLabel() const;
  KeyedListModelBase* rows() const { return rows_; }
  // What was asked, for tests.
  QString fromYmd() const { return fromYmd_; }
  QString toYmd() const { return toYmd_; }

 Q_SIGNALS:
  void changed();

 protected:
  QCoro::Task<Json> fetch() override;
  bool acceptReply(const Json& reply) override;
  QString failureText(const std::exception& error) override;
  void statusSettled() override;

 private:
  void showRows();
  // The reply is settled and holds figures (not a reason why there are none).
  bool ready() const;

  QString companyGuid_, fromYmd_, toYmd_;
  bool faster_ = false;
  CallRoutePtr rpc_;
  std::optional<PayingSpeedReply> reply_;
  int shownCount_ = paying_speed::kPage;
  KeyedListModel<PayingSpeedRow>* rows_;
};

// ---- the screen ------------------------------------------------------------------------------------------

struct PayingSpeedQuestionInputs {
  QString wording;
  QString companyGuid;
  QString companyName;
  QString fromYmd;
  QString toYmd;
  bool faster = false;
  std::shared_ptr<const FinalQuestionApi> api;  // none: the shared API
};

namespace paying_speed {
// What the question's router pushes the screen with.
QVariantMap properties(const PayingSpeedQuestionInputs& inputs);
}

class PayingSlowerQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString sectionKey READ sectionKey NOTIFY changed)
  Q_PROPERTY(QVariantMap sectionProperties READ sectionProperties NOTIFY changed)

 public:
  explicit PayingSlowerQuestionScreenState(QObject* parent = nullptr);
  ~PayingSlowerQuestionScreenState() override;

  // The period selector's opener (a test's, or the program's own).
  void setServices(FinalDatePickerOpener opener) { opener_ = std::move(opener); }

  // The router's properties: wording, companyGuid, companyName, fromYmd, toYmd, faster, api.
  Q_INVOKABLE void open(const QVariantMap& properties);
  void open(PayingSpeedQuestionInputs inputs);
  Q_INVOKABLE void choosePeriod();
  QCoro::Task<void> choosePeriodFlow();

  QString title() const { return in_.wording; }
  QString companyName() const { return in_.companyName; }
  QString periodLine() const { return paying_speed::periodLine(period_.fromYmd, period_.toYmd); }
  // Empty until the screen is opened: no section reads before it knows what to read.
  QString sectionKey() const;
  QVariantMap sectionProperties() const;
  const FinalDateSelection& period() const { return period_; }

 Q_SIGNALS:
  void changed();

 private:
  FinalDateApi& dateApi();

  PayingSpeedQuestionInputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::unique_ptr<FinalDateApi> dateApi_;
  FinalDatePickerOpener opener_ = FinalDatePickerOpener::defaults();
};
