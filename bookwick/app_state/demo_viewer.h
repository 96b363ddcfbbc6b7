#pragma once
// The shared demo-viewer account: recognised by its e-mail, a setting.
#include <QObject>
#include <QString>
#include <optional>

class DemoViewerNotifier : public QObject {
  Q_OBJECT
 Q_SIGNALS:
  void changed();
};

class DemoViewer {
 public:
  DemoViewer() = delete;
  static inline const QString kEmailKey = QStringLiteral("config.demo_viewer_email");
  static inline const QString kDefaultEmail = QStringLiteral("demo.viewer@velmora.app");

  // The configured e-mail, normalised.
  static QString configuredEmail();
  static bool isEmail(const std::optional<QString>& email);
  // Sign-in completion: remembers whether this sign-in is the demo viewer's.
  static bool noteSignedIn(const std::optional<QString>& email);
  static bool isSession(const std::optional<QString>& email);
  static bool signedIn();
  static void setSignedIn(bool on);
  static DemoViewerNotifier& signedInNotifier();
  // Lets analytics keep the shared account's sessions apart (start-up calls it once).
  static void installAnalyticsTest();
};
