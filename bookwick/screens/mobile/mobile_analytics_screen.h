#pragma once
// The phone's Reports tab: a fixed menu of the report screens apart from the dashboards (the three
// statements, the eight voucher books, GST). It reads nothing itself; each row opens its screen.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace mobile_analytics {

// What a row opens: a screen id and the arguments it is opened with.
struct Target {
  QString screenId;
  QVariantMap properties;
};

struct AnalyticsItem {
  QString section;
  QString title;
  std::optional<QString> subtitle;
  QString icon;  // outline drawing: an SVG path on a 24 x 24 box
  QString key;   // the row's objectName
  // Read at the tap: the GST row takes the company selected at that moment.
  std::function<Target()> target;
};

// The rows, top to bottom.
QList<AnalyticsItem> items();
// The row icon for a voucher kind's name, compared exactly; the receipt for any other name.
QString iconForVoucher(const QString& name);

}  // namespace mobile_analytics

// One report in the list; its key is its objectName.
struct MobileReportRow {
  QString title;
  QString subtitle;
  bool hasSubtitle = false;
  QString icon;
  QString key;
  bool operator==(const MobileReportRow&) const = default;
};

// One section of the report list with its rows; its label is its key.
struct MobileReportSection {
  QString label;
  QString objectName;
  std::vector<MobileReportRow> rows;
  bool operator==(const MobileReportSection&) const = default;
};

class MobileAnalyticsScreenState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  // [{ label, objectName, rows: [{ title, subtitle, hasSubtitle, icon, key }] }]
  Q_PROPERTY(KeyedListModelBase* sections READ sectionsModel CONSTANT)
  Q_PROPERTY(bool dark READ dark NOTIFY themeChanged)
  Q_PROPERTY(QColor pageColor READ pageColor NOTIFY themeChanged)
  Q_PROPERTY(QColor cardColor READ cardColor NOTIFY themeChanged)
  Q_PROPERTY(QColor tileColor READ tileColor NOTIFY themeChanged)
  Q_PROPERTY(QColor iconColor READ iconColor CONSTANT)
  Q_PROPERTY(QColor chevronColor READ chevronColor CONSTANT)

 public:
  explicit MobileAnalyticsScreenState(QObject* parent = nullptr);

  std::vector<MobileReportSection> sections() const;

  KeyedListModel<MobileReportSection>* sectionsModel() const { return sectionsModel_; }
  bool dark() const;
  QColor pageColor() const;
  QColor cardColor() const;
  QColor tileColor() const;
  QColor iconColor() const { return QColor::fromRgba(0xFF2D8BE0); }
  QColor chevronColor() const { return QColor::fromRgba(0xFF6B7280); }

  // Pushes the row's screen as a full page and does not wait for it.
  Q_INVOKABLE void open(const QString& key);

 Q_SIGNALS:
  void themeChanged();

 private:
  KeyedListModel<MobileReportSection>* sectionsModel_ = nullptr;
};
