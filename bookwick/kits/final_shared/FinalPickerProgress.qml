import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// A thin bar, 2 high, that says a load is under way: a moving accent segment (still when motion is off).
Rectangle {
    id: bar
    implicitHeight: 2
    color: AppColors.pickerAccentTint
    clip: true
    Rectangle {
        id: segment
        width: bar.width * 0.3
        height: bar.height
        color: AppColors.accent
        NumberAnimation on x {
            running: bar.visible && !OnbMotion.animationsOff
            from: -segment.width
            to: bar.width
            duration: OnbMotion.durationFor(1100)
            loops: Animation.Infinite
        }
    }
}
