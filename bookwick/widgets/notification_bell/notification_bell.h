#pragma once
// The bell: how many notifications are unread, and the sheet that lists them. Everything shown is read
// from the notifications service at each change; the sheet's closing marks them all read.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class NotificationsService;
struct AppNotification;

namespace notification_bell {
// The badge over the bell: none for 0, the count up to 9, then "9+".
QString badgeText(int unread);
// The age line of a notification made at `t`, seen at `now`: elapsed whole units, then the local date.
QString ago(const QDateTime& t, const QDateTime& now);
}  // namespace notification_bell

struct NotificationRow {
  QString key;  // the notification's id
  QString title;
  QString body;
  QString age;  // empty without a creation time
  bool unread = false;
  bool tappable = false;  // every row reacts: it opens its company, or else its detail
  bool opensCompany = false;
  bool expanded = false;  // its detail shown in the sheet: the whole title and body, and `note`
  QString note;           // what the row is when it has nothing to open
  QString companyGuid;
  bool opensQuestionBank = false;  // a company's first sync: its reports are ready, so its Question Bank opens
  bool operator==(const NotificationRow&) const = default;
};

class NotificationBellState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int unread READ unread NOTIFY changed)
  Q_PROPERTY(QString badge READ badge NOTIFY changed)
  Q_PROPERTY(bool listLoading READ listLoading NOTIFY changed)
  Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY changed)
  Q_PROPERTY(KeyedListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
  // Whether the bell was given a way to open a company; without it no row reacts.
  Q_PROPERTY(bool canOpenCompany READ canOpenCompany WRITE setCanOpenCompany NOTIFY changed)
  Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY changed)
  Q_PROPERTY(QColor badgeColor READ badgeColor CONSTANT)
  Q_PROPERTY(QColor unreadColor READ unreadColor CONSTANT)
  Q_PROPERTY(QColor unreadOutline READ unreadOutline CONSTANT)

 public:
  static inline const QString kSheetView = QStringLiteral("qrc:/Velmora/NotificationBell/NotificationSheet.qml");

  explicit NotificationBellState(QObject* parent = nullptr);
  ~NotificationBellState() override;

  // The service read (the process one unless given before start()).
  void setService(NotificationsService* service);

  int unread() const;
  QString badge() const { return notification_bell::badgeText(unread()); }
  bool listLoading() const;
  bool listEmpty() const;
  KeyedListModelBase* rows() const { return rows_; }
  QString accessibleName() const;
  bool canOpenCompany() const { return canOpenCompany_; }
  void setCanOpenCompany(bool on);
  bool sheetOpen() const { return sheetOpen_; }
  static QColor badgeColor() { return QColor(0xE5, 0x39, 0x35); }
  static QColor unreadColor() { return QColor(0x1A, 0x6F, 0xD8); }
  static QColor unreadOutline() { return QColor(0x1A, 0x6F, 0xD8, 89); }  // 35 %

  // Listens to the service and the app's return to the foreground, and reads the list once.
  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void open();
  // Refreshes the list again each time the app comes back to the foreground.
  void onApplicationState(Qt::ApplicationState state);

  // Refresh, the sheet until it closes, the company of a tapped row, then all marked read.
  QCoro::Task<void> openFlow();
  // A row tapped in the sheet: its company GUID when it opens one (the sheet then closes and hands it on);
  // otherwise an empty text, and the row shows its detail, read.
  Q_INVOKABLE QString tapRow(const QString& key);
  // Whether a company of this GUID can be opened here (the companies this device lists by default).
  void setCompanyKnown(std::function<bool(const QString&)> known) { companyKnown_ = std::move(known); }
  // How a screen is opened over the current page (the navigator's by default).
  void setOpenScreen(std::function<void(const QString&, const QVariantMap&)> open) { openScreen_ = std::move(open); }

 Q_SIGNALS:
  void changed();
  // A row naming a company was tapped: the sheet has closed; the bell hands the GUID on.
  void companyChosen(const QString& companyGuid);

 private:
  NotificationsService& service() const;
  void rebuild();

  QPointer<NotificationsService> service_;
  KeyedListModel<NotificationRow>* rows_;
  bool canOpenCompany_ = false;
  bool sheetOpen_ = false;
  bool started_ = false;
  std::function<bool(const QString&)> companyKnown_;
  std::function<void(const QString&, const QVariantMap&)> openScreen_;
  QSet<QString> expanded_;
  QString chosenKey_;  // the row whose company the sheet's closing hands on
};
