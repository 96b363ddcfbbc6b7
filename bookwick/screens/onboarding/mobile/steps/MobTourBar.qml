import QtQuick
import Velmora
import Velmora.Onboarding

// A track with fully rounded ends, filled from the left over `fraction` of its width (plain or a gradient).
Rectangle {
    id: bar
    property real fraction: 0
    property color trackTone: AppColors.tourPanel
    property color fillTone: AppColors.brand
    property color gradientEnd: fillTone
    property bool gradient: false
    implicitHeight: 5
    height: implicitHeight
    radius: height / 2
    color: trackTone
    Rectangle {
        width: bar.width * Math.max(0, Math.min(1, bar.fraction))
        height: bar.height
        radius: bar.radius
        color: bar.fillTone
        gradient: bar.gradient ? fillGradient : null
        Gradient {
            id: fillGradient
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: bar.fillTone }
            GradientStop { position: 1; color: bar.gradientEnd }
        }
    }
}
