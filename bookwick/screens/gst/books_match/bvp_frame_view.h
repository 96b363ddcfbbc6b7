#pragma once
// What the books-vs-portal frame binds to: the state's app bar, body, blocking card, status bar, header,
// tiles and summary sections as QML values, grouped by what moves together, and the input the frame hands
// back to the state.
#include "kits/base/notify_groups.h"
#include "screens/gst/books_match/bvp_frame_views.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class GstBooksMatchScreenState;

// The app bar; an empty text hides its part.
struct GstBvpAppBarLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpAppBarLook)
  Q_PROPERTY(QString dataIssues MEMBER dataIssues)
  Q_PROPERTY(QString ledgerLabel MEMBER ledgerLabel)
  Q_PROPERTY(QString ledgerIcon MEMBER ledgerIcon)
  Q_PROPERTY(bool ledgerWarns MEMBER ledgerWarns)
  Q_PROPERTY(int ledgerAction MEMBER ledgerAction)
  Q_PROPERTY(QString ledgerMessage MEMBER ledgerMessage)
  Q_PROPERTY(QString decisions MEMBER decisions)
  Q_PROPERTY(bool yearsShown MEMBER yearsShown)
  Q_PROPERTY(bool yearsEnabled MEMBER yearsEnabled)
  Q_PROPERTY(bool exportEnabled MEMBER exportEnabled)
  Q_PROPERTY(bool exporting MEMBER exporting)
  Q_PROPERTY(bool recheckEnabled MEMBER recheckEnabled)

 public:
  QString dataIssues, ledgerLabel, ledgerIcon;
  bool ledgerWarns = false;
  int ledgerAction = 0;
  QString ledgerMessage, decisions;
  bool yearsShown = false, yearsEnabled = false, exportEnabled = false, exporting = false, recheckEnabled = false;
  bool operator==(const GstBvpAppBarLook&) const = default;
};

// The blocking card as the frame draws it; `shown` is false when the state shows none. facts are
// [{label, value, tone}], actions [{objectName, label, filled, action}].
struct GstBvpCardLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpCardLook)
  Q_PROPERTY(bool shown MEMBER shown)
  Q_PROPERTY(QString objectName MEMBER objectName)
  Q_PROPERTY(int tone MEMBER tone)
  Q_PROPERTY(QString icon MEMBER icon)
  Q_PROPERTY(QString chip MEMBER chip)
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(QString headlineTip MEMBER headlineTip)
  Q_PROPERTY(QString body MEMBER body)
  Q_PROPERTY(QVariantList facts MEMBER facts)
  Q_PROPERTY(QVariantList actions MEMBER actions)
  Q_PROPERTY(QString footnote MEMBER footnote)

 public:
  bool shown = false;
  QString objectName;
  int tone = 0;
  QString icon, chip, headline, headlineTip, body;
  QVariantList facts, actions;
  QString footnote;
  bool operator==(const GstBvpCardLook&) const = default;
};

// The header: identity groups [{label, value, extra, pan, panTone}], qualification lines [{text, tone, tip,
// bold}], the sync notice and the tiles [{objectName, label, hasValue, value, unit, foot, tip, chip, tone,
// tap, tappable}].
struct GstBvpHeaderLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpHeaderLook)
  Q_PROPERTY(QVariantList identity MEMBER identity)
  Q_PROPERTY(QVariantList qualifications MEMBER qualifications)
  Q_PROPERTY(QString syncNotice MEMBER syncNotice)
  Q_PROPERTY(QVariantList tiles MEMBER tiles)

 public:
  QVariantList identity, qualifications;
  QString syncNotice;
  QVariantList tiles;
  bool operator==(const GstBvpHeaderLook&) const = default;
};

// The data-quality findings [{chip, headline, explanation, affected}].
struct GstBvpDataQualityLook {
  Q_GADGET
  QML_VALUE_TYPE(gstBvpDataQualityLook)
  Q_PROPERTY(QVariantList findings MEMBER findings)

 public:
  QVariantList findings;
  bool operator==(const GstBvpDataQualityLook&) const = default;
};

class GstBvpFrameView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("screens/gst/gst_books_match_screen.h")
  Q_PROPERTY(GstBooksMatchScreenState* screen READ screen WRITE setScreen NOTIFY screenChanged)
  // 0 loading, 1 error, 2 wrong company, 3 no books, 4 engine refused, 5 summary, 6 list
  Q_PROPERTY(int body READ body NOTIFY frameChanged)
  Q_PROPERTY(bool refused READ refused NOTIFY frameChanged)
  Q_PROPERTY(QString progress READ progress NOTIFY frameChanged)
  Q_PROPERTY(GstBvpAppBarLook appBar READ appBar NOTIFY frameChanged)
  Q_PROPERTY(GstBvpCardLook card READ card NOTIFY frameChanged)
  Q_PROPERTY(GstBvpStatusBarView statusBar READ statusBar NOTIFY frameChanged)
  Q_PROPERTY(QStringList years READ years NOTIFY frameChanged)
  Q_PROPERTY(QString fy READ fy NOTIFY frameChanged)
  Q_PROPERTY(GstBvpHeaderLook header READ header NOTIFY headerChanged)
  Q_PROPERTY(QVariantMap summary READ summary NOTIFY summaryChanged)
  Q_PROPERTY(GstBvpDataQualityLook dataQuality READ dataQuality NOTIFY summaryChanged)

 public:
  explicit GstBvpFrameView(QObject* parent = nullptr);
  ~GstBvpFrameView() override;

  GstBooksMatchScreenState* screen() const { return screen_; }
  void setScreen(GstBooksMatchScreenState* screen);

  int body() const;
  bool refused() const;
  QString progress() const;
  GstBvpAppBarLook appBar() const;
  GstBvpCardLook card() const;
  GstBvpStatusBarView statusBar() const;
  QStringList years() const;
  QString fy() const;
  GstBvpHeaderLook header() const;
  QVariantMap summary() const;
  GstBvpDataQualityLook dataQuality() const;

  // The band's columns and tile width at a width.
  Q_INVOKABLE QVariantMap kpiGeometry(double width) const;
  Q_INVOKABLE QColor ink(int tone) const;
  Q_INVOKABLE QColor inkOnGround(int tone) const;
  Q_INVOKABLE QColor ground(int tone) const;
  Q_INVOKABLE QColor panelColor() const;
  Q_INVOKABLE QColor borderColor() const;

  // Start-up: the register's years, the company row and the first run.
  Q_INVOKABLE void start();
  // A GstBvpAction by its number.
  Q_INVOKABLE void act(int action);
  Q_INVOKABLE void chooseYear(const QString& fy);
  Q_INVOKABLE void exportExcel();
  Q_INVOKABLE void showDataQuality();
  Q_INVOKABLE void recheck();

 Q_SIGNALS:
  void screenChanged();
  void changed();
  void frameChanged();
  void headerChanged();
  void summaryChanged();

 private:
  void refresh();
  QPointer<GstBooksMatchScreenState> screen_;
  NotifyGroups groups_{&GstBvpFrameView::frameChanged, &GstBvpFrameView::headerChanged, &GstBvpFrameView::summaryChanged};
};
