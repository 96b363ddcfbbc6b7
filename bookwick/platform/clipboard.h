#pragma once
// The system clipboard, for plain text: the program's puts text on the application's clipboard; a test
// installs its own to read what was put there.
#include <QString>

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const QString& text) = 0;

  static Clipboard& instance();
  static void setInstance(Clipboard* clipboard);  // caller keeps ownership; nullptr restores the system's one
};
