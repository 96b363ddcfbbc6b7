#pragma once
// The home search bar: "Search" and a suggestion from the company's own books that changes every 3.5 s until
// each has been shown once, only while the app is in front, the bar's page is on top, animations are on and
// no search layer it opened is open. A tap opens the search: the host's own action, or the search layer
// pushed over the app.
#include "final_records/final_home_search.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// What the bar reaches outside itself: the cloud's example labels, and a search layer of the caller's own in
// place of the program's (which the bar pushes on the navigator itself). A test derives.
class HomeSearchBarServices {
 public:
  HomeSearchBarServices() = default;
  virtual ~HomeSearchBarServices() = default;
  HomeSearchBarServices(const HomeSearchBarServices&) = delete;
  HomeSearchBarServices& operator=(const HomeSearchBarServices&) = delete;

  virtual QCoro::Task<QStringList> examples(HomeSearchScope scope);
  // None of its own: the bar opens the program's layer.
  virtual bool opensOwnLayer() const { return false; }
  // Pushes the caller's layer for the scope, noting it in `layer`, and completes when it closes.
  virtual QCoro::Task<void> openOwnLayer(HomeSearchScope scope, bool reduceMotion, QPointer<QObject>& layer);
};
using HomeSearchBarServicesPtr = std::shared_ptr<HomeSearchBarServices>;

class HomeSearchBarState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString companyGuid READ companyGuid WRITE setCompanyGuid NOTIFY inputsChanged)
  Q_PROPERTY(QString companyName READ companyName WRITE setCompanyName NOTIFY inputsChanged)
  Q_PROPERTY(QDate fromDate READ fromDate WRITE setFromDate NOTIFY inputsChanged)
  Q_PROPERTY(QDate toDate READ toDate WRITE setToDate NOTIFY inputsChanged)
  // Labels given by the view that shows the bar; unset: the bar loads its own.
  Q_PROPERTY(QVariant examples READ examples WRITE setExamples NOTIFY inputsChanged)
  // The host handles a tap itself (the search view opens in place).
  Q_PROPERTY(bool hostOpens READ hostOpens WRITE setHostOpens NOTIFY inputsChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY inputsChanged)
  Q_PROPERTY(bool animationsOn READ animationsOn WRITE setAnimationsOn NOTIFY inputsChanged)
  Q_PROPERTY(bool resumed READ resumed WRITE setResumed NOTIFY inputsChanged)
  // Whether the bar's page is the navigator's top page (the view binds it).
  Q_PROPERTY(bool onTop READ onTop WRITE setOnTop NOTIFY inputsChanged)
  // The bar's item: a tick changes nothing while another page covers the page holding it.
  Q_PROPERTY(QObject* item READ item WRITE setItem NOTIFY inputsChanged)
  Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
  // How many labels the bar holds and measures for its height (the examples call gives three at most).
  Q_PROPERTY(int labelSlots READ labelSlots CONSTANT)
  Q_PROPERTY(int index READ index NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY inputsChanged)
  Q_PROPERTY(bool layerOpen READ layerOpen NOTIFY changed)

 public:
  static constexpr int kRotationMs = 3500;
  static constexpr int kLabelSlots = 4;
  static constexpr int kLayerFadeInMs = 180;
  static constexpr int kLayerFadeOutMs = 220;

  explicit HomeSearchBarState(QObject* parent = nullptr);
  ~HomeSearchBarState() override;

  // Lower case with its first letter that has an upper-case form made upper case.
  static QString suggestionLabel(const QString& text);

  void setServices(HomeSearchBarServicesPtr services) { services_ = std::move(services); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void open();

  HomeSearchScope scope() const { return {companyGuid_, companyName_, fromDate_, toDate_}; }
  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  QDate fromDate() const { return fromDate_; }
  QDate toDate() const { return toDate_; }
  QVariant examples() const { return examples_; }
  bool hostOpens() const { return hostOpens_; }
  bool reduceMotion() const { return reduceMotion_; }
  bool animationsOn() const { return animationsOn_; }
  bool resumed() const { return resumed_; }
  bool onTop() const { return onTop_; }
  QObject* item() const { return item_; }
  void setItem(QObject* item) { item_ = item; }
  void setCompanyGuid(const QString& v);
  void setCompanyName(const QString& v);
  void setFromDate(const QDate& v);
  void setToDate(const QDate& v);
  void setExamples(const QVariant& v);
  void setHostOpens(bool v);
  void setReduceMotion(bool v);
  void setAnimationsOn(bool v);
  void setResumed(bool v);
  void setOnTop(bool v);

  QStringList labels() const;
  int labelSlots() const { return kLabelSlots; }
  int index() const { return index_; }
  QString label() const;
  QString accessibleName() const { return QStringLiteral("Search ") + companyName_; }
  bool layerOpen() const { return !layer_.isNull() || opening_; }
  bool cycleDone() const { return cycleDone_; }

 Q_SIGNALS:
  void inputsChanged();
  void changed();
  // A tap, when the host opens the search itself.
  void openRequested();

 private:
  // Other books or other labels: the labels start again from the first.
  void restartLabels();
  QCoro::Task<void> loadExamples();
  void startRotation();
  void closeStaleLayer();

  QString companyGuid_, companyName_;
  QDate fromDate_, toDate_;
  QVariant examples_;
  bool hostOpens_ = false;
  bool reduceMotion_ = false;
  bool animationsOn_ = true;
  bool resumed_ = true;
  bool onTop_ = true;
  bool started_ = false;
  QStringList loadedExamples_{QStringLiteral("your books")};
  quint64 examplesRequest_ = 0;
  quint64 rotation_ = 0;  // the running timer's number; 0: none
  quint64 rotationCounter_ = 0;
  int index_ = 0;
  bool cycleDone_ = false;
  QPointer<QObject> layer_;
  QPointer<QObject> item_;
  bool opening_ = false;
  quint64 openCounter_ = 0;
  HomeSearchBarServicesPtr services_ = std::make_shared<HomeSearchBarServices>();
};
