#pragma once
// Support over WhatsApp: a round floating button opens a sheet where the user ticks what they need help
// with; the sheet composes the message, shows it as an outgoing bubble, and "Send on WhatsApp" opens the
// chat with it. When WhatsApp does not open, the support number goes to the clipboard instead. Everything
// hangs on the support number: without it the button, the sheet and the room they take are gone.
#include "kits/base/keyed_list_model.h"
#include "kits/base/screen_state.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogHost;

struct WhatsAppSupportOption {
  QString key;
  QString label;  // the row's text
  QString line;   // its line in the message
  QString icon;   // a SupportIcons icon name
};

class WhatsAppSupport {
 public:
  WhatsAppSupport() = delete;
  // The six options, in the order of the rows and of the message's lines.
  static const QList<WhatsAppSupportOption>& options();
  // None when nothing is ticked; the order of ticking does not matter.
  static std::optional<QString> messageFor(const QSet<QString>& ticked);
  // The support number's chat link carrying the message in its "?text=" query.
  static QUrl chatUriFor(const QString& message);
};

class WhatsAppFab {
 public:
  WhatsAppFab() = delete;
  static constexpr double kButtonSize = 56;
  static constexpr double kGap = 12;
  // The support number, as written (trimmed).
  static QString number();
  // The support number is set.
  static bool shown();
  // 68 when shown (the button and the gap above the shell's own button), else 0.
  static double extraBottomRoom();
  // Opens the chat; when WhatsApp does not open (refused or throwing, logged "[WhatsApp] ..."), copies the
  // number as written and, while `context` is alive, says "Could not open WhatsApp — number copied" for 4 s.
  static QCoro::Task<void> open(QPointer<QObject> context, QUrl link);

  static inline const QString kNotOpened = QStringLiteral("Could not open WhatsApp — number copied");
};

// Shows the sheet over the host's page; the link "Send on WhatsApp" hands back, or none when the sheet
// was closed any other way.
QCoro::Task<std::optional<QUrl>> showWhatsAppSupportSheet(DialogHost* host);

// One option of the sheet, ticked or not.
struct WhatsAppOptionRow {
  QString key;
  QString label;
  QString icon;
  bool ticked = false;
  bool operator==(const WhatsAppOptionRow&) const = default;
};

// The sheet's state: the ticked keys, and all the sheet shows from them.
class WhatsAppSupportSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("given by showWhatsAppSupportSheet")
  Q_PROPERTY(KeyedListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(bool hasMessage READ hasMessage NOTIFY changed)
  // The message, or the placeholder while there is none.
  Q_PROPERTY(QString preview READ preview NOTIFY changed)
  Q_PROPERTY(QString numberLine READ numberLine CONSTANT)
 public:
  explicit WhatsAppSupportSheetState(QObject* parent = nullptr);

  QList<WhatsAppOptionRow> rows() const;
  KeyedListModelBase* rowsModel() const { return rows_; }
  bool hasMessage() const { return WhatsAppSupport::messageFor(ticked_).has_value(); }
  QString preview() const;
  QString numberLine() const;
  const QSet<QString>& ticked() const { return ticked_; }

  static inline const QString kPlaceholder = QStringLiteral("Tick an option above — your message shows here.");

  Q_INVOKABLE void toggle(const QString& key);
  // The link "Send on WhatsApp" hands back ("" while there is no message).
  Q_INVOKABLE QString sendLink() const;

 Q_SIGNALS:
  void changed();

 private:
  QSet<QString> ticked_;
  KeyedListModel<WhatsAppOptionRow>* rows_;
};

// The floating button's state: a tap opens the sheet and then the chat.
class WhatsAppFabState : public ScreenState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(double extraBottomRoom READ extraBottomRoom NOTIFY changed)
 public:
  explicit WhatsAppFabState(QObject* parent = nullptr);
  bool shown() const { return shown_; }
  double extraBottomRoom() const { return shown_ ? WhatsAppFab::kButtonSize + WhatsAppFab::kGap : 0; }

  // Reads the setting again; marks the button shown.
  Q_INVOKABLE void start();
  Q_INVOKABLE void tap();
  QCoro::Task<void> openSupport();

 Q_SIGNALS:
  void changed();

 private:
  bool shown_ = false;
  bool opening_ = false;
};
