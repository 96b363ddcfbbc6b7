import QtQuick
import Velmora
import Velmora.DashboardCards

// A loading money tile exactly as high as the metric tile that replaces it, a small spinner in its centre.
Rectangle {
    id: rectangleRoot
    objectName: "home-money-tile-skeleton"
    implicitWidth: 160
    implicitHeight: DashKit.metricCardHeight(AppTypography.scale)
    height: implicitHeight
    radius: 14
    color: AppColors.card
    border.width: AppShadows.cardBorder.width
    border.color: AppShadows.cardBorder.color
    Rectangle {
        anchors.centerIn: parent
        width: 20
        height: 20
        radius: 10
        color: "transparent"
        border.width: 2
        border.color: AppColors.fill
        Rectangle { width: 8; height: 8; radius: 4; x: 6; y: -3; color: AppColors.brand }
        RotationAnimator on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: rectangleRoot.parent.visible }
    }
}
