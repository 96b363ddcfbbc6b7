#pragma once
// Folders of the host that the Tally set-up looks in: the program-files roots and the temporary folder.
// Tests install their own.
#include <QString>
#include <QStringList>

class HostFolders {
 public:
  virtual ~HostFolders() = default;
  // Where programs are installed, searched in this order.
  virtual QStringList programFilesRoots() const = 0;
  virtual QString tempFolder() const = 0;

  static HostFolders& instance();
  static void setInstance(HostFolders* folders);  // caller keeps ownership; nullptr restores the system's
};

class SystemHostFolders final : public HostFolders {
 public:
  QStringList programFilesRoots() const override;
  QString tempFolder() const override;
};

class FixedHostFolders final : public HostFolders {
 public:
  FixedHostFolders(QStringList roots, QString temp) : roots_(std::move(roots)), temp_(std::move(temp)) {}
  QStringList programFilesRoots() const override { return roots_; }
  QString tempFolder() const override { return temp_; }

 private:
  QStringList roots_;
  QString temp_;
};

class ScopedHostFolders {
 public:
  explicit ScopedHostFolders(HostFolders& f) { HostFolders::setInstance(&f); }
  ~ScopedHostFolders() { HostFolders::setInstance(nullptr); }
};
