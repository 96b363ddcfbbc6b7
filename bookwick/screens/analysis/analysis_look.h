#pragma once
// The colours of the older analysis screens in the light and the dark theme: the sides' red and green, the
// balance sheet's highlight bands and the group detail's company band. Made in C++ so rows carry their
// colours and the views hold no colour literals.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class AnalysisLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor red READ red NOTIFY changed)
  Q_PROPERTY(QColor green READ green NOTIFY changed)
  Q_PROPERTY(QColor ledgerRed READ ledgerRed NOTIFY changed)
  Q_PROPERTY(QColor ledgerGreen READ ledgerGreen NOTIFY changed)
  Q_PROPERTY(QColor bannerFill READ bannerFill NOTIFY changed)
  Q_PROPERTY(QColor bannerInk READ bannerInk NOTIFY changed)
  Q_PROPERTY(QColor companyBand READ companyBand NOTIFY changed)
  Q_PROPERTY(QColor companyInk READ companyInk NOTIFY changed)
  Q_PROPERTY(QColor profitTint READ profitTint NOTIFY changed)
  Q_PROPERTY(QColor lossTint READ lossTint NOTIFY changed)
 public:
  static AnalysisLook& instance();
  static AnalysisLook* create(QQmlEngine*, QJSEngine*);

  static bool dark();
  // The sides as the statements draw them (#B91C1C and #15803D in the light theme).
  QColor red() const;
  QColor green() const;
  // The ledger detail's (#C62828 and #157347 in the light theme). Rows take the theme they were made for, so
  // a change of theme reaches the roles of rows already shown.
  QColor ledgerRed() const;
  QColor ledgerGreen() const;
  static QColor ledgerRedFor(bool dark);
  static QColor ledgerGreenFor(bool dark);
  QColor bannerFill() const;
  QColor bannerInk() const;
  QColor companyBand() const;
  QColor companyInk() const;
  QColor profitTint() const;
  QColor lossTint() const;
  // The balance sheet's rows: "Profit & Loss" green on pale green, the first row brown on pale amber.
  static QColor profitLossInk();
  static QColor profitLossBand();
  static QColor firstInk();
  static QColor firstBand();
  static QColor text();
  static QColor muted();
  static QColor mutedFor(bool dark);

 Q_SIGNALS:
  void changed();

 private:
  AnalysisLook();
};
