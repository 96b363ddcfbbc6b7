#pragma once
// The per-user entry that starts the program with the desktop session: the Run value under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run on Windows, an XDG autostart file elsewhere.
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AutostartEntry {
 public:
  virtual ~AutostartEntry() = default;
  // The stored command text (as the system prints it); none when no entry exists. Throws on failure.
  virtual QCoro::Task<std::optional<QString>> query() = 0;
  // Writes the entry; throws VelmoraError carrying the system's complaint on failure.
  virtual QCoro::Task<void> write(QString command) = 0;

  static AutostartEntry& instance();
  static void setInstance(AutostartEntry* entry);  // caller keeps ownership; nullptr restores the platform's
};

// Windows: the registry tool `reg`, each argument passed separately.
class WindowsRunAutostart final : public AutostartEntry {
 public:
  static inline const QString kRunKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  static inline const QString kValueName = QStringLiteral("Velmora");
  QCoro::Task<std::optional<QString>> query() override;
  QCoro::Task<void> write(QString command) override;
};

// Linux and other XDG desktops: $XDG_CONFIG_HOME/autostart/velmora.desktop (default ~/.config).
class XdgAutostart final : public AutostartEntry {
 public:
  explicit XdgAutostart(QString configHome = {});
  QCoro::Task<std::optional<QString>> query() override;
  QCoro::Task<void> write(QString command) override;
  QString filePath() const;

 private:
  QString configHome_;
};

class FakeAutostart final : public AutostartEntry {
 public:
  QCoro::Task<std::optional<QString>> query() override;
  QCoro::Task<void> write(QString command) override;
  std::optional<QString> stored;
  QString writeError;  // non-empty: writes fail with it
  int writes = 0;
};

class ScopedAutostart {
 public:
  explicit ScopedAutostart(AutostartEntry& e) { AutostartEntry::setInstance(&e); }
  ~ScopedAutostart() { AutostartEntry::setInstance(nullptr); }
};
