#include "final/question_bank/traded_margin/screen/margin_lines.h"

namespace margin_lines {

KeyedListModel<MarginLine>* makeModel(QObject* parent) {
  return new KeyedListModel<MarginLine>({{"lineKey", &MarginLine::key},
                                         {"role", &MarginLine::role},
                                         {"label", &MarginLine::label},
                                         {"detail", &MarginLine::detail},
                                         {"value", &MarginLine::value},
                                         {"label2", &MarginLine::label2},
                                         {"value2", &MarginLine::value2},
                                         {"detail2", &MarginLine::detail2},
                                         {"rate1", &MarginLine::rate1},
                                         {"rate2", &MarginLine::rate2},
                                         {"rate3", &MarginLine::rate3},
                                         {"figure1", &MarginLine::figure1},
                                         {"figure2", &MarginLine::figure2},
                                         {"figure3", &MarginLine::figure3},
                                         {"note", &MarginLine::note},
                                         {"action", &MarginLine::action},
                                         {"total", &MarginLine::total},
                                         {"expanded", &MarginLine::expanded},
                                         {"enabledNow", &MarginLine::enabled},
                                         {"negative", &MarginLine::negative},
                                         {"start", &MarginLine::start},
                                         {"end", &MarginLine::end},
                                         {"zero", &MarginLine::zero}},
                                        [](const MarginLine& l) { return l.key; }, parent);
}

}  // namespace margin_lines
