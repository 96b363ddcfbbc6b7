/*
 * Turns plain flags and values into the colours, icon names and list models that the views of the
 * account steps draw, keeping no state of its own.
 */
#include "onb_step_looks.h"

#include "kits/base/app_colors.h"

#include <QColor>

namespace onb_step_looks {

OnbCheckBoxLook checkBox(bool on) {
  return {on ? AppColors::brand() : AppColors::surface(), on ? AppColors::brand() : QColor(0xFFD1D5DBu), on};
}

QString eyeIcon(bool hidden) { return hidden ? QStringLiteral("eye") : QStringLiteral("eye-off"); }

OnbSideFeatureRow feature(const QString& icon, unsigned ink, unsigned fill, const QString& title, const QString& line) {
  // fromRgba reads the top byte as alpha, so both numbers need it: 0xFFFF0000 is solid red, while
  // 0x00FF0000 would be fully transparent.
  return {icon, QColor::fromRgba(ink), QColor::fromRgba(fill), title, line};
}

KeyedListModel<OnbSideFeatureRow>* featureModel(std::vector<OnbSideFeatureRow> rows, QObject* parent) {
  auto* model = new KeyedListModel<OnbSideFeatureRow>(
      {{"icon", &OnbSideFeatureRow::icon},
       {"ink", &OnbSideFeatureRow::ink},
       {"fill", &OnbSideFeatureRow::fill},
       {"title", &OnbSideFeatureRow::title},
       {"line", &OnbSideFeatureRow::line}},
      [](const OnbSideFeatureRow& r) { return r.title; }, parent);
  model->setRows(std::move(rows));
  return model;
}

}  // namespace onb_step_looks
