import QtQuick
import Velmora
import Velmora.Report

// Timeline points as a report screen stacks them: solid and dashed lines, a highlighted hollow point and
// the last point, on the card colour of the theme in use.
Rectangle {
    width: 200
    height: 150
    color: AppColors.card
    Column {
        x: 16
        y: 12
        Repeater {
            model: [{ h: false, o: false, d: false, l: false }, { h: true, o: true, d: true, l: false },
                    { h: false, o: true, d: false, l: false }, { h: true, o: false, d: false, l: true }]
            TimelineRail {
                required property var modelData
                required property int index
                objectName: "rail" + index
                width: 8
                height: 30
                highlighted: modelData.h
                hollow: modelData.o
                dashed: modelData.d
                last: modelData.l
            }
        }
    }
}
