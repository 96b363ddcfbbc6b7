#pragma once
// The frame a signed-in user with a workspace lives in: tabs, the current company, the raised Ask button
// and the floating buttons, for the desktop and the phone layouts from one state.
#include "kits/base/screen_state.h"
#include "services/app/shell_services.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <optional>

class AppShellState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isMobile READ isMobile WRITE setIsMobile NOTIFY layoutChanged)
  Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY layoutChanged)
  Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
  Q_PROPERTY(bool canViewBooks READ canViewBooks NOTIFY booksChanged)
  Q_PROPERTY(bool hasBooks READ hasBooks NOTIFY booksChanged)
  Q_PROPERTY(QString companyGuid READ companyGuid NOTIFY booksChanged)
  Q_PROPERTY(QString companyName READ companyName NOTIFY booksChanged)
  Q_PROPERTY(bool showAskButton READ hasBooks NOTIFY booksChanged)
  Q_PROPERTY(int rise READ rise NOTIFY booksChanged)
  Q_PROPERTY(QString floatingButton READ floatingButton NOTIFY floatingButtonChanged)
  Q_PROPERTY(QString floatingButtonLabel READ floatingButtonLabel NOTIFY floatingButtonChanged)
  Q_PROPERTY(QString floatingButtonScreen READ floatingButtonScreen NOTIFY floatingButtonChanged)
  Q_PROPERTY(QString screenViewName READ screenViewName NOTIFY currentTabChanged)
  Q_PROPERTY(QStringList tabScreenIds READ tabScreenIds NOTIFY booksChanged)
  Q_PROPERTY(QStringList tabKeys READ tabKeys NOTIFY booksChanged)
  // How far up from a tab page's bottom the phone's floating buttons reach, a gap above them included (0
  // with none shown): the room a page leaves under its last row so that it scrolls clear of them. The
  // shell's view measures its buttons and writes it.
  Q_PROPERTY(double floatingRoom READ floatingRoom WRITE setFloatingRoom NOTIFY floatingRoomChanged)

 public:
  explicit AppShellState(QObject* parent = nullptr);

  static QStringList desktopTabs();
  static QStringList phoneTabs();
  // The raised button lifts the bar by this much; nothing without it.
  static int riseFor(bool hasButton);

  bool isMobile() const { return isMobile_; }
  void setIsMobile(bool mobile);
  QStringList tabLabels() const { return isMobile_ ? phoneTabs() : desktopTabs(); }
  int currentTab() const { return currentTab_; }
  bool canViewBooks() const { return canViewBooks_; }
  bool hasBooks() const { return !companyGuid_.isEmpty() || sampleActive_; }
  QString companyGuid() const { return companyGuid_; }
  QString companyName() const { return companyName_; }
  int rise() const { return riseFor(hasBooks()); }
  // "askVelmora", "addVoucher" or "none".
  QString floatingButton() const;
  // What the floating button says and the screen it opens; empty for none.
  QString floatingButtonLabel() const;
  QString floatingButtonScreen() const;
  QString screenViewName() const;
  double floatingRoom() const { return floatingRoom_; }
  void setFloatingRoom(double room);

  // The screen id each tab shows, and the key under which it starts afresh for a new company.
  Q_INVOKABLE QString tabScreenId(int index) const;
  QStringList tabScreenIds() const;
  QStringList tabKeys() const;
  Q_INVOKABLE QString tabKey(int index) const;
  Q_INVOKABLE QString noCompanyTitle(int index) const;

  Q_INVOKABLE void start();
  // What it asks; the registry gives them before start(). Unset, the program's own.
  void setServices(ShellServices services);
  const ShellServices& services();
  Q_INVOKABLE void goToTab(const QString& label);
  // A tab of the phone's bottom bar was tapped (also the one already shown).
  Q_INVOKABLE void onBottomNavTapped(int index);
  // The phone's Ask buttons: the assistant for the company shown, or a notice without one.
  Q_INVOKABLE void askVelmora();
  // How often a tab was tapped, by position (the selected tab counts again).
  int tapsOn(int index) const { return taps_.value(index); }
  // After the user fetched companies or chose sample books.
  Q_INVOKABLE void companiesChanged();
  // A notification's company: it becomes the selected one everywhere.
  Q_INVOKABLE void openCompany(const QString& companyGuid);

  // Where the demo tour runs (the shell's view gives its DemoTourHost; a test its own).
  Q_INVOKABLE void setTourContext(QObject* context);
  // The tour's anchors: the objectNames of the controls its steps point at.
  static QString homeAnchor() { return QStringLiteral("phoneTab_Home"); }
  static QString analyticsAnchor() { return QStringLiteral("phoneTab_Analytics"); }
  static QString reportsAnchor() { return QStringLiteral("phoneTab_Reports"); }
  static QString askAnchor() { return QStringLiteral("askVelmoraFab"); }
  bool deckOpening() const { return deckOpening_; }
  // A newly selected company's first-insight deck, then the tour (also run once after the first frame).
  QCoro::Task<void> onSelectedCompanyChanged();
  // The demo tour, when a sample company is open on Home and its deck was dealt with.
  QCoro::Task<void> maybeStartDemoTour();

 Q_SIGNALS:
  void layoutChanged();
  void currentTabChanged();
  void booksChanged();
  void floatingButtonChanged();
  void floatingRoomChanged();

 private:
  void readCompany();
  std::optional<DemoCompany> activeSample();
  bool tourWanted();
  void setCurrentTab(int index);
  QCoro::Task<void> maybeShowOnboarding();
  QCoro::Task<void> ensureBooksToShow();
  QCoro::Task<void> refreshCompanies();

  bool isMobile_ = false;
  bool started_ = false;
  int currentTab_ = 0;
  bool canViewBooks_ = true;
  bool sampleActive_ = false;
  QString companyGuid_;
  QString companyName_;
  std::optional<ShellServices> services_;
  QHash<int, int> taps_;
  bool deckOpening_ = false;
  QPointer<QObject> tourContext_;
  double floatingRoom_ = 0;
};
