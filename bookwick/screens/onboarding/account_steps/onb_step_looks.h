#pragma once
// The small looks the account steps share, decided here so the views only draw them.
#include "kits/base/keyed_list_model.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

// One row of a side panel: icon, ink and fill of its chip, title and line; the title is its key.
struct OnbSideFeatureRow {
  QString icon;
  QColor ink;
  QColor fill;
  QString title;
  QString line;
  bool operator==(const OnbSideFeatureRow&) const = default;
};

// A tick box of 17: brand blue with a white tick when set, white with the grey border when not.
struct OnbCheckBoxLook {
  Q_GADGET
  QML_VALUE_TYPE(onbCheckBoxLook)
  Q_PROPERTY(QColor fill MEMBER fill)
  Q_PROPERTY(QColor border MEMBER border)
  Q_PROPERTY(bool tick MEMBER tick)

 public:
  QColor fill;
  QColor border;
  bool tick = false;
  bool operator==(const OnbCheckBoxLook&) const = default;
};

namespace onb_step_looks {

OnbCheckBoxLook checkBox(bool on);
// The eye at the end of a password field: an open eye while the text is hidden, a crossed one when shown.
QString eyeIcon(bool hidden);
OnbSideFeatureRow feature(const QString& icon, unsigned ink, unsigned fill, const QString& title, const QString& line);
// A side panel's rows as a list for the view.
KeyedListModel<OnbSideFeatureRow>* featureModel(std::vector<OnbSideFeatureRow> rows, QObject* parent);

}  // namespace onb_step_looks
