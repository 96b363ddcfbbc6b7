#pragma once
// Which customers are paying faster, or slower: a thin frame (the question's wording, the company, a period
// the user can change) around the receivables area's CustomersPayingSlowerSection, which reads and shows the
// customers whose paying speed changed in that direction. A new period replaces the section with a fresh one that loads the new period.
#include "core/call_route.h"
#include "kits/final_shared/final_date_api.h"
#include "kits/final_shared/final_date_control.h"
#include "kits/base/screen_state.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class FinalQuestionApi;

namespace paying_speed {
QString title(bool faster);
// "01-Apr-2025 to 30-Jun-2025 · Change"
QString periodLine(const QString& fromYmd, const QString& toYmd);
// "paying-faster-20250401-20250630": the section's identity, so a new period makes a new one.
QString sectionKey(bool faster, const QString& fromYmd, const QString& toYmd);
}  // namespace paying_speed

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

// What the section is opened with: the company, the period, slower or faster; the call goes beside it
// (`sectionApi`).
struct PayingSpeedSection {
  Q_GADGET
  QML_VALUE_TYPE(payingSpeedSection)
  Q_PROPERTY(QString companyGuid MEMBER companyGuid)
  Q_PROPERTY(QString companyName MEMBER companyName)
  Q_PROPERTY(QString fromYmd MEMBER fromYmd)
  Q_PROPERTY(QString toYmd MEMBER toYmd)
  Q_PROPERTY(bool faster MEMBER faster)
 public:
  QString companyGuid, companyName, fromYmd, toYmd;
  bool faster = false;
  bool operator==(const PayingSpeedSection&) const = default;
};

class PayingSlowerQuestionScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString companyName READ companyName NOTIFY changed)
  Q_PROPERTY(QString periodLine READ periodLine NOTIFY changed)
  Q_PROPERTY(QString sectionKey READ sectionKey NOTIFY changed)
  Q_PROPERTY(PayingSpeedSection section READ section NOTIFY changed)
  // The question API the section reads through (a shared FinalQuestionApi).
  Q_PROPERTY(QVariant sectionApi READ sectionApi NOTIFY changed)

 public:
  explicit PayingSlowerQuestionScreenState(QObject* parent = nullptr);
  ~PayingSlowerQuestionScreenState() override;

  // The period selector's opener (a test's, or the program's own).
  void setServices(FinalDatePickerOpenerPtr opener) { opener_ = std::move(opener); }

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
  PayingSpeedSection section() const;
  QVariant sectionApi() const;
  const FinalDateSelection& period() const { return period_; }

 Q_SIGNALS:
  void changed();

 private:
  FinalDateApi& dateApi();

  PayingSpeedQuestionInputs in_;
  bool opened_ = false;
  FinalDateSelection period_;
  std::unique_ptr<FinalDateApi> dateApi_;
  FinalDatePickerOpenerPtr opener_ = FinalDatePickerOpener::defaults();
};
