#pragma once
// The numbered step log of one assistant turn: each line is kept and printed through the log sink as
// "[AI-ASK #n] <stage padded to 10> <text>", which the console filter keeps quiet in the app.
#include <QList>
#include <QString>

namespace ai_ask {

struct AiAskStep {
  QString stage;
  QString text;
  bool failed = false;
};

class AiAskTrace {
 public:
  // Takes the next number of the process-wide counter; the first trace is 1.
  AiAskTrace();

  int id() const { return id_; }
  const QList<AiAskStep>& steps() const { return steps_; }

  void add(const QString& stage, const QString& text, bool failed = false);
  void fail(const QString& stage, const QString& text) { add(stage, text, true); }

  // The printed form of one step of trace `id`.
  static QString line(int id, const AiAskStep& step);

 private:
  int id_;
  QList<AiAskStep> steps_;
};

}  // namespace ai_ask
