#pragma once
// The card that says, from one payment speed answer, whether the customer's typical payment time moved: the
// headline, each group's median with its bar, the axis labels and the as-on line. It reads nothing; the
// payment speed screen gives it the whole reply, the customer analysis hub its concern's record.
#include "core/json.h"
#include "kits/base/keyed_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace payment_speed_concern {
// One group's line: "Earlier 5 bills", "12.5 days", the bar's fill (none: no bar).
struct GroupLine {
  QString key, label, figure;
  std::optional<double> fraction;
  bool operator==(const GroupLine&) const = default;
};
QString headline(const Json& answer);
std::vector<GroupLine> groups(const Json& answer);
// Held to 0..1; none for a value that is not a number (no bar is drawn).
std::optional<double> fraction(const Json* value);
QStringList axisLabels(const Json& answer);
QString asOnLine(const Json& answer);
// Figures under their labels once 14.5-point text passes 18.85 points.
bool figuresUnder(double textScale);
}  // namespace payment_speed_concern

class CustomerPaymentSpeedConcernState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString headline READ headline NOTIFY answerChanged)
  // Roles: key, label, figure, barShown, fraction, barOpacity.
  Q_PROPERTY(KeyedListModelBase* groups READ groups CONSTANT)
  Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY answerChanged)
  Q_PROPERTY(QString asOnLine READ asOnLine NOTIFY answerChanged)
 public:
  explicit CustomerPaymentSpeedConcernState(QObject* parent = nullptr);
  void setAnswer(Json answer);
  // From QML: a map or its JSON text.
  Q_INVOKABLE void setAnswerValue(const QVariant& answer);
  const Json& answer() const { return answer_; }

  QString headline() const { return payment_speed_concern::headline(answer_); }
  KeyedListModelBase* groups() const { return groups_; }
  QStringList axisLabels() const { return payment_speed_concern::axisLabels(answer_); }
  QString asOnLine() const { return payment_speed_concern::asOnLine(answer_); }
  // What the information sheet shows: its title, basis line, footer and the field explanations.
  QString informationTitle() const { return QStringLiteral("Payment speed"); }
  QString informationBasis() const { return QStringLiteral("Typical payment time · median"); }
  QString informationFooter() const { return asOnLine(); }
  Json informationFields() const;

 Q_SIGNALS:
  void answerChanged();
  void informationRequested();

 private:
  Json answer_ = Json::object();
  KeyedListModel<payment_speed_concern::GroupLine>* groups_;
};
