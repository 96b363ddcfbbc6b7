import QtQuick
import Velmora
import Velmora.Report

// The thin bar an answer area shows while its read runs.
Rectangle {
    id: bar
    width: parent ? parent.width : 0
    height: 3
    color: AppColors.border
    clip: true
    Rectangle {
        width: parent.width / 3
        height: parent.height
        color: AppColors.accent
        NumberAnimation on x {
            from: -bar.width / 3; to: bar.width
            duration: 1200; loops: Animation.Infinite
            running: bar.visible && !OnbMotion.animationsOff
        }
    }
}
