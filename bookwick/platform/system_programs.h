#pragma once
// Windows' own tools by their full path in the system folder. Started by bare name, a program of the same
// name in the working folder or beside ours would be found first and run instead. Elsewhere these paths
// name nothing, so the tools read as not available.
#include <QString>

class SystemPrograms {
 public:
  SystemPrograms() = delete;

  // `relativePath` under the system folder `systemRoot` (e.g. "C:\Windows"), with backslashes. A root that
  // is not an absolute drive path (empty, relative, a bare "C:") gives the default C:\Windows instead.
  static QString windowsPath(const QString& systemRoot, const QString& relativePath);
  // %SystemRoot%, else %windir%.
  static QString systemRoot();

  static QString powerShell();  // System32\WindowsPowerShell\v1.0\powershell.exe
  static QString reg();         // System32\reg.exe
  static QString netstat();     // System32\NETSTAT.EXE
};
