#pragma once
// One row of the receivables screens' short lists (workings, places, sections, months, amount rows), as
// the view draws it: its key, kind and texts worded by the state, the index it answers taps with.
#include "kits/base/keyed_list_model.h"

#include <QString>

// Named within the area: the report model has a line of its own by the same name.
namespace receivables_screens {

struct ReportLine {
  QString key, kind, label, value, amount, suffix, detail, action;
  int index = 0;
  bool open = false;
  // Compared whole, a line that stays as it was costs the list no look at each of its roles.
  bool operator==(const ReportLine&) const = default;
};

inline KeyedListModel<ReportLine>* makeReportLines(QObject* parent) {
  return new KeyedListModel<ReportLine>({{"lineKey", &ReportLine::key},
                                         {"kind", &ReportLine::kind},
                                         {"label", &ReportLine::label},
                                         {"value", &ReportLine::value},
                                         {"amount", &ReportLine::amount},
                                         {"suffix", &ReportLine::suffix},
                                         {"detail", &ReportLine::detail},
                                         {"action", &ReportLine::action},
                                         {"lineIndex", &ReportLine::index},
                                         {"open", &ReportLine::open}},
                                        [](const ReportLine& l) { return l.key; }, parent);
}

}  // namespace receivables_screens
