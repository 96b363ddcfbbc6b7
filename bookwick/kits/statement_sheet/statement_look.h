#pragma once
// The statement sheet's colours and text styles for the brightness and text scale in use, and its texts,
// for the views (QML singleton StatementLook). Each colour has a For form naming the theme.
#include "kits/base/text_style.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class StatementLook : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QColor blue READ blue NOTIFY changed)
  Q_PROPERTY(QColor blueRule READ blueRule NOTIFY changed)
  Q_PROPERTY(QColor band READ band NOTIFY changed)
  Q_PROPERTY(QColor headingBand READ headingBand NOTIFY changed)
  Q_PROPERTY(QColor amber READ amber NOTIFY changed)
  Q_PROPERTY(QColor ink READ ink NOTIFY changed)
  Q_PROPERTY(QColor grey READ grey NOTIFY changed)
  Q_PROPERTY(QColor card READ card NOTIFY changed)
  Q_PROPERTY(QColor border READ border NOTIFY changed)
  Q_PROPERTY(QColor divider READ divider NOTIFY changed)
  Q_PROPERTY(QColor tagPatch READ tagPatch NOTIFY changed)
  Q_PROPERTY(QColor tagInk READ tagInk NOTIFY changed)
  Q_PROPERTY(double scale READ scale NOTIFY changed)
  Q_PROPERTY(TextStyle caps READ caps NOTIFY changed)
  Q_PROPERTY(TextStyle name READ name NOTIFY changed)
  Q_PROPERTY(TextStyle figure READ figure NOTIFY changed)
  Q_PROPERTY(TextStyle total READ total NOTIFY changed)
  Q_PROPERTY(TextStyle totalLabel READ totalLabel NOTIFY changed)
  Q_PROPERTY(TextStyle tag READ tag NOTIFY changed)
  Q_PROPERTY(TextStyle tie READ tie NOTIFY changed)
  Q_PROPERTY(TextStyle footnote READ footnote NOTIFY changed)
 public:
  explicit StatementLook(QObject* parent = nullptr);

  static QColor blueFor(bool dark);
  static QColor bandFor(bool dark);
  static QColor headingBandFor(bool dark);
  static QColor amberFor(bool dark);
  static QColor blue();
  static QColor blueRule();  // the blue at 25 % over the total line
  static QColor band();
  static QColor headingBand();
  static QColor amber();
  static QColor ink();
  static QColor grey();
  static QColor card();
  static QColor border();
  static QColor divider();
  static QColor tagPatch();
  static QColor tagInk();
  static double scale();

  static TextStyle caps();        // column headings and section headings: 9, 700, spaced 1.1
  static TextStyle name();        // a row's name: 11.5, 600
  static TextStyle figure();      // a row's figure and "—": 11.5, 600
  static TextStyle total();       // a total: 12, 700, blue
  static TextStyle totalLabel();  // "Total": 12, 700, blue
  static TextStyle tag();         // the c/d, b/d chip: 9, 700
  static TextStyle tie();         // the tie sentence: 11.5, 600
  static TextStyle footnote();    // 10.5

  Q_INVOKABLE static QString amount(double value);
  Q_INVOKABLE static QString tieSentence(const QString& tieSentence, const QStringList& issues);
  // `extra` absent (undefined, null) or a text.
  Q_INVOKABLE static QString footnoteText(const QVariant& extra);

 Q_SIGNALS:
  void changed();
};
