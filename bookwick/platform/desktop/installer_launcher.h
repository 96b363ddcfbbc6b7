#pragma once
// Starts a downloaded installer as a detached process. Only Windows installers exist; elsewhere the
// launcher refuses plainly.
#include <QList>
#include <QString>
#include <QStringList>

class InstallerLauncher {
 public:
  virtual ~InstallerLauncher() = default;
  // Throws VelmoraError when the installer cannot be started.
  virtual void launch(const QString& path, const QStringList& arguments) = 0;

  static InstallerLauncher& instance();
  static void setInstance(InstallerLauncher* launcher);  // caller keeps ownership; nullptr restores the default
};

class DetachedInstallerLauncher final : public InstallerLauncher {
 public:
  void launch(const QString& path, const QStringList& arguments) override;
};

// Systems without the Windows installer.
class UnavailableInstallerLauncher final : public InstallerLauncher {
 public:
  static inline const QString kSentence = QStringLiteral("Installing updates is not available on this system.");
  void launch(const QString& path, const QStringList& arguments) override;
};

class FakeInstallerLauncher final : public InstallerLauncher {
 public:
  struct Launch {
    QString path;
    QStringList arguments;
    QByteArray bytes;  // the file as it was at launch
  };
  void launch(const QString& path, const QStringList& arguments) override;
  QList<Launch> launches;
  bool fail = false;
};

class ScopedInstallerLauncher {
 public:
  explicit ScopedInstallerLauncher(InstallerLauncher& l) { InstallerLauncher::setInstance(&l); }
  ~ScopedInstallerLauncher() { InstallerLauncher::setInstance(nullptr); }
};
