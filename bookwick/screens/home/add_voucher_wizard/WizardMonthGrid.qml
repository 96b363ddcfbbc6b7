import QtQuick
import QtQuick.Controls
import Velmora

// The date picker's days: six weeks from the one holding the 1st, the neighbouring months' days faded. Not a
// bound file: Qt 6.4's MonthGrid writes a context property into each day's outer context, which a bound file's
// delegate context refuses. So the days read only their own roles: the shown month fills rows two to four, and a
// neighbour's day is a late one (after the 7th) in the first row or an early one (before the 15th) in the last two.
MonthGrid {
    locale: Qt.locale("en_GB")
    delegate: VText {
        required property int index
        required property int day
        readonly property bool inShownMonth: !((index < 7 && day > 7) || (index >= 28 && day < 15))
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: inShownMonth ? 1 : 0.35
        text: day
        font.pixelSize: 13 * AppTypography.scale
    }
}
